// The qobini tool over a real profile file: listing, changing, and refusing bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "shell/profile.h"
#include "shell/support/temp_dir.h"

namespace qob {
namespace {

// The result of one run: the exit code, or -1 if the tool could not be started or did not exit
// normally, and what it wrote to standard output.
struct ToolRun {
    int status;
    std::string out;
};

std::string Tool() {
    return std::string(QOB_BINARY_DIR) + "/bin/qobini";
}

// The command goes through the shell, so callers must quote paths and values themselves. Error
// messages are discarded, which keeps the compared output to the listing alone.
ToolRun Qobini(const std::string& args) {
    std::string command = Tool() + " " + args + " 2>/dev/null";
    ToolRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    // Reading until nothing is left comes before pclose, so that the tool can finish writing and
    // the output is complete.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code; the code can be taken from it only after a
    // normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Qobini, ListsAndChangesAProfile) {
    if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "qobini is not built";
    test::TempDir dir;
    std::string ini = "'" + dir.File("QOB.INI") + "'";
    // The steps build on each other in one file, and the first also creates it. Exit code 0 means
    // done, 1 that there was nothing to delete, as with the second delete of E, and 2 that the
    // input was refused: an odd number of hex digits, letters that are not hex, or an unknown
    // command.
    struct Step {
        std::string args;
        int status;
    } steps[] = {
        {"set QOB.0 DosPattern '*.TXT'", 0}, {"setdata QOB.0 BubbleHelp '01 00'", 0},
        {"setdata QOB.0 Empty ''", 0},       {"set QOB.Drives D /mnt/data", 0},
        {"set QOB.Drives E /srv", 0},        {"delete QOB.Drives E", 0},
        {"delete QOB.Drives E", 1},          {"setdata QOB.0 Bad 123", 2},
        {"setdata QOB.0 Bad 'zz'", 2},       {"frobnicate QOB.0", 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args);
        EXPECT_EQ(Qobini(ini + " " + s.args).status, s.status);
    }
    ToolRun list = Qobini(ini);
    EXPECT_EQ(list.status, 0);
    // Applications and keys are listed in the order they were written. An empty value still counts
    // as a key, and the refused steps left no key named Bad.
    EXPECT_EQ(list.out, "[QOB.0]\n"
                        "DosPattern = \"*.TXT\"\n"
                        "BubbleHelp = <2 bytes> 0100\n"
                        "Empty = <0 bytes>\n"
                        "[QOB.Drives]\n"
                        "D = \"/mnt/data\"\n");
    // What qobini wrote is what the program reads.
    auto profile = Profile::Open(dir.File("QOB.INI"));
    EXPECT_EQ(*profile->Query("QOB.0", "BubbleHelp"), (ProfileBytes{1, 0}));

    // Without a key, delete removes the whole application.
    EXPECT_EQ(Qobini(ini + " delete QOB.0").status, 0);
    EXPECT_EQ(Qobini(ini).out, "[QOB.Drives]\nD = \"/mnt/data\"\n");
    EXPECT_EQ(Qobini("'" + dir.File("missing.ini") + "'").status, 1);
}

TEST(Qobini, ListingADamagedFileShowsWhatCanBeReadAndChangesNothing) {
    if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "qobini is not built";
    test::TempDir dir;
    std::string path = dir.File("QOB.INI");
    // The temporary profile is gone at the end of this statement, so the file is complete when its
    // bytes are read next.
    Profile::Open(path)->WriteText("QOB.0", "SearchText", "abc");
    auto bytes = test::ReadBytes(path);
    bytes[8] = 0xFF; // the header claims more bytes than there are
    test::WriteBytes(path, bytes);
    ToolRun list = Qobini("'" + path + "'");
    // The exit code reports the damage even though the readable part is listed.
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "[QOB.0]\nSearchText = \"abc\"\n");
    // Profile::Open would repair this file and keep a copy; listing must do neither, so the bytes
    // and the directory stay the same.
    EXPECT_EQ(test::ReadBytes(path), bytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"QOB.INI"});
}

} // namespace
} // namespace qob
