// qobsearch running the directory tools instead of a search: the report and its counters, the
// deleter only on drives mapped on the command line, a stop after a number of lines, and the
// options that do not fit together.
#include "tools/support/dir_tool_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qob {
namespace {

// Runs the built command-line program as a child process and checks its exit status, standard
// output and standard error separately. Each test starts from a fresh tree with the files t/a/f (5
// bytes) and t/g (2 bytes) and the empty directory t/b, and --drive arguments present that tree to
// the program as drive C. The counts and byte totals the tests expect follow from this tree, so a
// change in SetUp changes them too.
struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Program() {
    return std::string(QOB_BINARY_DIR) + "/bin/qobsearch";
}

class QobsearchDirTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(Program())) GTEST_SKIP() << "qobsearch is not built";
        tree.Dir("t");
        tree.Dir("t/a");
        tree.File("t/a/f", "12345");
        tree.Dir("t/b");
        tree.File("t/g", "xy");
    }

    // Single quotes keep the shell from touching backslashes in DOS paths; an argument must not
    // hold a single quote itself. The status stays -1 if the program can't be started through
    // popen or is ended by a signal.
    Output Run(const std::vector<std::string>& args) {
        std::string command = Program();
        for (const std::string& a : args)
            command += " '" + a + "'";
        // The pipe carries standard output alone, so standard error goes to a file. It lies beside
        // t, not in it, and so stays out of the counts.
        const std::string errors = tree.Host("stderr.txt");
        command += " 2>'" + errors + "'";
        Output run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors, std::ios::binary);
        run.err.assign(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove(errors);
        return run;
    }

    std::string Drive() { return "C=" + tree.Host(""); }

    testing::ToolTree tree;
};

TEST_F(QobsearchDirTools, ReportWithItsCounters) {
    const Output run = Run({"--drive", Drive(), "--dir-report", "C:\\t", "--status"});
    EXPECT_EQ(run.status, 0);
    // 5 + 2 bytes make the 7; the two directories are a and b, as t itself is not counted.
    EXPECT_NE(run.out.find("\nTotal        2 Files having               7 Bytes.\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("\nTotal Dirs within C:\\t:        2\n"), std::string::npos);
    EXPECT_EQ(run.err, "STATUS: Files: 2\nSTATUS: Dirs : 2\n");
    const Output empty = Run({"--drive", Drive(), "--dir-report", "C:\\t", "--empty-only"});
    EXPECT_NE(empty.out.find("\nC:\\t\\b\nE M P T Y  Directory!\n"), std::string::npos);
}

TEST_F(QobsearchDirTools, DeleterOnlyOnAMappedDrive) {
    const Output refused = Run({"--delete-tree", "C:\\t"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--delete-tree works only on a drive mapped with --drive"),
              std::string::npos);
    EXPECT_TRUE(tree.Exists("t/a/f"));

    const Output cancelled =
        Run({"--drive", Drive(), "--delete-tree", "C:\\t", "--answer", "cancel"});
    EXPECT_EQ(cancelled.status, 0);
    EXPECT_TRUE(tree.Exists("t/a/f"));

    // This run has to come last, because the two before it check that the tree is still there. It
    // counts 3 directories where the report gives 2: a, b and t itself.
    const Output run = Run({"--drive", Drive(), "--delete-tree", "C:\\t", "--status"});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(tree.Exists("t"));
    EXPECT_NE(run.out.find("Total deleted files:               2\n"), std::string::npos);
    EXPECT_NE(run.err.find("STATUS: Del. Files: 2\nSTATUS: Del. Dirs : 3\n"), std::string::npos);
}

TEST_F(QobsearchDirTools, StopAfterLinesAndOptionsThatDoNotFit) {
    // The limit cuts the listing before its totals, yet the exit status is still 0.
    const Output stopped =
        Run({"--drive", Drive(), "--dir-report", "C:\\t", "--stop-after-lines", "8"});
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.out.find("Total"), std::string::npos);
    EXPECT_NE(stopped.out.find("    C:\\t\n"), std::string::npos);

    EXPECT_EQ(Run({"--drive", Drive(), "--empty-only"}).status, 2);
    EXPECT_EQ(Run({"--dir-report", "C:\\t", "--delete-tree", "C:\\t"}).status, 2);
    EXPECT_EQ(Run({"--stop-after-lines", "0"}).status, 2);
    // A well-formed command that fails while running gives 1, unlike the 2 for options that are
    // refused.
    const Output missing = Run({"--drive", Drive(), "--dir-report", "C:\\none"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("BOX: Unable to change to directory C:\\none ! Reason: Path "
                               "not found."),
              std::string::npos);
}

} // namespace
} // namespace qob
