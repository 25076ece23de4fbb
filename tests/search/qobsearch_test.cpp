// The command-line driver qobsearch over real trees: drives searched in the drive list's order
// whatever the order of the options, questions answered with each box's default button unless
// answers are given, and a drive letter mapped twice refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "search/support/walk_fixture.h"

namespace qob::testing {
namespace {

// Each test lays out a small tree on the host, maps its directories as drive letters and runs the
// built qobsearch binary as a child process, so nothing of the tool is linked in. The shared
// runner quotes the arguments, catches standard output through a pipe and standard error through a
// file, and hands back both with the exit status. The tests then compare these, and where files
// may change also what is on disk. Directories have to be made before files are written into them.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Tool() {
    return std::string(QOB_BINARY_DIR) + "/bin/qobsearch";
}

// A file that can't be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Qobsearch : public WalkFixture {
protected:
    // The base set-up runs first because the tree must exist in either case. A skip raised here
    // keeps the test's body from running, so a build without the tool reports skipped tests, not
    // failed ones.
    void SetUp() override {
        WalkFixture::SetUp();
        if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "qobsearch is not built";
    }

    // Runs qobsearch with the arguments (each one quoted) in the tree's root.
    ToolRun Qob(const std::vector<std::string>& args) {
        std::string command = Tool();
        for (const std::string& a : args)
            command += " '" + a + "'";
        // popen delivers one stream only, so standard error takes the way through a file. The
        // tests map subdirectories of the root as drives, which keeps this file out of the
        // searched trees.
        const std::string errFile = Host("stderr.txt");
        command += " 2>'" + errFile + "'";
        ToolRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        // The status is still -1 here, a value no test accepts.
        if (!pipe) return run;
        char buffer[4096];
        size_t n;
        // Everything is read before pclose, which closes the pipe and would cut off the rest of
        // the output.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not the exit code, so the code has to be extracted from
        // it. Any end other than a normal exit becomes -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // pclose has waited for the command, so the file is complete by now.
        run.err = ReadAll(errFile);
        std::filesystem::remove(errFile);
        return run;
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool starts. An existing file is truncated, which lets a loop reset its files.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(Host(relative), std::ios::binary) << text;
    }

    // The output without the run-time lines.
    static std::string WithoutRuntime(const std::string& out) {
        // "a\nRuntime 3\nb" becomes "a\nb\n": a last line without a newline gains one, which does
        // no harm as both sides of a comparison pass through here.
        std::string kept;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(start, end - start);
            if (!line.starts_with("Runtime")) kept += line + "\n";
            start = end + 1;
        }
        return kept;
    }
};

TEST_F(Qobsearch, DrivesAreSearchedInListOrderWhateverTheOrderOfTheOptions) {
    MakeFile("d/one.txt", 3);
    MakeFile("e/two.txt", 3);
    const std::string d = "D=" + Host("d"), e = "E=" + Host("e");
    const ToolRun given = Qob({"--drive", e, "--drive", d, "--verbose"});
    const ToolRun sorted = Qob({"--drive", d, "--drive", e, "--verbose"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(WithoutRuntime(given.out), WithoutRuntime(sorted.out));
    const size_t first = given.out.find("found on Drive  D:");
    const size_t second = given.out.find("found on Drive  E:");
    // A text not found gives npos, the largest size_t, so a missing second heading would pass the
    // comparison below unless both are asserted first.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(given.out.find("D:\\one.txt"), given.out.find("E:\\two.txt"));
}

TEST_F(Qobsearch, ADriveMappedTwiceIsAUsageError) {
    MakeDir("d");
    MakeDir("e");
    // The letters differ in case and the directories differ too, so the clash can only come from
    // treating D and d as the same drive.
    const ToolRun run = Qob({"--drive", "D=" + Host("d"), "--drive", "d=" + Host("e")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(run.err.starts_with("qobsearch: --drive D: the drive is mapped twice\nusage: "))
        << run.err;
}

TEST_F(Qobsearch, QuestionsGetTheBoxDefaultUnlessAnswersAreGiven) {
    // With one content search at a time the question for the root's file comes first.
    struct Case {
        // Given in the order of the questions: the go-ahead, then top.txt, then below.txt. With
        // ok, yes, no the first file is changed and the second is kept.
        std::vector<std::string> answers;
        const char* top;
        const char* below;
    } cases[] = {
        {{}, "old", "old"}, // the go-ahead's default is Cancel
        {{"--answer", "ok"}, "new", "new"},
        {{"--answer", "ok", "--answer", "no"}, "old", "old"},
        {{"--answer", "ok", "--answer", "yes", "--answer", "no"}, "new", "old"},
        {{"--answer", "cancel"}, "old", "old"},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const std::string& a : c.answers)
            names += a + " ";
        SCOPED_TRACE(names);
        MakeDir("t/sub");
        // Both files are written anew for each case, since an earlier one may have left "new" in
        // them, where the search for "old" finds nothing.
        Write("t/top.txt", "old");
        Write("t/sub/below.txt", "old");
        std::vector<std::string> args{"--drive", "C=" + Host("t"), "--threads", "1", "--string",
                                      "old",     "--replace",      "new"};
        args.insert(args.end(), c.answers.begin(), c.answers.end());
        const ToolRun run = Qob(args);
        // A cancelled replacement also ends with status 0; the file contents alone tell the cases
        // apart.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadAll(Host("t/top.txt")), c.top);
        EXPECT_EQ(ReadAll(Host("t/sub/below.txt")), c.below);
        EXPECT_TRUE(run.err.starts_with("BOX: You are about REPLACING text")) << run.err;
    }
}

TEST_F(Qobsearch, FoundFileToolsThatExcludeEachOtherAreUsageErrors) {
    MakeDir("d");
    const std::string drive = "D=" + Host("d");
    // Three kinds of error are covered: tools that can't be combined, options without the tool
    // they belong to, and bad values, with 100001 lying just above the limit.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--dups", "name", "--extremes", "largest"}, "--dups and --extremes exclude each other"},
        {{"--dups", "size", "--string", "x"}, "--dups and --string exclude each other"},
        {{"--extremes", "oldest", "--string", "x"}, "--extremes and --string exclude each other"},
        {{"--count", "5"}, "--count belongs to --extremes"},
        {{"--mark-paths", "PATH"}, "--mark-paths belongs to --dups"},
        {{"--dups", "all"}, "--dups name|size|contents"},
        {{"--extremes", "largest", "--count", "100001"}, "--count needs a number 0 to 100000"},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(error);
        std::vector<std::string> all{"--drive", drive};
        all.insert(all.end(), args.begin(), args.end());
        const ToolRun run = Qob(all);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_TRUE(run.err.starts_with("qobsearch: " + std::string(error) + "\nusage: "))
            << run.err;
    }
}

TEST_F(Qobsearch, DuplicatesAskFirstAndTheResultsFileAfterTheRun) {
    MakeDir("c/a");
    MakeDir("c/b");
    Write("c/a/x.txt", "same");
    Write("c/b/x.txt", "same");
    Write("c/RESULTS.TXT", "old");
    const std::string drive = "C=" + Host("c");
    // Cancel walks nothing; the results file is not replaced after No.
    ToolRun run = Qob({"--drive", drive, "--dups", "contents", "--write-results", "C:\\RESULTS.TXT",
                       "--answer", "cancel", "--answer", "no"});
    // "cancel" answers the question about duplicates and "no" the one about overwriting, which is
    // still asked after a cancelled search. Unlike a cancelled replacement, this run ends with
    // status 1.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out.find("Identical"), std::string::npos) << run.out;
    EXPECT_TRUE(run.err.starts_with("BOX: You are searching for duplicate files now.")) << run.err;
    EXPECT_NE(run.err.find("BOX: File already exists. Overrwrite?"), std::string::npos);
    EXPECT_EQ(ReadAll(Host("c/RESULTS.TXT")), "old");

    run = Qob({"--drive", drive, "--dups", "contents", "--write-results", "C:\\RESULTS.TXT",
               "--answer", "ok", "--answer", "yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The size 4 is the length of "same". RESULTS.TXT still holds "old" from the first run and so
    // joins no group.
    const std::string groups =
        "  Identical (contents): [ 1]                          x.txt Size: 4\n"
        "C:\\a\\x.txt\nC:\\b\\x.txt\n";
    EXPECT_NE(run.out.find(groups), std::string::npos) << run.out;
    // Boxes go to standard error, so the results file can equal standard output byte for byte.
    EXPECT_EQ(ReadAll(Host("c/RESULTS.TXT")), run.out);
    EXPECT_NE(run.err.find("BOX: Search results are written to file C:\\RESULTS.TXT."),
              std::string::npos);
}

} // namespace
} // namespace qob::testing
