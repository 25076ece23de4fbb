// Mutexes and the request protocol under contention, with short waits and no timing.
#include "platform/mutex.h"

#include "platform/scoped_seam.h"
#include "platform/thread.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace qob::platform {
namespace {

// Short waits of the protocol while a test runs (a request that times out still takes its
// whole wait, so the waits are kept short; no test depends on how long they are).
class MutexTest : public ::testing::Test {
protected:
    const ScopeExit shortWaits =
        InstallSeam(SetRequestTimings,
                    RequestTimings{std::chrono::milliseconds(2), std::chrono::milliseconds(0)});
};

TEST_F(MutexTest, RequestsTimeOutAndOnlyTheOwnerReleases) {
    Mutex mutex;
    EXPECT_EQ(mutex.Release(), ERROR_NOT_OWNER);
    ASSERT_EQ(mutex.Request(SEM_IMMEDIATE_RETURN), NO_ERROR);
    ASSERT_EQ(mutex.Request(10), NO_ERROR); // the owner may ask again
    std::thread other([&] {
        EXPECT_EQ(mutex.Request(10), ERROR_TIMEOUT);
        EXPECT_EQ(mutex.Release(), ERROR_NOT_OWNER);
        EXPECT_FALSE(mutex.IsOwnedByCaller());
    });
    other.join();
    EXPECT_EQ(mutex.Release(), NO_ERROR);
    EXPECT_TRUE(mutex.IsOwnedByCaller()); // one request still counts
    EXPECT_EQ(mutex.Release(), NO_ERROR);
    EXPECT_FALSE(mutex.IsOwnedByCaller());
    EXPECT_EQ(mutex.Release(), ERROR_NOT_OWNER);
}

TEST_F(MutexTest, ProtocolRetriesAfterTimeoutsUntilTheHolderLetsGo) {
    Mutex mutex;
    ASSERT_EQ(mutex.Request(SEM_INDEFINITE_WAIT), NO_ERROR);
    std::atomic<bool> held{true};
    std::atomic<bool> wrongly{false};
    std::uint32_t attempts = 0;
    std::promise<void> timedOutTwice;
    std::thread waiter([&] {
        const ReturnCode rc = RequestMutex(mutex, &attempts, [&](std::uint32_t tries) {
            if (tries == 2) timedOutTwice.set_value();
        });
        EXPECT_EQ(rc, NO_ERROR);
        wrongly = held.load();
        if (rc == NO_ERROR) mutex.Release();
    });
    // The holder lets go only after the waiter's requests have timed out twice.
    timedOutTwice.get_future().wait();
    held = false;
    EXPECT_EQ(mutex.Release(), NO_ERROR);
    waiter.join();
    EXPECT_FALSE(wrongly);
    EXPECT_GE(attempts, 3u);

    // A lock for a scope releases what it holds, and only that.
    {
        MutexLock lock(mutex);
        EXPECT_TRUE(lock.Owns());
        EXPECT_TRUE(mutex.IsOwnedByCaller());
    }
    EXPECT_FALSE(mutex.IsOwnedByCaller());
}

TEST_F(MutexTest, ExcludesManyThreads) {
    Mutex mutex;
    std::atomic<int> inside{0};
    std::atomic<int> worst{0};
    int total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                MutexLock lock(mutex);
                const int now = ++inside;
                if (now > worst) worst = now;
                ++total;
                --inside;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(total, 1600);
    EXPECT_EQ(worst, 1);
}

TEST_F(MutexTest, BriefRequestsWaitForTheHolderAndExclude) {
    Mutex mutex;
    ASSERT_EQ(mutex.Request(SEM_INDEFINITE_WAIT), NO_ERROR);
    std::atomic<bool> held{true};
    std::atomic<bool> wrongly{false};
    std::promise<void> asking;
    std::thread waiter([&] {
        asking.set_value();
        MutexLock lock(mutex, BrieflyHeld{});
        EXPECT_TRUE(lock.Owns());
        wrongly = held.load();
        MutexLock again(mutex, BrieflyHeld{}); // the owner may ask again
        EXPECT_TRUE(again.Owns());
    });
    // However long the holder keeps it, the waiter gets it only once it is let go.
    asking.get_future().wait();
    held = false;
    EXPECT_EQ(mutex.Release(), NO_ERROR);
    waiter.join();
    EXPECT_FALSE(wrongly);
    EXPECT_EQ(mutex.Request(SEM_IMMEDIATE_RETURN), NO_ERROR); // both requests were released
    EXPECT_EQ(mutex.Release(), NO_ERROR);

    // Brief and ordinary requests of many threads exclude each other.
    std::atomic<int> inside{0};
    std::atomic<int> worst{0};
    int total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                std::optional<MutexLock> lock;
                if (t % 2 == 0)
                    lock.emplace(mutex, BrieflyHeld{});
                else
                    lock.emplace(mutex);
                const int now = ++inside;
                if (now > worst) worst = now;
                ++total;
                --inside;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(total, 1600);
    EXPECT_EQ(worst, 1);
}

} // namespace
} // namespace qob::platform
