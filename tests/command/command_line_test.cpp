// How the command processor reads commands and what the host's shell gets of them.
#include "command/command_line.h"
#include "command/command_processor.h"
#include "command/support/command_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace qob {
namespace {

TEST(CommandLine, CommandsEndAtAmpersandsOutsideQuotes) {
    const std::string line = "echo a & copy \"x&y\" z 2>&1 & b";
    // The index returned is that of the ampersand itself, so the next command starts one further
    // on: here the first ends at 7 and the second is read from 8.
    const std::size_t first = CommandEnd(line, 0);
    EXPECT_EQ(line.substr(0, first), "echo a ");
    // Two ampersands must be passed over on this stretch, the one between quotes and the one that
    // belongs to the redirection 2>&1. Ending at either would cut the copy command in two.
    const std::size_t second = CommandEnd(line, first + 1);
    EXPECT_EQ(line.substr(first + 1, second - first - 1), " copy \"x&y\" z 2>&1 ");
    EXPECT_EQ(CommandEnd(line, second + 1), line.size());
}

TEST(CommandLine, OperandsForTheShell) {
    test::CommandTree tree;
    // The folder is Src on disk while the words below say SRC, src and Src: a part that exists
    // takes the host's spelling, a part that does not exist keeps the typed one.
    tree.MakeDir("Src");
    const std::string root = tree.Root();
    const struct {
        const char* word;
        std::string shell;
    } cases[] = {
        // Quoted operands and path words are host paths, shell-quoted: nothing in them acts.
        {"\"C:\\SRC\\a b.txt\"", "'" + root + "/Src/a b.txt'"},
        {"\"C:\\src\\$(touch x);`id`\"", "'" + root + "/Src/$(touch x);`id`'"},
        {"\"C:\\src\\it's\"", "'" + root + "/Src/it'\\''s'"},
        {"C:\\Src\\a;rm", "'" + root + "/Src/a;rm'"},
        {"\"-rf\"", "'./-rf'"},
        {"\"sub\\-x\"", "'sub/-x'"},
        {"\"hello world\"", "'hello world'"},
        {"\"\"", "''"},
        {"Q:\\x", "'Q:\\x'"}, // a drive that is not there
        // Redirections stay; their targets are converted like any operand.
        {">C:\\out.txt", ">'" + root + "/out.txt'"},
        {">>\"C:\\o u\"", ">>'" + root + "/o u'"},
        {"2>C:\\err", "2>'" + root + "/err'"},
        {">", ">"},
        // The user's own words pass as written.
        {"-l", "-l"},
        {"*.txt", "*.txt"},
        {"$HOME", "$HOME"},
        {"|", "|"},
        {"lpt1:", "lpt1:"},
    };
    for (const auto& c : cases) {
        const std::vector<CommandWord> words = SplitCommandWords(c.word);
        ASSERT_EQ(words.size(), 1u) << c.word;
        EXPECT_EQ(ShellOperand(words[0]), c.shell) << c.word;
    }
    // DirectArguments adds no shell quotes. The command word CP is dropped, the path is converted,
    // and the unquoted blank in $(touch x).txt still splits it in two.
    const std::vector<CommandWord> rexxWords = SplitCommandWords("CP C:\\Src\\a $(touch x).txt -n");
    EXPECT_EQ(DirectArguments(rexxWords),
              (std::vector<std::string>{root + "/Src/a", "$(touch", "x).txt", "-n"}));
}

TEST(CommandLine, CommandWordsAreFoundInPathIgnoringCase) {
    test::CommandTree tree;
    tree.MakeDir("bin");
    tree.WriteFile("bin/mytool", "#!/bin/sh\n", true);
    tree.WriteFile("bin/LIB.CMD", "echo x\n");
    tree.WriteFile("Local.cmd", "echo y\n");
    // The value is copied into a string because the pointer from getenv may not outlive the setenv
    // below.
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (tree.Path("bin") + ":" + oldPath).c_str(), 1);
    // PATH belongs to the whole process, so the destructor puts it back on each way out of the
    // test.
    struct RestorePath {
        std::string value;
        ~RestorePath() { setenv("PATH", value.c_str(), 1); }
    } restore{oldPath};

    using Kind = CommandTarget::Kind;
    // A program found only by ignoring case gets its quoted host path as shellWord, because the
    // host's shell would not find MYTOOL. A bare name in its exact case, a bare batch name and an
    // unknown word stay as typed; a word with a path becomes the quoted host path.
    const struct {
        const char* word;
        Kind kind;
        std::string hostPath;
        std::string shellWord;
    } cases[] = {
        {"mytool", Kind::Program, tree.Path("bin/mytool"), "mytool"},
        {"MYTOOL", Kind::Program, tree.Path("bin/mytool"), "'" + tree.Path("bin/mytool") + "'"},
        {"lib.cmd", Kind::Batch, tree.Path("bin/LIB.CMD"), "lib.cmd"},
        {"LOCAL.CMD", Kind::Batch, tree.Path("Local.cmd"), "LOCAL.CMD"},
        {"\"C:\\local.cmd\"", Kind::Batch, tree.Path("Local.cmd"),
         "'" + tree.Path("Local.cmd") + "'"},
        {"C:\\BIN\\MYTOOL", Kind::Program, tree.Path("bin/mytool"),
         "'" + tree.Path("bin/mytool") + "'"},
        {"nosuchcommand", Kind::Unknown, "", "nosuchcommand"},
    };
    for (const auto& c : cases) {
        const CommandTarget target = ResolveCommandWord(SplitCommandWords(c.word)[0]);
        EXPECT_EQ(target.kind, c.kind) << c.word;
        EXPECT_EQ(target.hostPath, c.hostPath) << c.word;
        EXPECT_EQ(target.shellWord, c.shellWord) << c.word;
    }
}

TEST(CommandLine, CommandFileLinesExpandArgumentsAndVariables) {
    // A name between two percent signs is replaced from the process environment, by nothing if it
    // is unset; a % with no partner stays.
    setenv("QOB_TEST_VALUE", "v", 1);
    struct Unset {
        ~Unset() { unsetenv("QOB_TEST_VALUE"); }
    } unset;
    // The quotes belong to the second argument, and %2 puts them back unchanged. %3, beyond the
    // last argument, becomes nothing while the blank before it stays.
    const std::vector<std::string> args = {"one", "\"t w o\""};
    const struct {
        const char* line;
        const char* expanded;
    } cases[] = {
        {"echo %0 %1 %2 %3", "echo C:\\A.CMD one \"t w o\" "},
        {"100%% done", "100% done"},
        {"x%QOB_TEST_VALUE%y", "xvy"},
        {"x%QOB_NOT_SET%y", "xy"},
        {"lone % sign", "lone % sign"},
        {"ends with %", "ends with %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandProcessor::ExpandBatchLine(c.line, "C:\\A.CMD", args), c.expanded);
}

} // namespace
} // namespace qob
