// The directory deleter over real trees: the refusals before anything is asked, the question,
// the exact lines of a deletion, what is never followed or entered, the retries, a stop, a
// full list, and every failure of the delete and remove calls (driven through their seam: as
// root nothing is refused by permissions).
#include "platform/current_directory.h"
#include "platform/scoped_seam.h"
#include "platform/tree_removal.h"
#include "tools/dir_deleter.h"
#include "tools/support/dir_tool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qob {
namespace {

using platform::ReturnCode;
using testing::ToolRig;
using testing::ToolTree;
using Lines = std::vector<std::string>;

// The counts are passed as text because the program groups their digits with dots, as in "1.003".
// The blanks before them are part of the expected lines.
Lines Totals(const char* removed, const char* notRemoved, const char* deleted,
             const char* notDeleted) {
    return {std::string("Total removed directories:         ") + removed,
            std::string("Total not removed directories:     ") + notRemoved,
            std::string("Total deleted files:               ") + deleted,
            std::string("Total not deleted files:           ") + notDeleted};
}

// A run that is stopped writes only the first three lines, so tests of a stop compare those
// directly and do not use this helper.
Lines Report(const std::string& path, const Lines& totals) {
    Lines lines = {"Remove all directories and files in:", "    " + path, "Report..."};
    lines.insert(lines.end(), totals.begin(), totals.end());
    return lines;
}

// The removal calls with failures on request; everything else as the program does it.
class ScriptedCalls : public platform::TreeRemovalCalls {
public:
    // Entries here are never used up, so a retry meets the same failure and the file stays in the
    // tree.
    std::map<std::string, ReturnCode> fileFailures;  // both attempts fail so
    std::map<std::string, ReturnCode> firstFailures; // only the first attempt fails so
    std::map<std::string, std::vector<ReturnCode>> directoryAnswers; // in order, then real
    // Called with the parent's descriptor and the name of the directory about to be entered, which
    // lets a test change the tree at that moment.
    std::function<void(int, const std::string&)> entering;
    // Runs after each real delete call, whatever its result, but not after a scripted failure.
    std::function<void()> afterDelete;
    Lines log;

    ReturnCode DeleteEntry(int fd, const std::string& name) override {
        // Each attempt is logged before its outcome is decided, so the log holds failed tries as
        // well, in order and by bare name.
        log.push_back("delete " + name);
        if (auto it = fileFailures.find(name); it != fileFailures.end()) return it->second;
        if (auto it = firstFailures.find(name); it != firstFailures.end()) {
            const ReturnCode rc = it->second;
            // The entry is dropped once used, so the retry of the same name goes on to the real
            // delete.
            firstFailures.erase(it);
            return rc;
        }
        const ReturnCode rc = TreeRemovalCalls::DeleteEntry(fd, name);
        if (afterDelete) afterDelete();
        return rc;
    }
    ReturnCode RemoveDirectory(int fd, const std::string& name, platform::FileId id) override {
        log.push_back("rmdir " + name);
        auto it = directoryAnswers.find(name);
        // While answers remain, the tree is not touched. Once they run out the real call is made,
        // so a test that wants the directory to survive must supply an answer for each expected
        // attempt.
        if (it != directoryAnswers.end() && !it->second.empty()) {
            const ReturnCode rc = it->second.front();
            it->second.erase(it->second.begin());
            return rc;
        }
        return TreeRemovalCalls::RemoveDirectory(fd, name, id);
    }
    ReturnCode ClearAttributes(int fd, const std::string& name) override {
        log.push_back("clear " + name);
        return TreeRemovalCalls::ClearAttributes(fd, name);
    }
    ReturnCode AllowChanges(int fd) override {
        log.push_back("allow");
        return TreeRemovalCalls::AllowChanges(fd);
    }
    void Entering(int fd, const std::string& name) override {
        if (entering) entering(fd, name);
    }
};

class DirDeleterTest : public ::testing::Test {
protected:
    void SetUp() override { tree.MapDrives({{'C', ""}}); }

    void Delete(const std::string& path) {
        DirToolServices s = rig.Services();
        // The stop flags belong to the rig and outlive a run, and a full list also sets the
        // deleter's. Without clearing them, a second run in the same test would begin already
        // stopped.
        rig.run.Stops.ClearAll();
        RunDirDeleter(s, path);
    }

    ToolTree tree;
    ToolRig rig;
};

TEST_F(DirDeleterTest, SmallDeletionWritesEveryLine) {
    tree.Dir("d0");
    tree.Dir("d0/d1");
    tree.File("d0/d1/f", "data");
    Delete("C:\\d0");
    EXPECT_FALSE(tree.Exists("d0"));
    const std::vector<MessageBox> boxes = rig.messages.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Do you want to remove all directories and files contained in C:\\d0?");
    EXPECT_EQ(boxes[0].caption, "QOB V7.5a Notification Message");
    EXPECT_EQ(boxes[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Question);
    // Two directories are removed, d1 and d0 itself, and one file.
    EXPECT_EQ(rig.ReportLines(), Report("C:\\d0", Totals("2", "0", "1", "0")));
    // The deepest directory is finished first, since a directory must be empty before it can go.
    // The number of files belongs to each directory alone: d1 shows 1, and d0 shows 0 because its
    // only entry was a directory.
    EXPECT_EQ(rig.ResultLines(), (Lines{"Removed files in dir C:\\d0\\d1\\:", "C:\\d0\\d1\\f",
                                        "Removed directory:", "C:\\d0\\d1 ", "Number of Files:  1",
                                        "Removed directory:", "C:\\d0 ", "Number of Files:  0"}));
    EXPECT_EQ(rig.results.ResultKind(), "Files/Dirs ");
    EXPECT_EQ(rig.window.calls.front(), "ResetStatus");
    EXPECT_EQ(rig.window.calls[1], "Labels Del. Files:|Del. Dirs :");
    // Counter 1 belongs to the files label and counter 2 to the directories label.
    EXPECT_EQ(rig.window.counters[1], 1);
    EXPECT_EQ(rig.window.counters[2], 2);
    // The last switch must turn a button on, which shows that the dialog is usable again after the
    // run.
    EXPECT_EQ(rig.windows.Switches().back().dialogTitle, "QOB V7.5a Directory Deleter");
    EXPECT_EQ(rig.windows.Switches().back().controlText, "Clear");
    EXPECT_TRUE(rig.windows.Switches().back().on);
}

TEST_F(DirDeleterTest, ManyFilesAreGroupedAndTotalsUseDots) {
    tree.Dir("many");
    for (int i = 0; i < 1001; ++i)
        tree.File("many/f" + std::to_string(i));
    tree.File("many/ro", "x", 0444);
    // On POSIX systems deleting an entry needs write permission on its directory, not on the file.
    // For an ordinary user it is therefore the 0555 here that blocks the file inside until the
    // program allows changes.
    tree.Dir("many/rodir", 0555);
    tree.File("many/rodir/inside", "y", 0444);
    Delete("C:\\many");
    EXPECT_FALSE(tree.Exists("many"));
    // 1001 numbered files, "ro" and the file in "rodir" make 1003. The last line of the list says
    // 1002, because it counts only what lay directly in "many".
    EXPECT_EQ(rig.ReportLines(), Report("C:\\many", Totals("2", "0", "1.003", "0")));
    const Lines lines = rig.ResultLines();
    int headings = 0;
    // Each match adds 1. However many files a directory holds, its heading may appear only once.
    for (const std::string& line : lines)
        headings += line == "Removed files in dir C:\\many\\:";
    EXPECT_EQ(headings, 1);
    EXPECT_EQ(lines.back(), "Number of Files:  1002");
    EXPECT_TRUE(rig.messages.Texts().size() == 1); // the question only
}

TEST_F(DirDeleterTest, RefusedBeforeAnythingIsAskedAndNothingChanges) {
    tree.Dir("c");
    tree.Dir("c/x");
    tree.File("c/x/keep", "kept", 0600);
    tree.Dir("c/hold");
    tree.Dir("c/hold/droot");
    tree.File("c/hold/droot/keep", "kept too");
    tree.Link("c/rootlink", tree.Host("c"));
    // Drive D: is mapped to a directory inside C:\hold. Deleting that directory would take the
    // root of another drive with it, which is why "c:\HOLD" is refused although it is no root
    // itself.
    tree.MapDrives({{'C', "c"}, {'D', "c/hold/droot"}});
    const std::map<std::string, std::string> before = tree.Snapshot();
    const std::string crimes = "No crimes on hard disk! QOB V7.5a doesn't delete drive ";
    // The refusal must see through other spellings: a bare drive, a path that climbs back to the
    // root, and a different case, which is reported in the directory's real spelling.
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\", crimes + "C:\\"},
        {"C:", crimes + "C:\\"},
        {"C:\\x\\..", crimes + "C:\\"},
        {"c:\\HOLD", crimes + "C:\\hold"},
        {"D:\\", crimes + "D:\\"},
        {"C:\\rootlink",
         "C:\\rootlink is a symbolic link. QOB V7.5a doesn't delete through links!"},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        // Cleared for each case so that the refusal must be the one and only message; the question
        // may not appear before it.
        rig.messages.Clear();
        Delete(path);
        EXPECT_EQ(rig.messages.Texts(), (std::vector<std::string>{text}));
        EXPECT_TRUE(rig.ReportLines().empty());
        EXPECT_TRUE(rig.ResultLines().empty());
        EXPECT_EQ(tree.Snapshot(), before);
        // A refusal must not leave the run marked as running.
        EXPECT_FALSE(rig.run.Running);
    }
}

TEST_F(DirDeleterTest, CancelDeletesNothing) {
    tree.Dir("t");
    tree.File("t/f", "x");
    rig.messages.QueueAnswer(MessageButton::Cancel);
    const auto before = tree.Snapshot();
    Delete("C:\\t");
    EXPECT_EQ(tree.Snapshot(), before);
    EXPECT_EQ(rig.messages.Texts().size(), 1u);
    // A cancelled run still writes its start and end lines, and nothing between them.
    EXPECT_EQ(rig.results.Count(), 3); // the report's frame
    EXPECT_EQ(rig.results.Line(2).rfind("Runtime End:   Date: ", 0), 0u);
}

TEST_F(DirDeleterTest, LinksGoAsLinksAndWhatTheyLeadToStays) {
    tree.Dir("outside");
    // The file is read-only so that clearing attributes through the link would have something to
    // change.
    tree.File("outside/data", "outside bytes", 0444);
    tree.Dir("t");
    tree.Link("t/dirlink", tree.Host("outside"));
    tree.Link("t/filelink", tree.Host("outside/data"));
    const auto outside = tree.Snapshot("outside");
    // The first attempt on the file link fails: the attributes cleared then are not the
    // target's.
    ScriptedCalls calls;
    // This forces the path that clears the attributes and tries again; the second attempt then
    // removes the link for real.
    calls.firstFailures["filelink"] = platform::ERROR_ACCESS_DENIED;
    const auto guard = InstallSeam(platform::SetRemovalCalls, &calls);
    Delete("C:\\t");
    EXPECT_FALSE(tree.Exists("t"));
    EXPECT_EQ(tree.Snapshot("outside"), outside);
    EXPECT_NE(std::find(calls.log.begin(), calls.log.end(), "clear filelink"), calls.log.end());
    const Lines lines = rig.ResultLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C:\\t\\dirlink"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C:\\t\\filelink"), lines.end());
}

TEST_F(DirDeleterTest, DirectorySwappedForALinkOnTheWayInDoesNotLeadOut) {
    tree.Dir("outside");
    tree.File("outside/data", "outside bytes");
    tree.Dir("t");
    tree.Dir("t/victim");
    tree.File("t/victim/f");
    const auto outside = tree.Snapshot("outside");
    ScriptedCalls calls;
    // The swap is made just before the program steps in: the real directory is moved out of the
    // tree and a link to "outside" takes its name.
    calls.entering = [this](int fd, const std::string& name) {
        if (name != "victim") return;
        // A failed assertion here leaves only this callback, not the whole test.
        ASSERT_EQ(renameat(fd, name.c_str(), AT_FDCWD, tree.Host("moved").c_str()), 0);
        ASSERT_EQ(symlinkat(tree.Host("outside").c_str(), fd, name.c_str()), 0);
    };
    const auto guard = InstallSeam(platform::SetRemovalCalls, &calls);
    Delete("C:\\t");
    EXPECT_FALSE(tree.Exists("t"));
    EXPECT_EQ(tree.Snapshot("outside"), outside);
    EXPECT_TRUE(tree.Exists("moved/f"));
    // The link now standing at "victim" is removed like a file, so the count for C:\t is 1. The
    // file f is not listed, because it left the tree with its directory.
    EXPECT_EQ(rig.ResultLines(), (Lines{"Removed files in dir C:\\t\\:", "C:\\t\\victim",
                                        "Removed directory:", "C:\\t ", "Number of Files:  1"}));
}

TEST_F(DirDeleterTest, DotDirectoriesKeepTheirParents) {
    tree.Dir("t");
    tree.Dir("t/.git");
    tree.File("t/.git/config", "x");
    tree.Dir("t/plain");
    Delete("C:\\t");
    // A directory whose name begins with a dot is neither entered nor removed. Its parent
    // therefore cannot become empty and stays as well, while its sibling "plain" goes.
    EXPECT_TRUE(tree.Exists("t/.git/config"));
    EXPECT_FALSE(tree.Exists("t/plain"));
    EXPECT_EQ(rig.messages.Texts().back(), "Can't remove Directory C:\\t!");
    const Lines lines = rig.ResultLines();
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()),
              (Lines{"Directory not removed:", "---> C:\\t "}));
    // Only "plain" counts as removed and only the root as not removed; the skipped ".git" appears
    // in neither total.
    EXPECT_EQ(rig.ReportLines(), Report("C:\\t", Totals("1", "1", "0", "0")));
}

TEST_F(DirDeleterTest, TheProgramsCurrentDirectoryIsLeftForTheRootAndRemoved) {
    tree.Dir("t");
    tree.Dir("t/sub");
    ASSERT_EQ(platform::SetCurrentDir("C:\\t\\sub"), platform::NO_ERROR);
    ScriptedCalls calls;
    const auto guard = InstallSeam(platform::SetRemovalCalls, &calls);
    Delete("C:\\t");
    EXPECT_FALSE(tree.Exists("t"));
    // The first attempt on "sub" is refused because it is the current directory. The program then
    // moves to the drive's root and the second attempt succeeds, so the name appears twice.
    EXPECT_EQ(calls.log, (Lines{"rmdir sub", "rmdir sub", "rmdir t"}));
    std::string current;
    // Drives are numbered from 1 for A:, so 3 asks for C:.
    ASSERT_EQ(platform::QueryCurrentDirPath(3, current), platform::NO_ERROR);
    EXPECT_EQ(current, "C:\\");
    EXPECT_EQ(rig.messages.Texts().size(), 1u);
}

TEST_F(DirDeleterTest, AnotherMountIsNeitherEnteredNorRemoved) {
    tree.Dir("outside");
    tree.File("outside/data", "outside bytes");
    tree.Dir("t");
    tree.Dir("t/mnt");
    // Binding needs rights that a test run may lack. The skip comes before the deletion, so
    // nothing is deleted when the mount is not in place.
    if (!tree.BindMount("outside", "t/mnt")) GTEST_SKIP() << "no bind mounts here";
    Delete("C:\\t");
    EXPECT_TRUE(tree.Exists("outside/data"));
    // Index 0 is the question, so this is the first failure shown.
    EXPECT_EQ(rig.messages.Texts()[1], "Can't remove Directory C:\\t\\mnt!");
    // The mounted directory stays, which also keeps its parent from being empty, so both count as
    // not removed.
    EXPECT_EQ(rig.ReportLines(), Report("C:\\t", Totals("0", "2", "0", "0")));
}

TEST_F(DirDeleterTest, NothingMoreAfterStop) {
    tree.Dir("t");
    for (const char* name : {"a", "b", "c", "d"})
        tree.File(std::string("t/") + name);
    tree.Dir("t/sub");
    tree.File("t/sub/e");
    ScriptedCalls calls;
    // The flag is raised from within the first deletion, as if the user pressed stop at that
    // moment.
    calls.afterDelete = [this] { rig.run.Stops.Deleter = true; };
    const auto guard = InstallSeam(platform::SetRemovalCalls, &calls);
    Delete("C:\\t");
    // One deletion and nothing else: no further file, no entry into "sub" and no attempt on a
    // directory.
    EXPECT_EQ(calls.log.size(), 1u);
    EXPECT_EQ(tree.Snapshot("t").size(), 6u); // t and five of the six names
    EXPECT_EQ(rig.messages.Texts().size(), 1u);
    // The totals are left out after a stop.
    EXPECT_EQ(rig.ReportLines(),
              (Lines{"Remove all directories and files in:", "    C:\\t", "Report..."}));
}

TEST_F(DirDeleterTest, NothingMoreAfterAFullList) {
    tree.Dir("t");
    for (int i = 0; i < 6; ++i)
        tree.File("t/f" + std::to_string(i));
    // The frame, the three report lines, one heading and one file name.
    rig.results.SetCapacity(8);
    Delete("C:\\t");
    // Two of the six files are gone. The first filled the last free line; the second was deleted
    // before its own line was refused, and that refusal stops the run.
    EXPECT_EQ(tree.Snapshot("t").size(), 1u + 4u);
    EXPECT_TRUE(rig.run.Stops.Deleter);
    for (const std::string& text : rig.messages.Texts())
        EXPECT_EQ(text.find("DosDelete"), std::string::npos);
}

TEST_F(DirDeleterTest, FileFailuresAreShownListedAndCounted) {
    const struct {
        ReturnCode rc;
        const char* message;
        const char* label;
    } cases[] = {
        {platform::ERROR_FILE_NOT_FOUND, "File C:\\t\\f not found!", "File not found:"},
        {platform::ERROR_CURRENT_DIRECTORY, "You're sitting on directory C:\\t\\f!",
         "Directory currently in use:"},
        {platform::ERROR_SHARING_VIOLATION, "Sharing violation on File C:\\t\\f!",
         "Sharing violation:"},
        {platform::ERROR_ACCESS_DENIED, "DosDelete Error  5 on file C:\\t\\f!",
         "DosDelete Error (file not deleted):"},
        {platform::ERROR_WRITE_PROTECT, "DosDelete Error  19 on file C:\\t\\f!",
         "DosDelete Error (file not deleted):"},
    };
    tree.Dir("t");
    tree.File("t/f", "x");
    // One file serves all the rows, because a scripted failure never reaches it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedCalls calls;
        calls.fileFailures["f"] = c.rc;
        const auto guard = InstallSeam(platform::SetRemovalCalls, &calls);
        rig.messages.Clear();
        Delete("C:\\t");
        // Each of these codes leads to the same second try: clear the file's attributes, allow
        // changes in its directory, delete again. Only the start of the log is compared, since the
        // attempts on the root follow.
        EXPECT_EQ(Lines(calls.log.begin(), calls.log.begin() + 4),
                  (Lines{"delete f", "clear f", "allow", "delete f"}));
        // The failure is shown once although two attempts were made. The root then fails without a
        // script, because f is still in it.
        EXPECT_EQ(rig.messages.Texts(),
                  (std::vector<std::string>{
                      "Do you want to remove all directories and files contained in C:\\t?",
                      c.message, "Can't remove Directory C:\\t!"}));
        EXPECT_EQ(rig.ResultLines(),
                  (Lines{c.label, "---> C:\\t\\f ", "Directory not removed:", "---> C:\\t "}));
        // The failed file and the directory it keeps alive are counted in separate totals.
        EXPECT_EQ(rig.ReportLines(), Report("C:\\t", Totals("0", "1", "0", "1")));
        EXPECT_TRUE(tree.Exists("t/f"));
    }
}

TEST_F(DirDeleterTest, DirectoryFailuresAreShownListedAndCounted) {
    // The number of answers is the number of attempts each code should get. A missing path and
    // write protection are final at once, denied access is retried after allowing changes, and a
    // current directory is retried without that step.
    const struct {
        std::vector<ReturnCode> answers;
        const char* message;
        const char* label;
        Lines log;
    } cases[] = {
        {{platform::ERROR_PATH_NOT_FOUND},
         "Directory C:\\t\\sub was not found!",
         "Directory not found:",
         {"rmdir sub", "rmdir t"}},
        {{platform::ERROR_ACCESS_DENIED, platform::ERROR_ACCESS_DENIED},
         "Can't remove Directory C:\\t\\sub!",
         "Directory not removed:",
         {"rmdir sub", "allow", "rmdir sub", "rmdir t"}},
        {{platform::ERROR_CURRENT_DIRECTORY, platform::ERROR_CURRENT_DIRECTORY},
         "Somebody (you?) is sitting on Directory C:\\t\\sub!",
         "Directory not removed:",
         {"rmdir sub", "rmdir sub", "rmdir t"}},
        {{platform::ERROR_WRITE_PROTECT},
         "DosRemoveDirectory error 19 on Dir C:\\t\\sub!\n",
         "Directory not removed:",
         {"rmdir sub", "rmdir t"}},
    };
    tree.Dir("t");
    tree.Dir("t/sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedCalls calls;
        // A copy is stored because the calls use the answers up. "sub" is empty, so an attempt
        // beyond the scripted ones would really remove it and the last check of the row would
        // fail.
        calls.directoryAnswers["sub"] = c.answers;
        const auto guard = InstallSeam(platform::SetRemovalCalls, &calls);
        rig.messages.Clear();
        Delete("C:\\t");
        EXPECT_EQ(calls.log, c.log);
        EXPECT_EQ(rig.messages.Texts(),
                  (std::vector<std::string>{
                      "Do you want to remove all directories and files contained in C:\\t?",
                      c.message, "Can't remove Directory C:\\t!"}));
        EXPECT_EQ(rig.ResultLines(),
                  (Lines{c.label, "---> C:\\t\\sub ", "Directory not removed:", "---> C:\\t "}));
        // "sub" and the root, which still contains it, give the two directories not removed.
        EXPECT_EQ(rig.ReportLines(), Report("C:\\t", Totals("0", "2", "0", "0")));
        EXPECT_TRUE(tree.Exists("t/sub"));
    }
}

TEST_F(DirDeleterTest, UnreadableDirectoriesAreReportedOnce) {
    // With "C:\t\" in front, the first name makes a path of 135 characters and can still be
    // listed. Adding a backslash and the 131 characters of the second makes 267, which is too
    // long, although both directories exist on the host.
    const std::string a(130, 'a'), b(130, 'b');
    tree.Dir("t");
    tree.Dir("t/" + a);
    tree.Dir("t/" + a + "/" + b + "1");
    tree.Dir("t/" + a + "/" + b + "2");
    Delete("C:\\t");
    const std::vector<std::string> texts = rig.messages.Texts();
    int missing = 0;
    // The prefix ends before the final 1 or 2, so the test does not depend on which of the two
    // directories is met first.
    for (const std::string& text : texts)
        missing += text.rfind("Path C:\\t\\" + a + "\\" + b, 0) == 0;
    // Both inner directories fail in the same way, but only the first failure is announced.
    EXPECT_EQ(missing, 1);
    EXPECT_NE(texts[1].find("\nQOB V7.5a will continue without any further "
                            "Messages.\nDosFindFirst error=206"),
              std::string::npos);
    EXPECT_TRUE(tree.Exists("t/" + a + "/" + b + "2"));
    // The two counted are the long-named directory and the root, which could not be emptied; the
    // unreadable ones below are not counted themselves.
    EXPECT_EQ(rig.ReportLines(), Report("C:\\t", Totals("0", "2", "0", "0")));
}

} // namespace
} // namespace qob
