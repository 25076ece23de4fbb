// The fill run over the result list: its messages, the flags and buttons at its end, and what
// lands in the folder.
#include "search/result_list.h"
#include "system/message_service.h"
#include "tools/folder_fill.h"
#include "tools/folder_objects.h"
#include "tools/support/folder_tree.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace qob {
namespace {

using testing::FolderTree;
using Names = std::vector<std::string>;

class FolderFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Dir("desk");
        tree.Write("data/A.TXT", "alpha");
        tree.Write("data/B.TXT", "beta");
        results.AddReportLine("+++  QOB V7.5a Search Report        +++");
        results.AddReportLine("Runtime Start: Date: 01.02.2026 Time:  10:00:00:00 ");
    }

    // Runs the fill on this thread, as its own thread would.
    void Fill(const FolderRequest& request) {
        filling = 1;
        RunFolderFill({results, folder, request, stopFilling, filling, messages,
                       [this](bool on) { buttons.push_back(on); }});
    }
    Names InFolder(const std::string& title) {
        Names names = tree.Names("desk/" + title);
        std::erase(names, std::string(kFolderMarkerName));
        return names;
    }

    FolderTree tree;
    StopFlags stops;
    RecordingMessageService messages;
    ResultList results{stops, messages};
    ResultsFolder folder;
    std::atomic<std::int32_t> stopFilling{0};
    std::atomic<std::int32_t> filling{0};
    std::vector<bool> buttons;
};

TEST_F(FolderFillTest, EveryFileLineGoesInWhole) {
    results.AddResultLine(FolderTree::Dos("data/A.TXT"));
    results.AddResultLine("Line:     1  the hit below the name");
    results.AddResultLine("=>    1   1 alpha");
    results.AddResultLine(FolderTree::Dos("data/B.TXT"));
    Fill({FolderTree::Dos("desk"), kCreateNewFolder, kShadowObjects});
    EXPECT_EQ(messages.Texts(), Names{"Search results folder successfully created."});
    const std::string title =
        "QOB V7.5a search results - Runtime Start: Date: 01.02.2026 Time:  10:00:00:00";
    EXPECT_EQ(InFolder(title), (Names{"A.TXT", "B.TXT"}));
    EXPECT_EQ(filling, 0);
    EXPECT_EQ(stopFilling, 0);
    EXPECT_EQ(buttons, (std::vector<bool>{false, true}));
}

TEST_F(FolderFillTest, FailuresAndAStopAreTold) {
    struct Case {
        const char* name;
        bool fileLines;
        FolderRequest request;
        bool stop;
        const char* message;
    };
    const Case cases[] = {
        {"report lines only",
         false,
         {FolderTree::Dos("desk"), kEmptyOldFolder, kShadowObjects},
         false,
         "No Files in Output of last Search"},
        {"after Cancel in the dialog",
         true,
         {"", 0, 0},
         false,
         "I can't open the search results folder."},
        {"stopped",
         true,
         {FolderTree::Dos("desk"), kEmptyOldFolder, kShadowObjects},
         true,
         "Filling search results folder with found objects stopped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        buttons.clear();
        results.Clear();
        results.AddReportLine("+++  QOB V7.5a Search Report        +++");
        if (c.fileLines) results.AddResultLine(FolderTree::Dos("data/A.TXT"));
        stopFilling = c.stop ? 1 : 0;
        Fill(c.request);
        EXPECT_EQ(messages.Texts(), Names{c.message});
        EXPECT_EQ(filling, 0);
        EXPECT_EQ(stopFilling, 0);
        EXPECT_EQ(buttons, (std::vector<bool>{false, true}));
    }
    // The stopped fill leaves its folder, with nothing in it, behind.
    EXPECT_TRUE(InFolder(kReusedFolderTitle).empty());
    EXPECT_TRUE(tree.Exists(std::string("desk/") + kReusedFolderTitle + "/" + kFolderMarkerName));
}

// A message box that stays open until the test closes it, as a box shown for a worker waits for
// the window's thread.
class HeldMessages : public MessageService {
public:
    MessageButton Show(const MessageBox& box) override {
        std::unique_lock lock(mutex_);
        texts_.push_back(box.text);
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        return box.defaultButton;
    }
    void Beep(int, int) override {}
    void WaitForBox() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !texts_.empty(); });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    Names Texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Names texts_;
    bool released_ = false;
};

// The fill button pressed again while a run still shows its message (a second click before the
// button went off): the window's thread neither waits for that run nor starts another one.
TEST_F(FolderFillTest, AStartWhileARunGoesOnNeitherWaitsNorStartsAnother) {
    HeldMessages held;
    FolderFillThread thread;
    auto press = [&] {
        filling = 1;
        stopFilling = 0;
        return thread.Start({results,
                             folder,
                             {FolderTree::Dos("desk"), kEmptyOldFolder, kShadowObjects},
                             stopFilling,
                             filling,
                             held,
                             {}});
    };
    ASSERT_EQ(press(), 0);
    held.WaitForBox();
    EXPECT_EQ(press(), 0);
    EXPECT_EQ(filling, 1);
    held.Release();
    thread.Join();
    EXPECT_EQ(held.Texts(), Names{"No Files in Output of last Search"});
    EXPECT_EQ(filling, 0);
    // Once it has ended, the next press starts a run of its own.
    ASSERT_EQ(press(), 0);
    thread.Join();
    EXPECT_EQ(held.Texts(),
              (Names{"No Files in Output of last Search", "No Files in Output of last Search"}));
    EXPECT_EQ(filling, 0);
}

} // namespace
} // namespace qob
