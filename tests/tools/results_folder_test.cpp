// The results folder on real temporary trees: prepare, add and finish for each behaviour with
// links and copies checked on disk, what emptying may and may not touch, names that collide,
// a folder that would feed on itself, stopping, and the folder following a real search.
#include "search/search_driver.h"
#include "platform/owned_fd.h"
#include "platform/scoped_seam.h"
#include "search/search_setup.h"
#include "system/message_service.h"
#include "tools/duplicate_search.h"
#include "tools/folder_objects.h"
#include "tools/results_folder.h"
#include "tools/results_folder_feed.h"
#include "tools/support/folder_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace qob {
namespace {

using testing::FolderTree;
using Names = std::vector<std::string>;

constexpr char kStart1[] = "Runtime Start: Date: 01.02.2026 Time:  10:00:00:00 ";
constexpr char kStart2[] = "Runtime Start: Date: 01.02.2026 Time:  10:05:00:00 ";

FolderRequest Request(std::int32_t folder, std::int32_t objects) {
    return {FolderTree::Dos("desk"), folder, objects};
}

class ResultsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Dir("desk");
        tree.Write("data/A.TXT", "alpha");
        tree.Write("data/sub/B.TXT", "beta");
        tree.Write("other/A.TXT", "second alpha");
        tree.Write("other/C.TXT", "gamma");
    }

    // One whole run: prepare, the objects, finish.
    bool Run(const FolderRequest& request, const char* start, const Names& dosPaths) {
        if (!folder.Prepare(request, start)) return false;
        for (const std::string& path : dosPaths)
            folder.Add(FolderTree::Dos(path));
        folder.Finish();
        return true;
    }
    Names InFolder(const std::string& name) {
        Names names = tree.Names("desk/" + name);
        std::erase(names, std::string(kFolderMarkerName));
        return names;
    }

    FolderTree tree;
    std::vector<std::string> opened;
    ResultsFolder folder{[this](const std::string& dir) { opened.push_back(dir); }};
};

TEST_F(ResultsFolderTest, EachBehaviourWithShadowsAndCopies) {
    struct Case {
        std::int32_t folder;
        std::int32_t objects;
        // The folders under the folder path after the two runs, and what the last one holds.
        Names folders;
        Names last;
    };
    const std::string newFirst = "QOB V7.5a search results - Runtime Start: Date: 01.02.2026 "
                                 "Time:  10:00:00:00";
    const std::string newSecond = "QOB V7.5a search results - Runtime Start: Date: 01.02.2026 "
                                  "Time:  10:05:00:00";
    const Case cases[] = {
        {kCreateNewFolder, kShadowObjects, {newFirst, newSecond}, {"A.TXT", "C.TXT"}},
        {kCreateNewFolder, kCopyObjects, {newFirst, newSecond}, {"A.TXT", "C.TXT"}},
        {kAddToOldFolder,
         kShadowObjects,
         {kReusedFolderTitle},
         {"A (2).TXT", "A.TXT", "B.TXT", "C.TXT"}},
        {kAddToOldFolder,
         kCopyObjects,
         {kReusedFolderTitle},
         {"A (2).TXT", "A.TXT", "B.TXT", "C.TXT"}},
        {kEmptyOldFolder, kShadowObjects, {kReusedFolderTitle}, {"A.TXT", "C.TXT"}},
        {kEmptyOldFolder, kCopyObjects, {kReusedFolderTitle}, {"A.TXT", "C.TXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.folder << " " << c.objects);
        for (const std::string& old : tree.Names("desk"))
            std::system(("rm -rf '" + tree.Path("desk/" + old) + "'").c_str());
        ASSERT_TRUE(Run(Request(c.folder, c.objects), kStart1, {"data/A.TXT", "data/sub/B.TXT"}));
        ASSERT_TRUE(Run(Request(c.folder, c.objects), kStart2, {"other/A.TXT", "other/C.TXT"}));
        EXPECT_EQ(tree.Names("desk"), c.folders);
        const std::string last = c.folders.back();
        EXPECT_EQ(InFolder(last), c.last);
        EXPECT_EQ(folder.Title(), c.folder == kCreateNewFolder
                                      ? std::string("QOB V7.5a search results\n") + kStart2
                                      : std::string(kReusedFolderTitle));
        EXPECT_EQ(folder.HostPath(), tree.Path("desk/" + last));
        // The second run's A.TXT is the other one; the first run's stays where it was kept.
        const std::string a = "desk/" + last + "/A.TXT";
        if (c.objects == kShadowObjects) {
            EXPECT_TRUE(tree.IsLink(a));
            const bool kept = c.folder == kAddToOldFolder;
            EXPECT_EQ(tree.Target(a), tree.Path(kept ? "data/A.TXT" : "other/A.TXT"));
            EXPECT_EQ(tree.Read(a), kept ? "alpha" : "second alpha");
        } else {
            EXPECT_FALSE(tree.IsLink(a));
            EXPECT_EQ(tree.Read(a), c.folder == kAddToOldFolder ? "alpha" : "second alpha");
            EXPECT_EQ(tree.Read("desk/" + last + "/C.TXT"), "gamma");
        }
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), folder.HostPath());
    }
    // The originals are all still there.
    EXPECT_EQ(tree.Read("data/A.TXT"), "alpha");
    EXPECT_EQ(tree.Read("other/A.TXT"), "second alpha");
}

TEST_F(ResultsFolderTest, EmptyingRemovesOnlyTheFoldersOwnEntries) {
    tree.Write("data/sub/deep/D.TXT", "delta");
    chmod(tree.Path("data/sub/deep").c_str(), 0555);
    const FolderRequest shadows = Request(kEmptyOldFolder, kShadowObjects);
    const FolderRequest copies = Request(kEmptyOldFolder, kCopyObjects);
    ASSERT_TRUE(Run(shadows, kStart1, {"data/A.TXT", "data/sub"}));
    const std::string inside = std::string("desk/") + kReusedFolderTitle;
    EXPECT_TRUE(tree.IsLink(inside + "/sub"));
    // A copied tree, read-only directory and all, and a link to outside placed there by hand.
    ASSERT_TRUE(Run(copies, kStart1, {"data/sub"}));
    EXPECT_EQ(tree.Read(inside + "/sub/deep/D.TXT"), "delta");
    tree.Link(inside + "/outside", tree.Path("other"));

    ASSERT_TRUE(Run(copies, kStart2, {"other/C.TXT"}));
    EXPECT_EQ(InFolder(kReusedFolderTitle), Names{"C.TXT"});
    // The links went as links: what they pointed at is untouched.
    EXPECT_EQ(tree.Names("other"), (Names{"A.TXT", "C.TXT"}));
    EXPECT_EQ(tree.Read("data/sub/deep/D.TXT"), "delta");
    EXPECT_EQ(tree.Read("data/A.TXT"), "alpha");
    chmod(tree.Path("data/sub/deep").c_str(), 0755);
}

// A found directory far deeper than any path the program names is copied down to a limit (the
// folder's writer runs on a small stack) and emptied again with everything that was copied.
TEST_F(ResultsFolderTest, AVeryDeepTreeIsCopiedToALimitAndEmptiedAgain) {
    // Made level by level: the whole path is longer than the system takes at once. Taken
    // down the same way (the tree's own clean-up goes by whole paths): the second level moves
    // up in place of the first, one level at a time.
    constexpr int kLevels = 3000;
    tree.Write("data/deep/F.TXT", "phi");
    const ScopeExit takeDown([this] {
        platform::OwnedFd top(
            ::open(tree.Path("data/deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (top.IsOpen() && ::renameat(top.Get(), "d/d", top.Get(), "t") == 0 &&
               ::unlinkat(top.Get(), "d", AT_REMOVEDIR) == 0 &&
               ::renameat(top.Get(), "t", top.Get(), "d") == 0) {
        }
        if (top.IsOpen()) ::unlinkat(top.Get(), "d", AT_REMOVEDIR);
    });
    {
        platform::OwnedFd at(::open(tree.Path("data/deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int i = 0; i < kLevels && at.IsOpen(); ++i) {
            ASSERT_EQ(::mkdirat(at.Get(), "d", 0755), 0);
            at = platform::OwnedFd(::openat(at.Get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        ASSERT_TRUE(at.IsOpen());
    }
    const FolderRequest copies = Request(kEmptyOldFolder, kCopyObjects);
    ASSERT_TRUE(Run(copies, kStart1, {"data/deep"}));
    const std::string inside = std::string("desk/") + kReusedFolderTitle;
    EXPECT_EQ(tree.Read(inside + "/deep/F.TXT"), "phi");
    std::string copied = inside + "/deep";
    int levels = 0;
    while (tree.IsDir(copied + "/d")) {
        copied += "/d";
        ++levels;
    }
    EXPECT_GE(levels, 100);
    EXPECT_LT(levels, kLevels);

    ASSERT_TRUE(Run(copies, kStart2, {"other/C.TXT"}));
    EXPECT_EQ(InFolder(kReusedFolderTitle), Names{"C.TXT"});
    EXPECT_TRUE(tree.IsDir("data/deep/d/d/d"));
}

TEST_F(ResultsFolderTest, AFolderThisProgramDidNotMakeIsNeverReused) {
    // A directory of the title without the marker, and a link of the title to a directory.
    tree.Write(std::string("desk/") + kReusedFolderTitle + "/MINE.TXT", "keep me");
    for (std::int32_t behaviour : {kAddToOldFolder, kEmptyOldFolder}) {
        EXPECT_FALSE(folder.Prepare(Request(behaviour, kShadowObjects), kStart1));
        folder.Add(FolderTree::Dos("data/A.TXT"));
        folder.Finish();
    }
    EXPECT_EQ(tree.Names(std::string("desk/") + kReusedFolderTitle), Names{"MINE.TXT"});
    std::system(("rm -rf '" + tree.Path(std::string("desk/") + kReusedFolderTitle) + "'").c_str());
    tree.Link(std::string("desk/") + kReusedFolderTitle, tree.Path("other"));
    EXPECT_FALSE(folder.Prepare(Request(kEmptyOldFolder, kShadowObjects), kStart1));
    EXPECT_EQ(tree.Names("other"), (Names{"A.TXT", "C.TXT"}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ResultsFolderTest, PrepareFailsWithoutAUsableRequest) {
    const FolderRequest requests[] = {
        {"", kEmptyOldFolder, kShadowObjects}, // after Cancel in the dialog
        {FolderTree::Dos("desk"), 0, 0},       // likewise
        {FolderTree::Dos("missing"), kEmptyOldFolder, kShadowObjects},
        {FolderTree::Dos("data/A.TXT"), kEmptyOldFolder, kShadowObjects},
    };
    for (const FolderRequest& request : requests) {
        EXPECT_FALSE(folder.Prepare(request, kStart1)) << request.folderPath;
        EXPECT_FALSE(folder.Prepared());
    }
    EXPECT_TRUE(tree.Names("desk").empty());
}

TEST_F(ResultsFolderTest, NamesThatCollideAreNumberedAndNothingIsOverwritten) {
    tree.Write("one/.profile", "1");
    tree.Write("two/.profile", "2");
    tree.Write("three/.profile", "3");
    tree.Write("one/README", "r1");
    tree.Write("two/README", "r2");
    tree.Write("odd/.qob-results-folder", "a found file of the marker's name");
    for (std::int32_t objects : {kShadowObjects, kCopyObjects}) {
        std::system(("rm -rf '" + tree.Path("desk") + "'/*").c_str());
        ASSERT_TRUE(Run(Request(kEmptyOldFolder, objects), kStart1,
                        {"one/.profile", "two/.profile", "three/.profile", "one/README",
                         "two/README", "odd/.qob-results-folder"}));
        EXPECT_EQ(InFolder(kReusedFolderTitle),
                  (Names{".profile", ".profile (2)", ".profile (3)", ".qob-results-folder (2)",
                         "README", "README (2)"}));
        const std::string in = std::string("desk/") + kReusedFolderTitle + "/";
        EXPECT_EQ(tree.Read(in + ".profile (3)"), "3");
        EXPECT_EQ(tree.Read(in + "README (2)"), "r2");
    }
    EXPECT_EQ(NumberedName("A.TXT", 2), "A (2).TXT");
    EXPECT_EQ(NumberedName("archive.tar.gz", 3), "archive.tar (3).gz");
    EXPECT_EQ(NumberedName("NOEXT", 2), "NOEXT (2)");
}

TEST_F(ResultsFolderTest, NothingInsideTheFolderGoesIntoIt) {
    // The folder path lies inside the tree that is copied or searched, and is reached through a
    // link as well (a desktop directory that is a link, a search started through one).
    tree.Link("desklink", tree.Path("desk"));
    const std::string linked = std::string("desklink/") + kReusedFolderTitle;
    for (std::int32_t objects : {kShadowObjects, kCopyObjects}) {
        std::system(("rm -rf '" + tree.Path("desk") + "'/*").c_str());
        ASSERT_TRUE(Run(Request(kEmptyOldFolder, objects), kStart1, {"data/A.TXT"}));
        const std::string in = std::string("desk/") + kReusedFolderTitle;
        ASSERT_TRUE(Run(Request(kAddToOldFolder, objects), kStart1,
                        {in + "/A.TXT", in, "desk", linked + "/A.TXT", linked}));
        // Its own entries and itself are left out; the folder path is not inside it: it goes
        // in as a shadow, or as a copy of its tree without the folder.
        EXPECT_EQ(InFolder(kReusedFolderTitle), (Names{"A.TXT", "desk"}));
        if (objects == kCopyObjects) {
            EXPECT_TRUE(tree.Names(in + "/desk").empty());
        }
        EXPECT_EQ(tree.Read(in + "/A.TXT"), "alpha");
    }
}

TEST_F(ResultsFolderTest, AStopDropsWhatIsStillQueued) {
    std::atomic<bool> stop = false;
    ASSERT_TRUE(folder.Prepare(Request(kEmptyOldFolder, kShadowObjects), kStart1,
                               [&stop] { return stop.load(); }));
    stop = true;
    folder.Add(FolderTree::Dos("data/A.TXT"));
    folder.Add(FolderTree::Dos("other/C.TXT"));
    folder.Finish();
    EXPECT_TRUE(InFolder(kReusedFolderTitle).empty());
    // Nothing goes in once the run is finished.
    folder.Add(FolderTree::Dos("data/A.TXT"));
    EXPECT_FALSE(folder.Prepared());
    EXPECT_TRUE(InFolder(kReusedFolderTitle).empty());

    // A file being copied when the stop comes is not finished, and no part of it stays.
    std::optional<FolderDirectory> direct =
        FolderDirectory::Open(tree.Path("desk"), kReusedFolderTitle, FolderDirectory::Reuse::Keep);
    ASSERT_TRUE(direct);
    EXPECT_FALSE(direct->AddCopy(tree.Path("data/A.TXT"), [] { return true; }));
    EXPECT_TRUE(InFolder(kReusedFolderTitle).empty());
}

TEST(FolderTitleTest, TitlesAndTheirDirectoryNames) {
    EXPECT_EQ(FolderTitle(kCreateNewFolder, kStart1),
              std::string("QOB V7.5a search results\n") + kStart1);
    EXPECT_EQ(FolderTitle(kCreateNewFolder, ""), "QOB V7.5a search results\n");
    EXPECT_EQ(FolderTitle(kAddToOldFolder, kStart1), "QOB Search Results Folder");
    EXPECT_EQ(FolderTitle(kEmptyOldFolder, kStart1), "QOB Search Results Folder");
    EXPECT_EQ(FolderTitle(0, kStart1), "");
    EXPECT_EQ(FolderDirectoryName("QOB V7.5a search results\n"), "QOB V7.5a search results");
    EXPECT_EQ(FolderDirectoryName("a/b\nc\td  "), "a-b - c d");
}

// The folder following a real search of the tree, the folder path on the searched drive.
TEST_F(ResultsFolderTest, ASearchFillsTheFolderAndNeverFeedsOnIt) {
    RecordingMessageService messages;
    SearchSetup setup(messages);
    setup.inputs.Pattern = "*.TXT";
    setup.inputs.Drives.SetDrives("C");
    setup.inputs.Drives.SetSelected(0, true);
    ResultsFolderFeed feed(folder);
    WpsFolderSettings settings;
    settings.folderPath = FolderTree::Dos("desk");
    settings.folderBehaviour = kAddToOldFolder;
    settings.objectBehaviour = kShadowObjects;
    for (int run = 0; run < 2; ++run) {
        setup.sinks = {};
        feed.Arm(true, settings);
        feed.AttachTo(setup.sinks);
        setup.run.Stops.ClearAll();
        SearchServices services = setup.Services();
        RunSearchDriver(services);
    }
    // The second search lists the first one's shadows too; they are not added again.
    EXPECT_EQ(InFolder(kReusedFolderTitle), (Names{"A (2).TXT", "A (3).TXT", "A (4).TXT", "A.TXT",
                                                   "B (2).TXT", "B.TXT", "C (2).TXT", "C.TXT"}));
    EXPECT_EQ(folder.ObjectsMade(), 8u);
    EXPECT_TRUE(messages.Boxes().empty());

    // Off: the feed is not even attached.
    setup.sinks = {};
    feed.Arm(false, settings);
    feed.AttachTo(setup.sinks);
    EXPECT_TRUE(setup.sinks.reported.empty());
    EXPECT_TRUE(setup.sinks.stages.empty());
}

// The duplicate walk lists only the files that have a namesake; those are what the folder gets.
TEST_F(ResultsFolderTest, TheDuplicateWalkFillsTheFolderWithWhatItLists) {
    RecordingMessageService messages;
    messages.QueueAnswer(MessageButton::Ok); // the confirmation before the walk
    SearchSetup setup(messages);
    setup.inputs.Pattern = "*.TXT";
    setup.inputs.Drives.SetDrives("C");
    setup.inputs.Drives.SetSelected(0, true);
    DuplicateSearchState state;
    state.enabled = 1;
    DuplicateSearch duplicates(state);
    ResultsFolderFeed feed(folder);
    WpsFolderSettings settings;
    settings.folderPath = FolderTree::Dos("desk");
    settings.folderBehaviour = kEmptyOldFolder;
    settings.objectBehaviour = kShadowObjects;
    // In the order the window composes them.
    duplicates.AttachTo(setup.sinks);
    feed.Arm(true, settings);
    feed.AttachTo(setup.sinks);
    SearchServices services = setup.Services();
    RunSearchDriver(services);
    EXPECT_EQ(InFolder(kReusedFolderTitle), (Names{"A (2).TXT", "A.TXT"}));
    const std::string in = std::string("desk/") + kReusedFolderTitle;
    Names targets;
    for (const char* name : {"/A.TXT", "/A (2).TXT"})
        targets.push_back(tree.Target(in + name));
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (Names{tree.Path("data/A.TXT"), tree.Path("other/A.TXT")}));
}

} // namespace
} // namespace qob
