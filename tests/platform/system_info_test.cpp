// System information, the memory figures and the open-file limit.
#include "platform/system_info.h"

#include "platform/file_handles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace qob::platform {
namespace {

// Checks the system figures by range query, the memory figures behind them and the process's
// open-file limit. Memory sizes and limits differ between machines, so those are tested by how
// they relate to each other, while the figures the program fixes itself are compared with
// literals.
TEST(SystemInfo, AnswersTheFiguresTheProgramAsksFor) {
    std::uint32_t values[QSV_MAX] = {};
    // The range starts at 1, so figure n lands in values[n - 1].
    ASSERT_EQ(QuerySysInfo(1, QSV_MAX, values, QSV_MAX), NO_ERROR);
    EXPECT_EQ(values[QSV_MAX_PATH_LENGTH - 1], 260u);
    EXPECT_EQ(values[QSV_BOOT_DRIVE - 1], 3u);
    EXPECT_EQ(values[QSV_PAGE_SIZE - 1], PageSize());
    EXPECT_EQ(values[QSV_VERSION_MAJOR - 1], 20u);
    EXPECT_EQ(values[QSV_VERSION_MINOR - 1], 45u);

    std::uint32_t memory[5] = {};
    ASSERT_EQ(QuerySysInfo(QSV_TOTPHYSMEM, QSV_MAXSHMEM, memory, 5), NO_ERROR);
    EXPECT_GT(memory[0], 0u);
    MemoryFigures figures;
    ASSERT_EQ(QueryMemoryFigures(figures), NO_ERROR);
    EXPECT_GT(figures.totalPhysical, 16u * 1024 * 1024);
    EXPECT_LE(figures.totalResident, figures.totalPhysical);
    EXPECT_GE(figures.totalAvailable, figures.maxShared);
    EXPECT_GE(figures.totalAvailable, figures.maxPrivate);
    // The query returns 32-bit values, so a larger memory is capped: 8 GB reads as 0xFFFFFFFF and
    // not as the 0 that plain truncation would give.
    EXPECT_EQ(memory[0], figures.totalPhysical > 0xFFFFFFFFu
                             ? 0xFFFFFFFFu
                             : static_cast<std::uint32_t>(figures.totalPhysical));

    EXPECT_EQ(QuerySysInfo(0, 1, values, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(QuerySysInfo(5, 4, values, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(QuerySysInfo(1, QSV_MAX + 1, values, QSV_MAX + 1), ERROR_INVALID_PARAMETER);
    // Figures 17 to 21 are five values, one more than the room given.
    EXPECT_EQ(QuerySysInfo(17, 21, values, 4), ERROR_BUFFER_OVERFLOW);
}

TEST(FileHandles, RaisesTheLimitButNeverLowersIt) {
    std::uint32_t before = 0;
    // A change of 0 leaves the limit alone and just reports it.
    ASSERT_EQ(SetRelMaxFH(0, before), NO_ERROR);
    ASSERT_GT(before, 0u);
    EXPECT_EQ(SetMaxFH(1), NO_ERROR);
    std::uint32_t now = 0;
    ASSERT_EQ(SetRelMaxFH(0, now), NO_ERROR);
    EXPECT_EQ(now, before);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(SetRelMaxFH(10, now), NO_ERROR);
    EXPECT_GE(now, before);
    // The limit can grow by ten only if the hard limit has room; otherwise the call still succeeds
    // and the new value is merely not lower.
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= before + 10u) {
        EXPECT_GE(now, before + 10);
    }
    EXPECT_EQ(SetMaxFH(0), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace qob::platform
