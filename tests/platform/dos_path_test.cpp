// DOS paths and host paths: completion, both directions, case-insensitive resolution.
#include "platform/dos_path.h"

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/support/temp_tree.h"

#include <gtest/gtest.h>

namespace qob::platform {
namespace {

// Checks the translation between DOS paths and host paths on a real tree. The tree is D: and the
// host root is C:, so D: lies inside C: and the choice of the owning drive can be tested.
// Completion works from the typed text and the current directory and accepts names that do not
// exist, while resolution compares each component with the names on disk. Each test starts from
// the same tree and mappings, as the fixture sets them up anew.
class DosPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.MakeDir("Docs");
        tree.MakeDir("Docs/Sub");
        tree.WriteFile("Docs/Sub/ReadMe.txt", "x");
        tree.WriteFile("Docs/Case.TXT", "1");
        // This name and the one before it differ in case alone, so the tests need a file system
        // that tells them apart.
        tree.WriteFile("Docs/case.txt", "2");
        tree.WriteFile("Docs/Exact.c", "3");
        tree.WriteFile("Docs/back\\slash", "4");
        tree.MapAsDrive('D');
        ASSERT_TRUE(MapDrive('C', "/"));
    }
    testing::TempTree tree;
};

TEST_F(DosPathTest, CompletesAndNormalisesPaths) {
    ASSERT_EQ(SetCurrentDir("D:\\Docs"), NO_ERROR);
    // D:/Docs//Sub/./x/../y loses the doubled slash and the single dot, then x is cancelled by the
    // two dots, leaving D:\Docs\Sub\y. Climbing above the root stops at the root. C:usr starts
    // from the current directory of C:, not from that of D:.
    struct Case {
        const char* input;
        const char* full;
    } cases[] = {
        {"d:\\Docs\\Sub\\", "D:\\Docs\\Sub"},
        {"D:/Docs//Sub/./x/../y", "D:\\Docs\\Sub\\y"},
        {"D:\\..\\..", "D:\\"},
        {"Sub\\File", "D:\\Docs\\Sub\\File"},
        {"\\Top", "D:\\Top"},
        {"D:Sub", "D:\\Docs\\Sub"},
        {"C:usr", "C:\\usr"},
        {"..", "D:\\"},
    };
    for (const Case& c : cases) {
        std::string full;
        EXPECT_EQ(MakeFullDosPath(c.input, full), NO_ERROR) << c.input;
        EXPECT_EQ(full, c.full) << c.input;
    }
    std::string full;
    EXPECT_EQ(MakeFullDosPath("", full), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(MakeFullDosPath("\\\\server\\share", full), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(MakeFullDosPath("1:\\x", full), ERROR_INVALID_DRIVE);
}

TEST_F(DosPathTest, RoundTripsBetweenDosAndHostPaths) {
    struct Case {
        std::string dos;
        std::string host;
    } cases[] = {
        {"C:\\", "/"},
        {"C:\\usr\\bin", "/usr/bin"},
        {"D:\\", tree.Root()},
        {"D:\\Docs\\Sub\\ReadMe.txt", tree.Path("Docs/Sub/ReadMe.txt")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosToHostPath(c.dos), c.host) << c.dos;
        EXPECT_EQ(HostToDosPath(c.host), c.dos) << c.host;
    }
    // A path below D:'s root belongs to D:, the longest root, not to C:.
    EXPECT_EQ(HostToDosPath(tree.Path("Docs/") + "/"), "D:\\Docs");
    EXPECT_FALSE(DosToHostPath("Q:\\x").has_value());
    // A relative host path has no drive root as its leading part, and a backslash inside a host
    // name would be read as a separator on the DOS side, so neither has a DOS form.
    EXPECT_FALSE(HostToDosPath("relative/path").has_value());
    EXPECT_FALSE(HostToDosPath(tree.Path("Docs/back\\slash")).has_value());
    // With C: gone no root covers /usr, although D: is still mapped.
    UnmapDrive('C');
    EXPECT_FALSE(HostToDosPath("/usr").has_value());
}

TEST_F(DosPathTest, ResolvesTypedSpellingsComponentByComponent) {
    // NO_ERROR with exists false means that the parent was found and the last name was not; the
    // host path then keeps that name as typed, ready for creating it. A missing parent is an error
    // instead.
    struct Case {
        const char* dos;
        ReturnCode rc;
        bool exists;
        std::string host; // relative to the tree
    } cases[] = {
        {"D:\\DOCS\\SUB\\README.TXT", NO_ERROR, true, "Docs/Sub/ReadMe.txt"},
        {"d:\\docs\\sub", NO_ERROR, true, "Docs/Sub"},
        {"D:\\Docs\\EXACT.C", NO_ERROR, true, "Docs/Exact.c"},
        {"D:\\Docs\\case.txt", NO_ERROR, true, "Docs/case.txt"}, // exact spelling wins
        {"D:\\Docs\\Case.TXT", NO_ERROR, true, "Docs/Case.TXT"},
        {"D:\\DOCS\\CASE.TXT", NO_ERROR, false, "Docs/CASE.TXT"}, // two matches: none
        {"D:\\DOCS\\NEW.TXT", NO_ERROR, false, "Docs/NEW.TXT"},
        {"D:\\NOPE\\NEW.TXT", ERROR_PATH_NOT_FOUND, false, ""},
        {"D:\\Docs\\Exact.c\\x", ERROR_PATH_NOT_FOUND, false, ""},
        {"Q:\\x", ERROR_INVALID_DRIVE, false, ""},
    };
    for (const Case& c : cases) {
        const ResolvedPath resolved = ResolveDosPath(c.dos);
        EXPECT_EQ(resolved.rc, c.rc) << c.dos;
        // After an error the other fields are not compared, so the table leaves the host name
        // empty for those cases.
        if (c.rc != NO_ERROR) continue;
        EXPECT_EQ(resolved.exists, c.exists) << c.dos;
        EXPECT_EQ(resolved.hostPath, tree.Path(c.host)) << c.dos;
    }
    std::string full;
    // The full name comes back in the spelling found on disk, not as it was typed.
    ASSERT_EQ(QueryFullName("d:\\docs\\sub\\readme.txt", full), NO_ERROR);
    EXPECT_EQ(full, "D:\\Docs\\Sub\\ReadMe.txt");
}

TEST(DosNames, BackslashMakesAHostNameUnusable) {
    EXPECT_TRUE(IsDosRepresentable("plain name.txt"));
    // A colon is accepted within a host name, unlike the backslash.
    EXPECT_TRUE(IsDosRepresentable("a:b"));
    EXPECT_FALSE(IsDosRepresentable("back\\slash"));
    EXPECT_TRUE(EqualsIgnoreCase("ReadMe.TXT", "README.txt"));
    EXPECT_FALSE(EqualsIgnoreCase("a", "ab"));
}

} // namespace
} // namespace qob::platform
