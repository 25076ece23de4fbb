// Mutexes and the request protocol under contention, with short waits.
#include "platform/mutex.h"

#include "platform/thread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace qob::platform {
namespace {

class MutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetRequestTimings();
        SetRequestTimings({std::chrono::milliseconds(20), std::chrono::milliseconds(5)});
    }
    void TearDown() override { SetRequestTimings(saved); }
    RequestTimings saved;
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
    std::atomic<bool> held{false};
    ASSERT_EQ(mutex.Request(SEM_INDEFINITE_WAIT), NO_ERROR);
    held = true;
    std::uint32_t attempts = 0;
    std::atomic<bool> wrongly{false};
    std::thread waiter([&] {
        MutexLock lock(mutex);
        EXPECT_TRUE(lock.Owns());
        wrongly = held.load();
    });
    // Hold long enough for several 20 ms requests to time out.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    held = false;
    ASSERT_EQ(mutex.Release(), NO_ERROR);
    waiter.join();
    EXPECT_FALSE(wrongly);

    ASSERT_EQ(mutex.Request(SEM_INDEFINITE_WAIT), NO_ERROR);
    std::thread counter([&] {
        EXPECT_EQ(RequestMutex(mutex, &attempts), NO_ERROR);
        mutex.Release();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    mutex.Release();
    counter.join();
    EXPECT_GE(attempts, 2u);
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

} // namespace
} // namespace qob::platform
