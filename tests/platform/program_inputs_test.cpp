// Program inputs to arguments, DOS environment values to host ones, the session request's bytes
// and the terminal's command line.
#include "platform/process_start.h"
#include "platform/program_inputs.h"
#include "platform/scoped_seam.h"
#include "platform/session_request.h"
#include "platform/support/temp_tree.h"
#include "platform/terminal_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {
namespace {

using Words = std::vector<std::string>;

// Checks the text that crosses the program's borders against exact results: typed inputs split
// into words, DOS paths and values turned into host ones, a session request encoded and decoded,
// and the command line that opens a terminal. Where a test needs real files it builds them in a
// TempTree. The drive table and the command processor path are process-wide, so the tests change
// them through MapAsDrive and InstallSeam, which put the old state back at the end of the scope.
TEST(ProgramInputs, SplitAtBlanksWithQuotesGroupingAndNothingExpanded) {
    // Double quotes group and then vanish without ending a word, so x"a b"y is the single word "xa
    // by". An empty pair still yields an empty word, and an unclosed quote runs to the end of the
    // text. Single quotes, $, backquotes and * are ordinary characters.
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b  c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\" z", {"", "z"}},
        {"\"open to the end", {"open to the end"}},
        {"$HOME `id` $(id) *.c ;", {"$HOME", "`id`", "$(id)", "*.c", ";"}},
        {"'57'", {"'57'"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitInputWords(c.text), c.words) << c.text;
}

TEST(ProgramInputs, DosPathsBecomeHostPaths) {
    testing::TempTree tree;
    tree.MakeDir("Sub");
    tree.WriteFile("Sub/File.txt", "x");
    tree.MapAsDrive('D');
    const std::string root = tree.Root();
    // The inputs spell the names in another case than the disk does, so a match shows that
    // existing parts take their spelling from the disk. "new file" does not exist and keeps its
    // name as typed, below the real Sub. The relative word only has its backslash turned, and the
    // switches pass unchanged.
    EXPECT_EQ(SplitProgramInputs("-v D:\\SUB\\FILE.TXT \"D:\\sub\\new file\" rel\\x /K"),
              (Words{"-v", root + "/Sub/File.txt", root + "/Sub/new file", "rel/x", "/K"}));
    // A path without a drive letter starts at the root of the current drive, which MapAsDrive has
    // made D.
    EXPECT_EQ(DosWordToHost("\\sub"), root + "/Sub");
    EXPECT_EQ(DosWordToHost("Q:\\x"), "Q:\\x"); // no such drive
    EXPECT_EQ(DosWordToHost("http://host/x"), "http://host/x");

    // The separator changes only in values that hold a drive path: "a;b" keeps its semicolon,
    // while ";D:\;.;" becomes the root, a colon and a dot. Empty entries at either end are
    // dropped.
    const struct {
        const char* dos;
        std::string host;
    } values[] = {
        {"plain value", "plain value"},
        {"a;b", "a;b"},
        {"D:\\SUB;D:\\sub\\bin;", root + "/Sub:" + root + "/Sub/bin"},
        {";D:\\;.;", root + ":."},
        {"D:\\", root},
    };
    for (const auto& v : values)
        EXPECT_EQ(DosValueToHost(v.dos), v.host) << v.dos;
}

TEST(SessionRequest, RoundTripAndDamagedBytes) {
    SessionRequest request;
    request.commandProcessor = true;
    request.program = "/usr/bin/qobcmd";
    // An escape character, an empty string, a line break and text that looks like a length field
    // would each upset a decoder that searched for separators instead of counting bytes.
    request.arguments = {"/Kecho \033[1;32m & echo x", "", "line\nbreak", "len=3:abc"};
    request.hold = true;
    request.driveRoots.assign(26, {});
    request.driveRoots[2] = "/";
    request.driveRoots[3] = "/mnt/d i";
    const std::string bytes = EncodeSessionRequest(request);
    const std::optional<SessionRequest> back = DecodeSessionRequest(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->commandProcessor);
    EXPECT_EQ(back->program, request.program);
    EXPECT_EQ(back->arguments, request.arguments);
    EXPECT_TRUE(back->hold);
    EXPECT_EQ(back->driveRoots, request.driveRoots);

    EXPECT_FALSE(DecodeSessionRequest(""));
    EXPECT_FALSE(DecodeSessionRequest(bytes.substr(0, bytes.size() - 3))); // cut short
    EXPECT_FALSE(DecodeSessionRequest(bytes + "arg=1:x\n"));               // after the end
    std::string wrongLength = bytes;
    // Both strings are ten characters long, so the total size stays the same and only the stated
    // length is wrong: the path has 15 bytes, not 99.
    wrongLength.replace(wrongLength.find("program=15"), 10, "program=99");
    EXPECT_FALSE(DecodeSessionRequest(wrongLength));
}

// A command processor replaced for a while and put back is the program's own again, also when
// none had been looked for before it was replaced.
TEST(CommandProcessor, PutBackAfterAReplacementIsTheOneFound) {
    {
        const auto guard = InstallSeam(SetCommandProcessorPath, std::string("/nowhere/qobcmd"));
        EXPECT_EQ(CommandProcessorPath(), "/nowhere/qobcmd");
    }
    // The guard has already run here, so this must be the path of a real executable and not the
    // replacement.
    const std::string found = CommandProcessorPath();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(access(found.c_str(), X_OK), 0) << found;
}

TEST(TerminalSession, ConfiguredTerminalThenFixedWordsAfterE) {
    testing::TempTree tree;
    tree.WriteFile("term", "#!/bin/sh\n");
    chmod(tree.Path("term").c_str(), 0755);
    tree.WriteFile("qobcmd", "#!/bin/sh\n");
    chmod(tree.Path("qobcmd").c_str(), 0755);
    const auto guard = InstallSeam(SetCommandProcessorPath, tree.Path("qobcmd"));
    // The configured text is split into words, but the second argument stays one word after -T,
    // semicolon included. The command processor and its switch follow -e, so they come last.
    EXPECT_EQ(TerminalCommandLine(tree.Path("term") + " -fa Mono", "CMD.EXE / A.CMD ; rm x"),
              (Words{tree.Path("term"), "-fa", "Mono", "-T", "CMD.EXE / A.CMD ; rm x", "-e",
                     tree.Path("qobcmd"), "--session"}));
    // A missing configured terminal falls back to the host's (when it has one).
    const std::optional<Words> fallback = TerminalCommandLine(tree.Path("missing"), "");
    // A host with neither terminal gives no command line, and that is accepted.
    if (fallback) {
        EXPECT_TRUE(fallback->front() == "x-terminal-emulator" || fallback->front() == "xterm");
        EXPECT_EQ(fallback->at(1), "-e");
    }
    // A command processor path a shell would split is left to PATH.
    tree.MakeDir("a dir");
    tree.WriteFile("a dir/qobcmd", "#!/bin/sh\n");
    chmod(tree.Path("a dir/qobcmd").c_str(), 0755);
    // This call bypasses InstallSeam, yet the guard above still puts back the path from before the
    // test. The words are then term, -T, t, -e and the processor, which is why index 4 is checked.
    SetCommandProcessorPath(tree.Path("a dir/qobcmd"));
    EXPECT_EQ(TerminalCommandLine(tree.Path("term"), "t")->at(4), "qobcmd");
}

} // namespace
} // namespace qob::platform
