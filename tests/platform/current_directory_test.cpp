// The current drive and directories of the process.
#include "platform/current_directory.h"

#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/support/temp_tree.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qob::platform {
namespace {

TEST(CurrentDirectory, ValidatesChangesAndKeepsOneDirectoryPerDrive) {
    testing::TempTree tree;
    tree.MakeDir("Tools");
    tree.MakeDir("Tools/Bin");
    tree.WriteFile("file.txt", "x");
    testing::TempTree other;
    other.MakeDir("Work");
    tree.MapAsDrive('D');
    ASSERT_TRUE(MapDrive('E', other.Root()));

    struct Case {
        const char* path;
        ReturnCode rc;
    } changes[] = {
        {"D:\\NOPE", ERROR_PATH_NOT_FOUND},
        {"D:\\file.txt", ERROR_PATH_NOT_FOUND}, // not a directory
        {"Q:\\", ERROR_INVALID_DRIVE},
        {"E:\\WORK", NO_ERROR},   // E: changes, the current drive does not
        {"TOOLS\\BIN", NO_ERROR}, // relative to D:\ .
    };
    for (const Case& c : changes)
        EXPECT_EQ(SetCurrentDir(c.path), c.rc) << c.path;

    std::uint32_t drive = 0, map = 0;
    ASSERT_EQ(QueryCurrentDisk(drive, map), NO_ERROR);
    EXPECT_EQ(drive, 4u);
    EXPECT_EQ(map, (1u << 3) | (1u << 4));
    std::string directory;
    ASSERT_EQ(QueryCurrentDir(0, directory), NO_ERROR);
    EXPECT_EQ(directory, "Tools\\Bin"); // the file system's spelling
    ASSERT_EQ(QueryCurrentDir(5, directory), NO_ERROR);
    EXPECT_EQ(directory, "Work");
    EXPECT_EQ(QueryCurrentDir(6, directory), ERROR_INVALID_DRIVE);

    std::string full;
    ASSERT_EQ(MakeFullDosPath("x.c", full), NO_ERROR);
    EXPECT_EQ(full, "D:\\Tools\\Bin\\x.c");
    ASSERT_EQ(MakeFullDosPath("E:y.c", full), NO_ERROR);
    EXPECT_EQ(full, "E:\\Work\\y.c");

    EXPECT_EQ(SetDefaultDisk(5), NO_ERROR);
    EXPECT_EQ(SetDefaultDisk(6), ERROR_INVALID_DRIVE);
    EXPECT_EQ(SetDefaultDisk(0), ERROR_INVALID_DRIVE);
    ASSERT_EQ(QueryCurrentDirPath(0, full), NO_ERROR);
    EXPECT_EQ(full, "E:\\Work");
    EXPECT_TRUE(IsCurrentDirectory(tree.Path("Tools/Bin")));
    EXPECT_FALSE(IsCurrentDirectory(tree.Path("Tools")));

    // Mapping a letter anew sends its current directory back to the root.
    ASSERT_TRUE(MapDrive('D', tree.Root()));
    ASSERT_EQ(QueryCurrentDir(4, directory), NO_ERROR);
    EXPECT_EQ(directory, "");
}

// The look-up by identity (used before a directory is removed) sees every way the current
// directories change, also when a saved state is put back.
TEST(CurrentDirectory, LookUpByIdentityFollowsEveryChange) {
    testing::TempTree tree;
    tree.MakeDir("Work");
    tree.MapAsDrive('D');
    const auto isCurrent = [](const std::string& hostPath) {
        struct stat st {};
        return stat(hostPath.c_str(), &st) == 0 && IsCurrentDirectoryFile(st.st_dev, st.st_ino);
    };
    const CurrentDirectories atRoot = QueryCurrentDirectories();
    const std::string work = tree.Path("Work");

    struct Step {
        const char* change;
        std::function<void()> apply;
        bool workIsCurrent;
    } steps[] = {
        {"set", [] { EXPECT_EQ(SetCurrentDir("D:\\Work"), NO_ERROR); }, true},
        {"put back", [&] { ReplaceCurrentDirectories(atRoot); }, false},
        {"set again", [] { EXPECT_EQ(SetCurrentDir("D:\\Work"), NO_ERROR); }, true},
        {"reset", [] { ResetCurrentDirectories(4); }, false},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(isCurrent(work), step.workIsCurrent) << step.change;
        EXPECT_EQ(isCurrent(tree.Root()), !step.workIsCurrent) << step.change;
    }
}

} // namespace
} // namespace qob::platform
