// The drive table: mounts to letters, explicit mappings, the drive map and path ownership.
#include "platform/drive_table.h"

#include "platform/current_directory.h"
#include "platform/scoped_seam.h"

#include "platform/support/process_state.h"
#include "platform/support/temp_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qob::platform {
namespace {

// Checks how mounted file systems get drive letters and how host paths are traced back to a
// letter. Mount text is parsed into entries, types that are not local disks are filtered out, and
// what remains is given letters from C: on. The later tests work on the real drive table, which
// the whole process shares, and use guards to put its earlier state back. They also show that
// replacing the table keeps the current directory of a drive whose root is unchanged.
TEST(DriveTable, ParsesMountInfoWithOptionalFieldsAndEscapes) {
    // The number of fields before the lone dash varies, none in the first line and two in the
    // second, so the type has to be found from the dash. \040 is an octal escape for a space. The
    // line that does not parse is dropped, and the last one counts without a newline.
    const std::vector<MountEntry> mounts =
        ParseMountInfo("28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                       "36 28 8:17 / /media/My\\040Disk rw shared:7 master:2 - vfat /dev/sdb1 rw\n"
                       "garbage line\n"
                       "22 28 0:21 / /proc rw,relatime - proc proc rw");
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[1].mountPoint, "/media/My Disk");
    EXPECT_EQ(mounts[1].fileSystemType, "vfat");
    EXPECT_EQ(mounts[1].majorMinor, "8:17");
    EXPECT_EQ(mounts[2].fileSystemType, "proc");
}

TEST(DriveTable, PseudoAndNetworkFileSystemsGetNoLetter) {
    // fuseblk is accepted below while fuse.sshfs is refused here, so a test for the prefix "fuse"
    // would not do.
    for (const char* type : {"proc", "sysfs", "tmpfs", "devtmpfs", "cgroup", "cgroup2", "overlay",
                             "devpts", "nfs4", "cifs", "fuse.sshfs", "fuse.lxcfs", "squashfs"})
        EXPECT_TRUE(IsPseudoFileSystem(type)) << type;
    for (const char* type : {"ext4", "xfs", "btrfs", "vfat", "ntfs3", "fuseblk", "zfs"})
        EXPECT_FALSE(IsPseudoFileSystem(type)) << type;
}

TEST(DriveTable, DefaultLettersSkipPseudoMissingAndAlreadyLetteredDevices) {
    testing::TempTree tree; // on the same device as / here, or on another: both are handled
    struct stat rootStat {
    }, treeStat{};
    ASSERT_EQ(stat("/", &rootStat), 0);
    ASSERT_EQ(stat(tree.Root().c_str(), &treeStat), 0);
    // Devices are compared by what stat reports for the mount point, not by the numbers in the
    // list: the tree claims 9:9, yet gets no letter when it lies on the device of the root.
    const std::vector<std::string> roots = DefaultDriveRoots({
        {"/", "ext4", "254:0"},
        {"/sys", "sysfs", "0:22"},
        {"/no/such/mount", "ext4", "8:3"},
        {"/proc", "ext4", "0:21"},      // another device that claims to be local: D:
        {"/proc/self", "ext4", "0:21"}, // same device again: no second letter
        {tree.Root(), "xfs", "9:9"},
    });
    // The index is the letter counted from A, so C: is 2. A: and B: stay empty, and a mount that
    // is passed over uses up no letter.
    ASSERT_EQ(roots.size(), 26u);
    EXPECT_EQ(roots[0], "");
    EXPECT_EQ(roots[1], "");
    EXPECT_EQ(roots[2], "/");
    EXPECT_EQ(roots[3], "/proc");
    EXPECT_EQ(roots[4], treeStat.st_dev == rootStat.st_dev ? "" : tree.Root());
}

TEST(DriveTable, MapsLettersAndFindsTheOwnerOfHostPaths) {
    testing::TempTree tree;
    tree.MakeDir("inner");
    // The guard is taken before the table is cleared. It is declared after the tree and so
    // destroyed first, which puts the old table back while the directories still exist.
    const auto drives = testing::KeepDriveTable();
    ClearDrives();
    EXPECT_EQ(LogicalDriveMap(), 0u);
    ASSERT_TRUE(MapDrive('c', "/"));
    ASSERT_TRUE(MapDrive('E', tree.Root()));
    ASSERT_TRUE(MapDrive('F', tree.Path("inner/")));
    EXPECT_FALSE(MapDrive('G', tree.Path("missing")));
    EXPECT_FALSE(MapDrive('1', tree.Root()));
    // Bit 0 is A:, so C:, E: and F: give 4 + 16 + 32 = 52. The two refused mappings leave no bit
    // behind.
    EXPECT_EQ(LogicalDriveMap(), (1u << 2) | (1u << 4) | (1u << 5));
    EXPECT_TRUE(DriveExists('e'));
    EXPECT_FALSE(DriveExists('G'));
    EXPECT_EQ(DriveRoot('F'), tree.Path("inner"));

    struct stat st {};
    ASSERT_EQ(stat(tree.Root().c_str(), &st), 0);
    EXPECT_EQ(DriveDevice('E'), st.st_dev);
    EXPECT_FALSE(DriveDevice('G').has_value());

    // The longest root that is a leading part, at a component boundary.
    EXPECT_EQ(DriveOfHostPath(tree.Path("inner/x")), 'F');
    EXPECT_EQ(DriveOfHostPath(tree.Path("inner")), 'F');
    // The text of F:'s root is a prefix of this path, but the next character is x and not a slash,
    // so the path falls to E:.
    EXPECT_EQ(DriveOfHostPath(tree.Path("innerx")), 'E');
    EXPECT_EQ(DriveOfHostPath("/usr"), 'C');
    EXPECT_FALSE(DriveOfHostPath("relative").has_value());
    UnmapDrive('C');
    EXPECT_FALSE(DriveOfHostPath("/usr").has_value());
}

TEST(DriveTable, TheWholeTableIsReplacedAndPutBack) {
    testing::TempTree tree;
    tree.MakeDir("inner");
    tree.MakeDir("gone");
    tree.MapAsDrive('D');
    ASSERT_TRUE(MapDrive('E', tree.Path("inner")));
    ASSERT_EQ(SetCurrentDir("D:\\inner"), NO_ERROR);
    std::vector<std::string> roots = CurrentDriveRoots();
    ASSERT_EQ(roots.size(), 26u);
    EXPECT_EQ(roots[3], tree.Root());
    EXPECT_EQ(roots[4], tree.Path("inner"));

    // E: is left empty here, which unmaps it just as the vanished directory does for F:.
    std::vector<std::string> replacement(26);
    replacement[3] = tree.Root();       // unchanged: its current directory stays
    replacement[5] = tree.Path("gone"); // no longer a directory: unmapped
    ASSERT_EQ(rmdir(tree.Path("gone").c_str()), 0);
    {
        // The guard swaps the whole table in and swaps the former one back at the end of the
        // block.
        const auto guard = InstallSeam(ReplaceDrives, replacement);
        EXPECT_EQ(LogicalDriveMap(), 1u << 3);
        std::string current;
        // Drive numbers count from 1 here, so 4 is D:, while its place in the vector is 3.
        ASSERT_EQ(QueryCurrentDirPath(4, current), NO_ERROR);
        EXPECT_EQ(current, "D:\\inner");
    }
    EXPECT_EQ(CurrentDriveRoots(), roots);
}

} // namespace
} // namespace qob::platform
