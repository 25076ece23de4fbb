// The readers that do more than return a stored value, and the drive letters of the profile.
#include "shell/settings_readers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drive_table.h"
#include "platform/support/process_state.h"
#include "shell/support/temp_dir.h"

namespace qob {
namespace {

// Builds system paths with fixed answers, so the expected results do not depend on the machine. An
// empty optional plays a system that cannot tell. The lambdas hold copies and stay valid after the
// arguments are gone.
SystemPaths Fixed(std::optional<std::string> desktop, std::optional<std::uint32_t> boot) {
    return {[desktop] { return desktop; }, [boot] { return boot; }, {}};
}

// A rectangle without a stored size is in dialog units and is scaled by 7/4 across and 15/8 down,
// in integer arithmetic: 380 * 7 / 4 = 665 and 230 * 15 / 8 = 431. One nonzero dimension is enough
// for all four values to be taken as pixels, as "width only" shows.
TEST(SettingsReaders, WindowPositionInDialogUnitsWhenNoSizeIsStored) {
    // In pos the height comes before the width and Y before X, while the expected rectangle is X,
    // Y, width, height. So {0, 600, 800, 40, 30} becomes {30, 40, 800, 600}.
    struct Case {
        const char* name;
        bool stored;
        WindowPos pos;
        WindowRect expected;
    } cases[] = {
        {"missing", false, {}, {0, 0, 380 * 7 / 4, 230 * 15 / 8}},
        {"no size", true, {0, 0, 0, 16, 8, 0, 0, {}}, {8 * 7 / 4, 16 * 15 / 8, 665, 431}},
        {"width only", true, {0, 0, 500, 3, 2, 0, 0, {}}, {2, 3, 500, 0}},
        {"pixels", true, {0, 600, 800, 40, 30, 0, 0, {}}, {30, 40, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = Profile::InMemory();
        Settings s(*profile);
        if (c.stored) s.WriteWindowPos(c.pos);
        EXPECT_EQ(ReadWindowPosition(s, 7, 15), c.expected);
    }
}

TEST(SettingsReaders, FolderPathAndResultsFile) {
    // A stored path with drive and backslash is used as it is. Otherwise the desktop replaces the
    // stored name entirely. Without a desktop the name goes to the root of the boot drive, where 3
    // is C and 4 is D, and without a boot drive it stays bare. "D:" alone has no backslash and is
    // treated as a name, giving C:\D:.
    struct Case {
        const char* stored; // nullptr: missing
        SystemPaths system;
        std::string folder;
    } cases[] = {
        {"D:\\RESULTS", Fixed("C:\\HOME\\DESKTOP", 3), "D:\\RESULTS"},
        {"RESULTS", Fixed("C:\\HOME\\DESKTOP", 3), "C:\\HOME\\DESKTOP"},
        {"RESULTS", Fixed(std::nullopt, 3), "C:\\RESULTS"},
        {"RESULTS", Fixed(std::nullopt, 4), "D:\\RESULTS"},
        {"RESULTS", Fixed(std::nullopt, std::nullopt), "RESULTS"},
        {nullptr, Fixed(std::nullopt, 3), "C:\\DESKTOP"},
        {"D:", Fixed(std::nullopt, 3), "C:\\D:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        auto profile = Profile::InMemory();
        Settings s(*profile);
        if (c.stored) s.WriteFolderPath(c.stored);
        EXPECT_EQ(ReadFolderPath(s, c.system), c.folder);
    }

    // Only the exact default name is moved to the boot drive. The comparison respects case, so
    // results.txt is left alone, as is a full path.
    struct FileCase {
        const char* stored;
        std::string expected;
    } files[] = {
        {nullptr, "C:\\RESULTS.TXT"},
        {"RESULTS.TXT", "C:\\RESULTS.TXT"},
        {"results.txt", "results.txt"},
        {"D:\\OUT\\LIST.TXT", "D:\\OUT\\LIST.TXT"},
    };
    for (const FileCase& c : files) {
        auto profile = Profile::InMemory();
        Settings s(*profile);
        if (c.stored) s.WriteWriteFile(c.stored);
        EXPECT_EQ(ReadResultsFile(s, Fixed(std::nullopt, 3)), c.expected);
    }
}

// The desktop is where xdg-user-dir finds it: the user's user-dirs.dirs, else ~/Desktop.
TEST(SettingsReaders, TheDesktopIsTheUsersDesktopDirectory) {
    test::TempDir temp;
    // The temporary directory may itself be reached through a link; the resolved path keeps HOME
    // and the drive root the same text.
    const std::string home = std::filesystem::canonical(temp.Path()).string();
    const auto drives = platform::testing::KeepDriveTable();
    // One root for each letter from A to Z, so index 2 is C. With the home directory as the root
    // of C:, a host path below it turns into a path that is the same on every machine.
    std::vector<std::string> roots(26);
    roots[2] = home;
    platform::ReplaceDrives(roots);
    using platform::testing::SetEnvironmentForScope;
    const auto homeVariable = SetEnvironmentForScope("HOME", home.c_str());
    // Values from the session running the test would lead away from the temporary home. Without
    // this variable the configuration directory is .config below HOME, where user-dirs.dirs is
    // written further down.
    const auto configVariable = SetEnvironmentForScope("XDG_CONFIG_HOME", nullptr);
    const auto desktopVariable = SetEnvironmentForScope("XDG_DESKTOP_DIR", nullptr);
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/Desktop");
    std::filesystem::create_directories(home + "/Schreibtisch");
    // The object is made once, before the file exists. The later answers differ, so each call
    // looks at the disk again.
    const SystemPaths host = HostSystemPaths();
    EXPECT_EQ(host.activeDesktopPath(), "C:\\Desktop");
    // The reader has to pass over the comment line and the entry for another directory, and to
    // replace $HOME.
    const std::string dirs = "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    test::WriteBytes(home + "/.config/user-dirs.dirs",
                     std::vector<std::uint8_t>(dirs.begin(), dirs.end()));
    EXPECT_EQ(host.activeDesktopPath(), "C:\\Schreibtisch");
    std::filesystem::remove(home + "/Schreibtisch");
    // A configured desktop that does not exist gives no answer. There is no return to ~/Desktop,
    // although that directory is still there.
    EXPECT_EQ(host.activeDesktopPath(), std::nullopt);
}

TEST(SettingsReaders, EditorAndBatchFileFillTheirEmptyValues) {
    // An empty name counts as missing and becomes EPM.EXE. The invocation is filled in only when
    // the editor is EPM, in upper or lower case, since '%LINE%' is meant for it: E.EXE keeps its
    // empty one. A stored invocation is never replaced, and the name keeps its stored spelling.
    struct Case {
        const char* name;       // nullptr: missing
        const char* invocation; // nullptr: missing
        std::string expectedName;
        std::string expectedInvocation;
    } cases[] = {
        {nullptr, nullptr, "EPM.EXE", "'%LINE%'"},
        {"", "", "EPM.EXE", "'%LINE%'"},
        {"epm.exe", "", "epm.exe", "'%LINE%'"},
        {"EPM.EXE", "/l %LINE%", "EPM.EXE", "/l %LINE%"},
        {"E.EXE", "", "E.EXE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedName + "|" + c.expectedInvocation);
        auto profile = Profile::InMemory();
        Settings s(*profile);
        if (c.name) s.WriteEditorName(c.name);
        if (c.invocation) s.WriteEditorInvokation(c.invocation);
        EditorSettings editor;
        ReadEditorSettings(s, editor);
        EXPECT_EQ(editor.editorName, c.expectedName);
        EXPECT_EQ(editor.invocation, c.expectedInvocation);
        EXPECT_EQ(editor.editorPath, "C:\\OS2\\APPS");
    }

    auto profile = Profile::InMemory();
    Settings s(*profile);
    DefaultBatchFile batch;
    // Stored empty strings are present in the profile, so the accessors would return them as they
    // are; it is this reader that puts the defaults in their place.
    s.WriteDefBatchFileName("");
    s.WriteDefBatchFileDirName("");
    ReadDefaultBatchFile(s, batch);
    EXPECT_EQ(batch.name, "QOBGEN");
    EXPECT_EQ(batch.directory, "C:\\");
    s.WriteDefBatchFileName("MYCMDS");
    s.WriteDefBatchFileDirName("D:\\BATCH\\");
    // The same structure is filled a second time, so stored values must replace the defaults left
    // by the first call.
    ReadDefaultBatchFile(s, batch);
    EXPECT_EQ(batch.name, "MYCMDS");
    EXPECT_EQ(batch.directory, "D:\\BATCH\\");
}

TEST(SettingsReaders, MetaCharactersGoToTheirFields) {
    auto profile = Profile::InMemory();
    Settings s(*profile);
    MetaCharSet meta;
    // Values that are neither stored nor defaults show that the reader sets these fields even when
    // the profile is empty.
    meta.Joker = meta.Numeric = meta.Alpha = 'x';
    ReadMetaChars(s, meta);
    EXPECT_EQ(meta.Joker, '*');
    EXPECT_EQ(meta.Numeric, '#');
    EXPECT_EQ(meta.Alpha, '@');
    s.WriteMetaChar("Numeric", 'N');
    s.WriteMetaChar("EndRepeat", ')');
    // Characters stored one by one change only their own fields; Alpha still gets its default.
    ReadMetaChars(s, meta);
    EXPECT_EQ(meta.Numeric, 'N');
    EXPECT_EQ(meta.Alpha, '@');
    EXPECT_EQ(meta.EndRepeat, ')');
    EXPECT_EQ(meta.Loaded, 0); // the caller sets it
}

TEST(SettingsReaders, DriveLettersOfTheProfileFeedTheDriveTable) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("data"));
    const auto drives = platform::testing::KeepDriveTable();
    // Starting from an empty table leaves only C and E mapped, so whatever else exists after the
    // call came from the profile.
    platform::ClearDrives();
    platform::MapDrive('C', "/");
    platform::MapDrive('E', dir.Path());
    auto profile = Profile::InMemory();
    // A bad entry does not stop the others. D gets an existing directory, and "e:" shows that
    // lower case and a colon are accepted. F names a missing directory, while GH and 1 are not
    // drive letters; these three are returned, in stored order, for the caller to report.
    profile->WriteText(kDrivesApp, "D", dir.File("data"));
    profile->WriteText(kDrivesApp, "e:", ""); // removes E:
    profile->WriteText(kDrivesApp, "F", dir.File("missing"));
    profile->WriteText(kDrivesApp, "GH", dir.Path());
    profile->WriteText(kDrivesApp, "1", dir.Path());
    EXPECT_EQ(ApplyDriveOverrides(*profile), (std::vector<std::string>{"F", "GH", "1"}));
    EXPECT_EQ(platform::DriveRoot('D'), std::filesystem::canonical(dir.File("data")).string());
    EXPECT_FALSE(platform::DriveExists('E'));
    EXPECT_FALSE(platform::DriveExists('F'));
    // A letter the profile does not mention keeps its mapping.
    EXPECT_TRUE(platform::DriveExists('C'));
}

} // namespace
} // namespace qob
