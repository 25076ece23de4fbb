// Trees read and removed through descriptors: what a directory lists, that links are never
// followed or entered, how the top of a tree to remove is judged, the removal calls on links,
// and the current directories known by identity.
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/support/temp_tree.h"
#include "platform/tree_removal.h"
#include "platform/tree_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace qob::platform {
namespace {

using testing::TempTree;

// Builds small real trees and checks the codes, kinds, sizes, ids and modes that come back when
// they are listed and taken apart. A TreeDirectory opened on a parent supplies the descriptor the
// removal calls act on and, through StatusOf, the id that RemoveDirectory takes. Modes are read
// with lstat, so a link would report itself rather than its target. Drive mappings and the current
// directory lie outside these objects, so a test sets them before the calls that depend on them.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(TreeWalkTest, EntriesAreWhatTheyAreThemselves) {
    TempTree tree;
    tree.MakeDir("top");
    tree.MakeDir("top/sub");
    tree.WriteFile("top/file", "12345");
    tree.MakeDir("outside");
    tree.WriteFile("outside/big", std::string(4000, 'x'));
    tree.MakeLink("top/dirlink", tree.Path("outside"));
    tree.MakeLink("top/filelink", tree.Path("outside/big"));

    TreeDirectory top;
    ASSERT_EQ(top.Open(tree.Path("top")), NO_ERROR);
    std::map<std::string, TreeEntry> seen;
    TreeEntry entry;
    ReturnCode rc;
    while ((rc = top.Next(entry, true)) == NO_ERROR)
        seen[entry.name] = entry;
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    ASSERT_EQ(seen.size(), 4u); // no "." and ".."
    EXPECT_TRUE(seen["sub"].isDirectory);
    EXPECT_EQ(seen["file"].size, 5u);
    for (const char* link : {"dirlink", "filelink"}) {
        EXPECT_TRUE(seen[link].isLink) << link;
        EXPECT_FALSE(seen[link].isDirectory) << link;
        // A link's size is the length of the path it holds. The second target is the first plus
        // "/big", hence 4 more for filelink; following that link would give 4000 instead.
        EXPECT_EQ(seen[link].size, tree.Path("outside").size() + (link[0] == 'f' ? 4 : 0));
        EXPECT_TRUE(top.SameMount(seen[link]));
    }

    TreeDirectory child;
    EXPECT_EQ(child.OpenChild(top, "sub"), NO_ERROR);
    // A link is never entered, whatever it leads to.
    EXPECT_EQ(child.OpenChild(top, "dirlink"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(child.OpenChild(top, "file"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(child.OpenChild(top, "gone"), ERROR_PATH_NOT_FOUND);

    std::vector<TreeEntry> all;
    TreeDirectory again;
    ASSERT_EQ(again.Open(tree.Path("top")), NO_ERROR);
    EXPECT_EQ(again.ReadAll(all), NO_ERROR);
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(again.Open(tree.Path("top/file")), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(again.Open(tree.Path("top/dirlink"), true), ERROR_PATH_NOT_FOUND);
}

TEST(TreeWalkTest, TopOfATreeToRemoveIsJudgedOnWhatItReallyIs) {
    TempTree tree;
    tree.MakeDir("c");
    tree.MakeDir("c/plain");
    tree.MakeDir("c/hold");
    tree.MakeDir("c/hold/d");
    tree.MakeLink("c/link", tree.Path("c/plain"));
    ClearDrives();
    ASSERT_TRUE(MapDrive('C', tree.Path("c")));
    ASSERT_TRUE(MapDrive('D', tree.Path("c/hold/d")));
    // holds is true for a drive's root and for a directory above one: c/hold counts because D: is
    // mapped to c/hold/d. Lying below a root does not count, so c/plain under C: may be opened.
    // The last path is judged by where it leads, which is plain and not hold.
    const struct {
        const char* path;
        bool link, holds, open;
    } cases[] = {
        {"c/plain", false, false, true}, {"c/link", true, false, false},
        {"c/hold", false, true, false},  {"c/hold/d", false, true, false},
        {"c", false, true, false},       {"c/hold/../plain", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TreeTop top;
        EXPECT_EQ(OpenTreeTop(tree.Path(c.path), top), NO_ERROR);
        EXPECT_EQ(top.isLink, c.link);
        EXPECT_EQ(top.holdsDriveRoot, c.holds);
        // OpenTreeTop succeeds for each of these paths, so NO_ERROR alone is not leave to go on:
        // the directory stays closed for a link or a holder of a drive root.
        EXPECT_EQ(top.directory.IsOpen(), c.open);
        if (c.open) {
            EXPECT_EQ(top.name, "plain");
            TreeEntry there;
            // The name looked up in holder must be the very directory that was opened, or a
            // removal by holder and name could hit another one.
            ASSERT_EQ(top.holder.StatusOf(top.name, there), NO_ERROR);
            EXPECT_EQ(there.id, top.directory.Id());
        }
    }
    TreeTop root;
    EXPECT_EQ(OpenTreeTop("/", root), NO_ERROR);
    EXPECT_TRUE(root.holdsDriveRoot);
    TreeTop missing;
    EXPECT_EQ(OpenTreeTop(tree.Path("c/none"), missing), ERROR_PATH_NOT_FOUND);
}

TEST(TreeWalkTest, RemovalCallsNeverActThroughALink) {
    TempTree tree;
    tree.MakeDir("t");
    tree.WriteFile("target", "keep");
    // Read-only, so that a call reaching through the link would show as a changed mode.
    ASSERT_EQ(chmod(tree.Path("target").c_str(), 0444), 0);
    tree.MakeLink("t/link", tree.Path("target"));
    tree.WriteFile("t/ro", "x");
    ASSERT_EQ(chmod(tree.Path("t/ro").c_str(), 0444), 0);
    // Comes last, because an ordinary user can't add entries to a directory without its write bit;
    // AllowChanges has to give it back before DeleteEntry.
    ASSERT_EQ(chmod(tree.Path("t").c_str(), 0555), 0);

    TreeDirectory t;
    ASSERT_EQ(t.Open(tree.Path("t")), NO_ERROR);
    TreeRemovalCalls& calls = RemovalCalls();
    EXPECT_EQ(calls.ClearAttributes(t.Fd(), "link"), NO_ERROR);
    EXPECT_EQ(ModeOf(tree.Path("target")), 0444u);
    // Only the owner's write bit is added: 0444 becomes 0644, and below, 0555 becomes 0755 for the
    // directory.
    EXPECT_EQ(calls.ClearAttributes(t.Fd(), "ro"), NO_ERROR);
    EXPECT_EQ(ModeOf(tree.Path("t/ro")), 0644u);
    EXPECT_EQ(calls.AllowChanges(t.Fd()), NO_ERROR);
    EXPECT_EQ(ModeOf(tree.Path("t")), 0755u);
    EXPECT_EQ(calls.DeleteEntry(t.Fd(), "link"), NO_ERROR);
    EXPECT_EQ(ModeOf(tree.Path("target")), 0444u);
    EXPECT_EQ(calls.DeleteEntry(t.Fd(), "link"), ERROR_FILE_NOT_FOUND);

    // Clearing by DOS path leaves a link's target alone too.
    tree.MakeLink("t/link2", tree.Path("target"));
    tree.MapAsDrive('C');
    EXPECT_EQ(ClearEntryAttributes("C:\\t\\link2"), NO_ERROR);
    EXPECT_EQ(ModeOf(tree.Path("target")), 0444u);
    // ro is already 0644 from the descriptor call above; without this reset the check would pass
    // even if nothing were cleared.
    ASSERT_EQ(chmod(tree.Path("t/ro").c_str(), 0444), 0);
    EXPECT_EQ(ClearEntryAttributes("C:\\t\\ro"), NO_ERROR);
    EXPECT_EQ(ModeOf(tree.Path("t/ro")), 0644u);
}

TEST(TreeWalkTest, RemovingADirectoryAnswersAsTheProgramExpects) {
    TempTree tree;
    tree.MakeDir("t");
    tree.MakeDir("t/full");
    tree.WriteFile("t/full/f", "x");
    tree.MakeDir("t/current");
    tree.MakeDir("t/empty");
    tree.MapAsDrive('C');
    ASSERT_EQ(SetCurrentDir("C:\\t\\current"), NO_ERROR);
    TreeDirectory t;
    ASSERT_EQ(t.Open(tree.Path("t")), NO_ERROR);
    const auto idOf = [&t](const char* name) {
        TreeEntry entry;
        EXPECT_EQ(t.StatusOf(name, entry), NO_ERROR);
        return entry.id;
    };
    TreeRemovalCalls& calls = RemovalCalls();
    EXPECT_EQ(calls.RemoveDirectory(t.Fd(), "full", idOf("full")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(calls.RemoveDirectory(t.Fd(), "current", idOf("current")), ERROR_CURRENT_DIRECTORY);
    EXPECT_EQ(calls.RemoveDirectory(t.Fd(), "empty", idOf("empty")), NO_ERROR);
    // The directory is gone, so there is no id to look up; a blank one serves, and the missing
    // name decides the answer.
    EXPECT_EQ(calls.RemoveDirectory(t.Fd(), "empty", FileId{}), ERROR_PATH_NOT_FOUND);
    // Another current directory is known at once.
    ASSERT_EQ(SetCurrentDir("C:\\"), NO_ERROR);
    EXPECT_EQ(calls.RemoveDirectory(t.Fd(), "current", idOf("current")), NO_ERROR);
}

} // namespace
} // namespace qob::platform
