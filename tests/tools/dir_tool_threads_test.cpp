// The Run buttons' start of the directory tools on their owned thread: the path check, the flags
// and the controls around a start, a thread that cannot start, one run at a time, the end
// callback and the stop.
#include "platform/current_directory.h"
#include "tools/dir_tool_threads.h"
#include "tools/support/dir_tool_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qob {
namespace {

using testing::ToolRig;
using testing::ToolTree;

class DirToolThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Dir("t");
        tree.Dir("t/sub");
        tree.File("t/sub/f", "x");
        tree.MapDrives({{'C', ""}});
    }

    // Hands out a factory, not finished services. Each call builds them from the rig's current
    // state, so a test can still change the rig after it has made its DirToolThreads.
    std::function<DirToolServices()> Services() {
        return [this] { return rig.Services(); };
    }

    ToolTree tree;
    ToolRig rig;
    // Records each call of the lock callback: false when the dialog controls are taken away, true
    // when they are given back. An empty list means that a start was refused before it touched
    // them.
    std::vector<bool> locks;
    std::function<void(bool)> lock = [this](bool on) { locks.push_back(on); };
};

TEST_F(DirToolThreadsTest, ReportRunsOnItsThreadAndTellsItsEnd) {
    DirToolThreads threads(Services());
    // Atomic because the callback may run on the other thread. It is declared after threads and so
    // destroyed before it, which is why the thread must be joined before the test ends.
    std::atomic<int> ended{0};
    threads.SetEndedCallback([&] { ++ended; });
    DirReportSettings settings;
    rig.run.Stops.SetAll(); // a stop of the last run is forgotten
    ASSERT_TRUE(threads.StartReport(settings, "c:\\t", false, lock));
    // The run writes to the rig, so nothing of it may be read until the thread has ended.
    threads.Join();
    EXPECT_FALSE(threads.Alive());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(settings.path, "c:\\t"); // as typed
    // A successful start just locks. The run itself enables the controls again at its end, so no
    // true is expected here.
    EXPECT_EQ(locks, std::vector<bool>{false});
    EXPECT_EQ(rig.window.calls.front(), "EnableBatchAndPrint 0");
    EXPECT_FALSE(rig.run.Running);
    // A stopped report has no total line, so this also shows that the flags set above were
    // cleared.
    EXPECT_EQ(rig.ReportLines().back(), "Total Dirs within C:\\t:        1");
}

TEST_F(DirToolThreadsTest, DeleterRunsOnItsThreadAndRemovesTheCurrentDirectoryRunMade) {
    // Join must come before the checks here too, since the removal happens on the thread.
    DirToolThreads threads(Services());
    DirDeleterSettings settings;
    ASSERT_TRUE(threads.StartDeleter(settings, "C:\\t", lock));
    threads.Join();
    // Run made the path the current directory; the removal gave it up for the root.
    EXPECT_FALSE(tree.Exists("t"));
    std::string current;
    ASSERT_EQ(platform::QueryCurrentDirPath(3, current), platform::NO_ERROR);
    EXPECT_EQ(current, "C:\\");
    EXPECT_EQ(rig.messages.Texts().size(), 1u); // the question
}

TEST_F(DirToolThreadsTest, PathThatCannotBeEnteredStartsNothing) {
    DirToolThreads threads(Services());
    DirReportSettings settings;
    // The two paths fail in different ways, each with its own message: the first names no drive,
    // the second is well formed but cannot be entered. Both are refused before the controls are
    // locked.
    EXPECT_FALSE(threads.StartReport(settings, "nowhere", false, lock));
    EXPECT_FALSE(threads.StartReport(settings, "C:\\missing", false, lock));
    EXPECT_EQ(rig.messages.Texts(),
              (std::vector<std::string>{
                  "You didn't specify a valid path \n.Path  \nnowhere\n  not found.",
                  "Unable to change to directory C:\\missing ! Reason: Path not found."}));
    EXPECT_TRUE(locks.empty());
    EXPECT_FALSE(rig.run.Running);
    EXPECT_FALSE(threads.Alive());
}

TEST_F(DirToolThreadsTest, ThreadThatCannotStartGivesEverythingBack) {
    const struct {
        bool report;
        const char* text;
    } cases[] = {
        {true, "Can't start thread DirSize_Starter_Proc Returncode is 164"},
        {false, "Can't start Thread Deldir_Starter_Proc RC = 164"},
    };
    // The cases share one rig, so its recordings are cleared each time; otherwise the second case
    // would also see the calls of the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rig.messages.Clear();
        rig.window.calls.clear();
        locks.clear();
        // The injected starter returns an error without calling the function it was given. No tool
        // code runs, so the start itself has to undo the lock, the Running flag and the batch and
        // print state.
        DirToolThreads threads(Services(),
                               [](platform::OwnedThread&, std::function<void()>, std::size_t) {
                                   return platform::ERROR_MAX_THRD_REACHED;
                               });
        DirReportSettings report;
        DirDeleterSettings deleter;
        EXPECT_FALSE(c.report ? threads.StartReport(report, "C:\\t", false, lock)
                              : threads.StartDeleter(deleter, "C:\\t", lock));
        EXPECT_EQ(rig.messages.Texts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(rig.run.Running);
        EXPECT_EQ(locks, (std::vector<bool>{false, true}));
        EXPECT_EQ(rig.window.calls,
                  (std::vector<std::string>{"EnableBatchAndPrint 0", "EnableBatchAndPrint 1"}));
        EXPECT_FALSE(threads.Alive());
    }
    // The deleter case was aimed at this tree, so the file proves that nothing was removed.
    EXPECT_TRUE(tree.Exists("t/sub/f"));
}

TEST_F(DirToolThreadsTest, NothingStartsWhileSomethingRuns) {
    DirToolThreads threads(Services());
    rig.run.Running = true;
    DirDeleterSettings settings;
    EXPECT_FALSE(threads.StartDeleter(settings, "C:\\t", lock));
    EXPECT_EQ(rig.messages.Beeps().size(), 1u);
    // Nor while the results folder is filled from the list: the run would share the folder.
    rig.run.Running = false;
    testing::RecordingFolder folder;
    folder.filling = true;
    rig.folder = &folder;
    DirReportSettings report;
    EXPECT_FALSE(threads.StartReport(report, "C:\\t", false, lock));
    // Beeps add up over the test: one for each refused start, with no message text.
    EXPECT_EQ(rig.messages.Beeps().size(), 2u);
    EXPECT_TRUE(folder.calls.empty());
    EXPECT_TRUE(rig.messages.Texts().empty());
    EXPECT_TRUE(locks.empty());
    EXPECT_TRUE(tree.Exists("t/sub/f"));
}

TEST_F(DirToolThreadsTest, StopButtonsSetOnlyTheirOwnFlag) {
    DirToolThreads threads(Services());
    threads.StopReport();
    EXPECT_TRUE(rig.run.Stops.DirReport);
    EXPECT_FALSE(rig.run.Stops.Deleter || rig.run.Stops.Search || rig.run.Stops.DirSearch);
    // The flags stay set until cleared, so without this the report's flag would fail the second
    // check.
    rig.run.Stops.ClearAll();
    threads.StopDeleter();
    EXPECT_TRUE(rig.run.Stops.Deleter);
    EXPECT_FALSE(rig.run.Stops.DirReport || rig.run.Stops.Search || rig.run.Stops.DirSearch);
}

TEST_F(DirToolThreadsTest, StopRequestedBeforeTheWalkLeavesTheTreeAndEndsTheRun) {
    DirToolThreads threads(Services());
    // Asked for from the first status line, right before the tree is entered.
    rig.window.onStatus = [&threads](std::string_view) { threads.RequestStop(); };
    DirDeleterSettings settings;
    ASSERT_TRUE(threads.StartDeleter(settings, "C:\\t", lock));
    threads.Join();
    EXPECT_TRUE(tree.Exists("t/sub/f"));
    EXPECT_FALSE(threads.Alive());
    EXPECT_FALSE(rig.run.Running);
}

} // namespace
} // namespace qob
