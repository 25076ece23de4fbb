// The owned search threads: a run told to stop, the ended callback after each run, and a start
// while the previous thread is still ending, which never makes the caller wait.
#include "search/search_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "search/support/walk_fixture.h"

namespace qob::testing {
namespace {

// A window whose first call of each run waits until the test lets it go on.
class HeldWindow : public SearchWindow {
public:
    void SetCounterLabels(std::string_view, std::string_view, std::string_view,
                          std::string_view) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ >= arrived_; });
    }
    // Until the search thread waits in its n-th run.
    void AwaitRun(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return arrived_ >= n; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++released_;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int released_ = 0;
};

class OwnedSearchThreads : public WalkFixture {
protected:
    void SetUp() override {
        WalkFixture::SetUp();
        MakeFile("d/a.txt", 1);
        MapDrive('D', "d");
        SelectDrives("D");
        setup.inputs.Pattern = "*";
        setup.window = &window;
    }
    HeldWindow window;
};

TEST_F(OwnedSearchThreads, StopEndedCallbackAndAStartWhileTheLastRunIsEnding) {
    std::atomic<int> ended{0};
    std::atomic<bool> aliveInCallback{true};
    SearchThreads threads([this] { return setup.Services(); });
    threads.SetEndedCallback([&] {
        aliveInCallback = threads.Alive();
        ++ended;
    });
    setup.run.Stops.ClearAll();
    ASSERT_EQ(threads.Start(false), 0);
    window.AwaitRun(1);
    EXPECT_TRUE(threads.Alive());
    threads.RequestStop();
    EXPECT_TRUE(setup.run.Stops.Search && setup.run.Stops.DirSearch && setup.run.Stops.DirReport &&
                setup.run.Stops.Deleter);
    // The first run still holds its thread: the second start returns at once, and its thread
    // waits for the first before it begins.
    ASSERT_EQ(threads.Start(false), 0);
    EXPECT_EQ(ended.load(), 0);
    window.Release();
    window.AwaitRun(2);
    EXPECT_EQ(ended.load(), 1);
    EXPECT_TRUE(threads.Alive());
    window.Release();
    threads.Join();
    EXPECT_FALSE(threads.Alive());
    EXPECT_EQ(ended.load(), 2);
    EXPECT_FALSE(aliveInCallback.load());
    EXPECT_FALSE(setup.run.Running);
}

} // namespace
} // namespace qob::testing
