// CONFIG.SYS readers and directory changes, on a temporary tree mapped as drive C:.
#include <ftw.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "platform/support/process_state.h"
#include "system/config_sys.h"
#include "system/directory_change.h"
#include "system/message_service.h"
#include "system/system_services.h"

namespace qob {
namespace {

using Lines = std::vector<std::string>;

// Callback for nftw. remove() takes files and empty directories alike, so the walk must reach a
// directory after its contents; a nonzero result ends the walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

class BootDrive : public ::testing::Test {
protected:
    // drives_ is initialised with the fixture, before this runs, so it has kept the old drive
    // table by the time ClearDrives empties it.
    void SetUp() override {
        char pattern[] = "/tmp/qob-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        platform::ClearDrives();
        ASSERT_TRUE(platform::MapDrive('C', root_));
        platform::ResetCurrentDirectories(3);
        // ReadConfig answers an unforced call once per process; without this reset a test would
        // depend on the ones run before it.
        ResetReadConfigOnce();
    }
    void TearDown() override {
        // The old drives come back before the tree that C: pointed to is deleted. TearDown also
        // runs when SetUp failed, hence the check for an empty root_. FTW_DEPTH gives contents
        // before their directory, and FTW_PHYS keeps the walk from following links out of the
        // tree.
        drives_.Run();
        if (!root_.empty()) nftw(root_.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
        ResetReadConfigOnce();
        ForgetCachedLibPath();
    }
    // The drive table as it was before the test, back in TearDown.
    ScopeExit drives_ = platform::testing::KeepDriveTable();
    void WriteConfig(const std::string& text) {
        // Each call replaces the whole file, and the temporary stream closes at the end of the
        // statement, so the text is on disk before a reader opens it.
        std::ofstream(root_ + "/CONFIG.SYS", std::ios::binary) << text;
    }
    std::string root_;
    RecordingMessageService messages;
};

// The value is upper-cased and keeps its closing semicolon. The first match wins even behind REM,
// so "REM LIBPATH=X" gives X and not C:\REAL. A file without the statement gives an empty value
// and no box, 600 characters are cut to 520 with a box, and a last line without a line end still
// counts.
TEST_F(BootDrive, LibPathValues) {
    struct Case {
        std::string text;
        std::string value;
        Lines boxes;
    } cases[] = {
        {"REM x\r\nlibpath=.;c:\\os2\\dll;\r\nSET PATH=C:\\OS2\r\n", ".;C:\\OS2\\DLL;", {}},
        {"REM LIBPATH=X\r\nLIBPATH=C:\\REAL\r\n", "X", {}},
        {"SET PATH=C:\\OS2\r\n", "", {}},
        {"LIBPATH=" + std::string(600, 'A') + "\r\n",
         std::string(520, 'A'),
         {"LIBPATH truncated to 520 characters."}},
        {"LIBPATH=C:\\END", "C:\\END", {}},
    };
    for (const Case& c : cases) {
        WriteConfig(c.text);
        messages.Clear();
        EXPECT_EQ(LocateConfigSys(messages), "C:\\CONFIG.SYS");
        std::optional<std::string> value = GetLipPath("C:\\CONFIG.SYS", messages);
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.value);
        EXPECT_EQ(messages.Texts(), c.boxes);
    }
}

TEST_F(BootDrive, SwapPath) {
    // Both lambdas refer to this string, so it is declared before the seam that holds them.
    std::string stored = "UNDEFINED";
    const auto store = InstallSeam(
        SetSwapperPathStore,
        SwapperPathStore{[&] { return stored; }, [&](const std::string& v) { stored = v; }});
    WriteConfig("SWAPPATH=C:\\ 2048 4096\r\n");
    std::string path;
    // With 1 the file is read and the result stored. The path ends at the blank before 2048, and
    // "\SWAPPER.DAT" is added to "C:\", which gives the doubled backslash.
    EXPECT_TRUE(ReadSwapperPath(path, 1, messages));
    EXPECT_EQ(path, "C:\\\\SWAPPER.DAT");
    EXPECT_EQ(stored, path);
    WriteConfig("SWAPPATH=D:\\SWAP\r\n");
    // With 2 the stored value is returned, although the file now names D:\SWAP.
    EXPECT_TRUE(ReadSwapperPath(path, 2, messages));
    EXPECT_EQ(path, "C:\\\\SWAPPER.DAT"); // the stored value
    WriteConfig("REM nothing\r\n");
    EXPECT_FALSE(ReadSwapperPath(path, 1, messages));
    // The messages were not cleared in between, so this also shows that the two successful reads
    // raised no box.
    EXPECT_EQ(messages.Texts(),
              Lines{"Can't find the SWAPPATH statement in your CONFIG.SYS. Pleace "
                    "specify and try again."});
}

TEST_F(BootDrive, SettingNamesOncePerRun) {
    WriteConfig("SET PATH=C:\\OS2;C:\\MMOS2;\r\nLIBPATH=.;C:\\OS2\\DLL;\r\nSET TMP=C:\\TEMP\r\n"
                "SET COMSPEC=C:\\OS2\\CMD.EXE\r\nDEVICE=C:\\OS2\\BOOT\\TESTCFG.SYS\r\n"
                "REM C:\\A;C:\\B\r\n  set  dpath=c:\\x;\r\nSET LAST=C:\\NO_LF");
    auto first = ReadConfig("C:\\CONFIG.SYS", false, messages);
    ASSERT_TRUE(first);
    // Names come in file order and upper-cased, with blanks around SET ignored. COMSPEC, DEVICE,
    // the REM line and the unterminated LAST line give no entry.
    EXPECT_EQ(*first, (Lines{"PATH", "LIBPATH", "TMP", "DPATH"}));
    // A second unforced call returns no value; passing true reads the file again.
    EXPECT_FALSE(ReadConfig("C:\\CONFIG.SYS", false, messages));
    EXPECT_TRUE(ReadConfig("C:\\CONFIG.SYS", true, messages));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BootDrive, ComposedTextWithoutAConfigFile) {
    platform::ClearDrives();
    ASSERT_TRUE(platform::MapDrive('C', "/"));
    std::string text;
    {
        const auto variable =
            platform::testing::SetEnvironmentForScope("QOB_CONFIG_TEST", "/usr/bin:/bin");
        text = ComposeHostConfigSys();
    }
    EXPECT_EQ(text.rfind("LIBPATH=", 0), 0u);
    EXPECT_NE(text.find("\r\nSET QOB_CONFIG_TEST=C:\\usr\\bin;C:\\bin\r\n"), std::string::npos);
    // A missing file still yields a value, and no box is shown.
    EXPECT_TRUE(GetLipPath("C:\\NO_SUCH_CONFIG.SYS", messages).has_value());
    EXPECT_TRUE(messages.Texts().empty());
}

// Names match in any case, and the current directory is reported as spelt on disk, so TOOLS gives
// C:\tools. A bare name without drive or backslash is refused, and envMode selects the wording of
// that box.
TEST_F(BootDrive, ChangeToDirectory) {
    mkdir((root_ + "/tools").c_str(), 0755);
    struct Case {
        const char* text;
        bool envMode;
        bool ok;
        const char* current; // current directory of C: afterwards
        const char* box;
    } cases[] = {
        {"C:", false, true, "C:\\", nullptr},
        {"C:TOOLS", false, true, "C:\\tools", nullptr},
        {"\\TOOLS\\", false, true, "C:\\tools", nullptr},
        {"C:\\", false, true, "C:\\", nullptr},
        {"TOOLS", false, false, "C:\\",
         "You didn't specify a valid path \n.Path  \nTOOLS\n  not found."},
        {"", true, false, "C:\\",
         "You didn't specify a valid path in your CONFIG.SYS LIBPATH parameter!\n.Path  \n\n  not "
         "found."},
        {"C:\\MISSING\\", false, false, "C:\\",
         "Unable to change to directory C:\\MISSING ! Reason: Path not found."},
        {"Q:", false, false, "C:\\",
         "Unable to change to drive Q:\\ ! Reason: Unknown Error returned. Error Code is 15."},
    };
    for (const Case& c : cases) {
        // Each case starts from the root of C:, so a refused change must leave "C:\" behind.
        platform::ResetCurrentDirectories(3);
        messages.Clear();
        EXPECT_EQ(ChangeToDirectory(c.text, c.envMode, messages), c.ok) << c.text;
        std::string current;
        platform::QueryCurrentDirPath(3, current);
        EXPECT_EQ(current, c.current) << c.text;
        EXPECT_EQ(messages.Texts(), c.box ? Lines{c.box} : Lines{}) << c.text;
    }
    Lines added;
    // For "." the note goes to the callback as a line for the caller, and the result is false.
    EXPECT_FALSE(
        ChangeToDirectory(".", true, messages, [&](std::string_view l) { added.emplace_back(l); }));
    EXPECT_EQ(added, Lines{"  --->   Current directory not searched (path .;)"});
    EXPECT_EQ(ChangeFailureReason(99, "B:\\X"), "Drive is not ready.");
    EXPECT_EQ(ChangeFailureReason(206, "C:\\X"), "Filename is to long.");
    EXPECT_TRUE(SetDriveAndDirectory("c:\\tools\\", messages));
    std::string current;
    // Drive number 0 asks for the current drive, where the loop above named C: as 3.
    platform::QueryCurrentDirPath(0, current);
    EXPECT_EQ(current, "C:\\tools");
}

} // namespace
} // namespace qob

namespace qob {
namespace {

TEST_F(BootDrive, HelpFileProgramDirectoryAndFileHandles) {
    mkdir((root_ + "/help").c_str(), 0755);
    std::ofstream(root_ + "/help/QOB.HLP") << "x";
    // The file lies in C:\help while the current directory is still C:\, so nothing is found until
    // SetCurrentDir moves there.
    EXPECT_EQ(LocateHelpFile("QOB.HLP"), "");
    platform::SetCurrentDir("C:\\help");
    EXPECT_EQ(LocateHelpFile("qob.hlp"), "C:\\help\\QOB.HLP");
    platform::ClearDrives();
    // The program may lie outside the temporary tree, so C: has to cover the whole host for its
    // directory to have a C: name.
    ASSERT_TRUE(platform::MapDrive('C', "/"));
    std::string program = ProgramDirectory();
    EXPECT_EQ(program.rfind("C:\\", 0), 0u);
    EXPECT_EQ(program.back(), '\\');
    std::string locked = root_ + "/help/QOB.HLP";
    chmod(locked.c_str(), 0444);
    // root_ is a host path, so under the new mapping "C:" in front and backslashes for slashes
    // make it a full DOS name.
    std::string dosName = "C:" + locked;
    std::replace(dosName.begin(), dosName.end(), '/', '\\');
    EXPECT_TRUE(ClearAttributes(dosName));
    struct stat st {};
    stat(locked.c_str(), &st);
    // The mode bit is checked and not a trial write, which would succeed for root even on a
    // read-only file.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EnsureFileHandles(64, messages);
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
} // namespace qob
