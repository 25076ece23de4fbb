// qobsearch's program starts in dry runs: what each kind of start would run, the fallbacks in
// order when attempts fail, the two dialogs answered from the command line, and names that
// cannot be passed refused. Nothing is started: the helper programs on PATH are stubs.
#include "command/support/command_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qob {
namespace {

std::string Tool() {
    return std::string(QOB_BINARY_DIR) + "/bin/qobsearch";
}

// Inside single quotes the shell takes each character as it is except the single quote itself, so
// each of those closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The search resumes after the inserted text, so a replacement that holds the searched text is not
// replaced again and the loop ends. The searched text must not be empty, as find would match it at
// every position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

struct ToolRun {
    // Stays -1 when the pipe cannot be opened, and is set to -1 when the program ends by a signal,
    // so neither passes for an exit code.
    int status = -1;
    std::string out;
    std::string err;
};

// A DOS program (MZ only) and a Windows one (MZ with a PE header).
std::string Executable(bool windows) {
    // The length leaves just enough room for a four-byte signature at 0x80; the bytes not set
    // below are zero.
    std::string exe(0x84, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    if (windows) {
        // In the MZ header the field at 0x3c holds the offset of the PE header. Only its low byte
        // has to be set for 0x80, the bytes after it being zero already.
        exe[0x3c] = static_cast<char>(0x80);
        // The length is given because a string built from the literal alone would stop at the
        // first zero byte and hold just PE.
        exe.replace(0x80, 4, std::string("PE\0\0", 4));
    }
    return exe;
}

class LaunchDriver : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also leaves out the test body, so a build without the tool reports
        // skipped tests rather than failures.
        if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "qobsearch is not built";
        tree.MakeDir("bin");
        tree.MakeDir("tools");
        // The stubs make the program paths predictable: a dry run names ROOT/bin/wine whether or
        // not the host has wine of its own.
        for (const char* stub : {"bin/wine", "bin/xdg-open", "bin/dosbox"})
            tree.WriteFile(stub, "#!/bin/sh\nexit 0\n", true);
        tree.WriteFile("tools/run.sh", "#!/bin/sh\necho run\n", true);
        tree.WriteFile("tools/old.exe", Executable(false));
        tree.WriteFile("tools/win.exe", Executable(true));
    }

    // Runs qobsearch with C: mapped to the tree, the stubs first on PATH and no editor set.
    ToolRun Run(const std::vector<std::string>& args) {
        // popen hands this line to the shell, so $PATH is left in double quotes for it to expand,
        // while the test's arguments are single-quoted and arrive as written.
        std::string command = "env -u VISUAL -u EDITOR PATH=" + ShellQuoted(tree.Path("bin")) +
                              ":\"$PATH\" " + Tool() + " --drive C=" + ShellQuoted(tree.Root());
        for (const std::string& a : args)
            command += " " + ShellQuoted(a);
        // popen gives back standard output only. Sending standard error to a file lets the dialogs
        // and boxes be compared apart from the printed starts.
        const std::string errFile = tree.Path("stderr.txt");
        command += " 2>" + ShellQuoted(errFile);
        ToolRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read after pclose, which waits for the program, so the error text is complete.
        std::ifstream in(errFile, std::ios::binary);
        run.err.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }

    // An expected text with ROOT standing for the tree and BIN for the build's programs.
    std::string Expanded(std::string text) const {
        // The match heeds case: ROOT/bin/wine gets the tree's own bin folder, BIN/qobcmd the one
        // of the build.
        ReplaceAll(text, "ROOT", tree.Root());
        ReplaceAll(text, "BIN", std::string(QOB_BINARY_DIR) + "/bin");
        return text;
    }

    test::CommandTree tree;
};

TEST_F(LaunchDriver, DryRunsPrintEveryAttemptInOrder) {
    // The printed starts show an escape byte as the four characters \033, hence the doubled
    // backslashes.
    const std::string reminder =
        " & echo \\033[1;31mType EXIT to return to QOB V7.4! \\033[10;13 \\033[1;0m";
    // The session attempt and the application attempt of the same program, which differ in the
    // session number alone, 2 against 0.
    const std::string script = "type: 2 session 2\ntitle: \nprogram: ROOT/tools/run.sh\n"
                               "cwd: C:\\tools\nterminal: yes\nhold: yes\n";
    const std::string scriptApp = "type: 2 session 0\ntitle: \nprogram: ROOT/tools/run.sh\n"
                                  "cwd: C:\\tools\nterminal: yes\nhold: yes\n";
    // The desktop attempt runs xdg-open with the script's path as its one argument, and has no
    // directory, terminal or hold.
    const std::string desktop = "start: desktop\ntype: 0 session 0\ntitle: \n"
                                "program: ROOT/bin/xdg-open\narg: ROOT/tools/run.sh\ncwd: \n"
                                "terminal: no\nhold: no\n";
    // --fail N makes the first N attempts fail. With 2, session and app fail and the desktop start
    // gives result 1; with 3 the desktop fails too, dialog 113 is asked, and with --exe-type 15003
    // a fourth attempt gives result 0. A dialog with no answer on the command line counts as
    // cancelled.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        std::string err; // the dialogs asked and the boxes shown
    } cases[] = {
        {"a found program with arguments, environment and directory from dialog 107",
         {"--dry-run", "--start", "C:\\tools\\run.sh", "--mode", "1", "--starter", "ok", "--args",
          "a \"b c\" C:\\tools", "--env", "FOO=1", "--workdir", "C:\\bin"},
         "start: session\ntype: 2 session 2\ntitle: run.sh / a \"b c\" C:\\tools\n"
         "program: ROOT/tools/run.sh\narg: a\narg: b c\narg: ROOT/tools\ncwd: C:\\bin\n"
         "env: FOO=1\nterminal: yes\nhold: yes\nresult: 0\n",
         "DIALOG: 107 C:\\tools\\run.sh\n"},
        {"Cancel in dialog 107 starts nothing",
         {"--dry-run", "--start", "C:\\tools\\run.sh", "--mode", "1"},
         "result: 0\n",
         "DIALOG: 107 C:\\tools\\run.sh\n"
         "BOX: You selected cancel. Programm C:\\tools\\run.sh will not be started.\n"},
        {"a Windows program runs in wine, without dialog 107",
         {"--dry-run", "--start", "C:\\tools\\win.exe", "--mode", "1"},
         "start: wine\ntype: 4096 session 0\ntitle: WINOS2.COM / win.exe\n"
         "program: ROOT/bin/wine\narg: ROOT/tools/win.exe\ncwd: C:\\tools\nterminal: no\n"
         "hold: no\nresult: 0\n",
         ""},
        {"a DOS program runs in dosbox",
         {"--dry-run", "--start", "C:\\tools\\old.exe", "--mode", "0"},
         "start: session\ntype: 32 session 7\ntitle: \nprogram: ROOT/bin/dosbox\n"
         "arg: ROOT/tools/old.exe\ncwd: C:\\tools\nterminal: no\nhold: yes\nresult: 0\n",
         ""},
        {"a command file runs in the command processor with the /K text",
         {"--dry-run", "--run-batch", "C:\\tools\\x.cmd"},
         "start: session\ntype: 2 session 2\ntitle: CMD.EXE / x.cmd \nprogram: BIN/qobcmd\n"
         "arg: /Kecho \\033[1;32m & echo \"C:\\tools\\x.cmd\" \\033[1;0m & \"C:\\tools\\x.cmd\"" +
             reminder + "\ncwd: C:\\\nterminal: yes\nhold: yes\nresult: 0\n",
         ""},
        {"the editor on a found file: its words, then the line and the text put in",
         {"--dry-run", "--edit-found", "C:\\tools\\run.sh", "--line", "7", "--search", "x y",
          "--editor", "run.sh", "--editor-path", "C:\\tools", "--invocation",
          "-l %LINE% -s %SEARCHSTRING%"},
         "start: session\ntype: 2 session 2\ntitle: RUN.SH / run.sh\n"
         "program: ROOT/tools/run.sh\narg: ROOT/tools/run.sh\narg: -l\narg: 7\narg: -s\n"
         "arg: x y\ncwd: C:\\tools\nterminal: yes\nhold: no\nresult: 0\n",
         ""},
        {"the fallbacks: application start, then the desktop",
         {"--dry-run", "--start", "C:\\tools\\run.sh", "--mode", "0", "--fail", "2"},
         "start: session\n" + script + "start: app\n" + scriptApp + desktop + "result: 1\n",
         ""},
        {"every fallback failed: dialog 113's choice is tried once more",
         {"--dry-run", "--start", "C:\\tools\\run.sh", "--mode", "0", "--fail", "3", "--exe-type",
          "15003"},
         "start: session\n" + script + "start: app\n" + scriptApp + desktop + "start: session\n" +
             script + "result: 0\n",
         "DIALOG: 113 C:\\tools\\run.sh\n"},
        {"Cancel in dialog 113",
         {"--dry-run", "--start", "C:\\tools\\run.sh", "--mode", "0", "--fail", "3"},
         "start: session\n" + script + "start: app\n" + scriptApp + desktop + "result: 0\n",
         "DIALOG: 113 C:\\tools\\run.sh\nBOX: You didn't specify a program type. Programm "
         "C:\\tools\\run.sh will not be started.\n"},
        {"a line with a double quote is never passed to a command",
         {"--dry-run", "--exec", "cp", "--selected", "C:\\tools\\a\"b", "--tail", "C:\\bin"},
         "result: 1\n",
         "BOX: The file name C:\\tools\\a\"b can't be passed to a command safely. Nothing is "
         "started.\n"},
        {"a found name with a control byte is never handed to the editor",
         {"--dry-run", "--edit-found", "C:\\tools\\a\x1b[2Jb"},
         "result: 1\n",
         "BOX: The file name C:\\tools\\a\x1b[2Jb can't be passed to a command safely. Nothing "
         "is started.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Run(c.args);
        // The exit status does not tell how the start went: it is 0 even in the cases that print
        // result: 1.
        EXPECT_EQ(run.status, 0) << run.err;
        // Whole texts are compared, so an attempt too many, missing or out of order fails the
        // case.
        EXPECT_EQ(run.out, Expanded(c.out));
        EXPECT_EQ(run.err, Expanded(c.err));
    }
}

TEST_F(LaunchDriver, OptionsThatDoNotFitTheStartAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--dry-run", "--start", "C:\\tools\\run.sh"}, "--start needs --mode 0..4"},
        {{"--dry-run", "--exec", "ls", "--line", "3", "--selected", "C:\\x"},
         "--line does not go with --exec"},
        {{"--start", "C:\\tools\\run.sh", "--mode", "0", "--fail", "1"}, "--fail needs --dry-run"},
        {{"--dry-run", "--exec", "ls"}, "--exec needs --selected"},
        {{"--dry-run", "--run-batch", "A.CMD", "--exec", "ls"},
         "--exec: one start at a time (--run-batch was given)"},
        {{"--dry-run", "--exe-type", "15004"},
         "--exe-type 15002|15003|15007|15005|15006|15010|15009|cancel"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Run(c.args);
        // 2 marks a usage error, unlike the 0 of a dry run whose start is refused.
        EXPECT_EQ(run.status, 2) << c.error;
        // No start may be printed once the options are found wrong.
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Only the first line is fixed; whatever follows it on standard error is left open.
        EXPECT_TRUE(run.err.starts_with(std::string("qobsearch: ") + c.error + "\n")) << run.err;
    }
}

} // namespace
} // namespace qob
