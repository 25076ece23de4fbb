// The seam guards put back what they replaced however the scope is left.
#include "platform/beep.h"
#include "platform/scoped_seam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qob {
namespace {

// Checks that a seam guard restores the earlier sink after an early return as well as at the
// normal end of a scope, and that ScopeExit runs its action at most once.
TEST(ScopedSeam, PutsThePreviousSinkBackOnEveryExit) {
    std::vector<std::uint32_t> outer, inner;
    const auto outerGuard = InstallSeam(
        platform::SetBeepSink, [&](std::uint32_t f, std::uint32_t) { outer.push_back(f); });
    auto useInner = [&](bool leaveEarly) {
        const auto guard = InstallSeam(platform::SetBeepSink,
                                       [&](std::uint32_t f, std::uint32_t) { inner.push_back(f); });
        platform::Beep(1, 1);
        if (leaveEarly) return;
        platform::Beep(2, 1);
    };
    // The early return records only 1 in inner, and the full run adds 1 and 2. The beeps 3 and 4
    // reach outer only if each inner guard has put that sink back.
    useInner(true);
    platform::Beep(3, 1);
    useInner(false);
    platform::Beep(4, 1);
    EXPECT_EQ(inner, (std::vector<std::uint32_t>{1, 1, 2}));
    EXPECT_EQ(outer, (std::vector<std::uint32_t>{3, 4}));
}

TEST(ScopedSeam, MovedGuardRunsOnceAndReleasedGuardNever) {
    int runs = 0;
    {
        ScopeExit first([&] { ++runs; });
        ScopeExit second(std::move(first));
        ScopeExit released([&] { runs += 100; });
        released.Release();
    }
    // A second run by the moved-from guard would give 2, and a run by the released one would add
    // 100.
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace qob
