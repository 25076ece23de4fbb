// qobcmd from outside, on a temporary tree: generated command files and REXX scripts copy the
// right files, hostile names run nothing, and a real session start through a stub terminal
// reaches the program with its arguments, directory, environment and no descriptor of ours.
#include "command/command_processor.h"
#include "command/host_session_service.h"
#include "command/launchers.h"
#include "command/session_runner.h"
#include "command/support/command_fixture.h"
#include "platform/app_type.h"
#include "platform/instance_lock.h"
#include "platform/process_start.h"
#include "platform/scoped_seam.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace qob {
namespace {

struct QobcmdRun {
    int status = -1;
    std::string output;
};

// Runs qobcmd with stdin from /dev/null and stdout and stderr into a file of the tree.
QobcmdRun RunQobcmd(const test::CommandTree& tree, std::vector<std::string> args) {
    const std::string qobcmd = platform::CommandProcessorPath();
    args.insert(args.begin(), qobcmd);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = tree.Path("qobcmd.out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    QobcmdRun run;
    if (posix_spawn(&pid, qobcmd.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = tree.Read("qobcmd.out");
    return run;
}

// Files whose names try to break out of a command; none of them may run anything. The canary
// would appear in the tree's root, the commands' current directory.
const std::vector<std::string> kHostileNames = {
    "semi;touch CANARY",
    "$(touch CANARY)",
    "`touch CANARY`",
    "it's'; touch CANARY; '",
    "amp & touch CANARY",
    "with blank.txt",
    "-rf",
    "x;touch${IFS}CANARY",
    "$(touch${IFS}CANARY)",
    "a&b",
    "`touch${IFS}CANARY`",
    "q'q",
};

void MakeSources(const test::CommandTree& tree) {
    tree.MakeDir("src");
    tree.MakeDir("dst");
    tree.WriteFile("src/plain.txt", "plain");
    for (const std::string& name : kHostileNames)
        tree.WriteFile("src/" + name, "content of " + name);
}

bool HasBlank(const std::string& name) {
    return name.find(' ') != std::string::npos;
}

std::string CmdLine(const std::string& name) {
    return "cp \"C:\\src\\" + name + "\" \"C:\\dst\\" + name + "\" \r\n";
}

TEST(Qobcmd, GeneratedCommandFileCopiesEveryFileAndRunsNothingElse) {
    test::CommandTree tree;
    MakeSources(tree);
    std::string batch = "REM @ECHO OFF\r\nREM QOB V7.5a Generated Batch File\r\n"
                        "REM Template: %d%%p%%f%.sav\r\n";
    batch += CmdLine("plain.txt");
    for (const std::string& name : kHostileNames)
        batch += CmdLine(name);
    batch += "REM @ECHO ON\r\n";
    tree.WriteFile("GEN.CMD", batch);

    const QobcmdRun run = RunQobcmd(tree, {"--drive", "C=" + tree.Root(), "C:\\GEN.CMD"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(tree.Read("dst/plain.txt"), "plain");
    for (const std::string& name : kHostileNames)
        EXPECT_EQ(tree.Read("dst/" + name), "content of " + name) << name;
    EXPECT_FALSE(tree.Exists("CANARY")) << run.output;
    // ECHO is on: the lines are shown after the prompt.
    EXPECT_NE(run.output.find("[C:\\]cp \"C:\\src\\plain.txt\""), std::string::npos);
}

TEST(Qobcmd, RexxScriptCopiesAndRunsNothingElse) {
    test::CommandTree tree;
    MakeSources(tree);
    auto comment = [](std::string text) {
        text.resize(72, ' ');
        return text + "*/\r\n";
    };
    std::string script = comment("/* Rexx QOB V7.5a Generated Batch File");
    script += comment("/* Generated:     22.12.2025 11:20:00");
    script += comment("/* No template specified.");
    script += CmdLine("plain.txt");
    for (const std::string& name : kHostileNames)
        if (name.find('"') == std::string::npos) script += CmdLine(name);
    script += comment("/* REXX script done.");
    tree.WriteFile("GEN.CMD", script);

    const QobcmdRun run = RunQobcmd(tree, {"--drive", "C=" + tree.Root(), "C:\\GEN.CMD"});
    EXPECT_EQ(tree.Read("dst/plain.txt"), "plain") << run.output;
    // The script drops the quotes: a name with a blank is two words and is not copied, but
    // nothing in any name acts as shell syntax.
    for (const std::string& name : kHostileNames)
        EXPECT_EQ(tree.Exists("dst/" + name), !HasBlank(name)) << name;
    EXPECT_FALSE(tree.Exists("CANARY")) << run.output;
}

TEST(Qobcmd, SingleCommandTextRunsOnTheSelectedName) {
    test::CommandTree tree;
    MakeSources(tree);
    for (const std::string& name : {std::string("plain.txt"), std::string("$(touch CANARY)"),
                                    std::string("amp & touch CANARY")}) {
        const CommandExecSettings exec{"cp", "C:\\src\\" + name, "C:\\DST"};
        const QobcmdRun run = RunQobcmd(
            tree, {"--drive", "C=" + tree.Root(), SingleCommandRequest(exec).inputs.value()});
        EXPECT_EQ(tree.Read("dst/" + name), name == "plain.txt" ? "plain" : "content of " + name)
            << run.output;
        EXPECT_FALSE(tree.Exists("CANARY")) << run.output;
        // The echo shows the command as typed, colours around it, then the reminder.
        EXPECT_NE(run.output.find("\033[1;32m \ncp \"C:\\src\\" + name + "\" C:\\DST \033[1;0m \n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("Type EXIT to return to QOB V7.4! \033[10;13 \033[1;0m\n"),
                  std::string::npos);
    }
}

TEST(Qobcmd, BuiltInCommands) {
    test::CommandTree tree;
    tree.MakeDir("Sub");
    const QobcmdRun run = RunQobcmd(tree, {"--drive", "C=" + tree.Root(),
                                           "/C echo one & cd sub & cd & REM x & echo not shown"});
    EXPECT_EQ(run.output, "one \nC:\\Sub\n"); // ECHO keeps the blank before "&"
    const QobcmdRun drives =
        RunQobcmd(tree, {"--drive", "C=" + tree.Root(), "--drive", "D=" + tree.Path("Sub"),
                         "/Cd: & cd & q: & echo off & echo & exit 3 & echo after"});
    EXPECT_EQ(drives.output, "D:\\\nThe system cannot find the drive specified.\nECHO is off.\n");
    EXPECT_EQ(drives.status, 3);
}

// Waits (up to a generous limit) until the file holds text.
bool WaitForText(const test::CommandTree& tree, const std::string& relative,
                 const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (tree.Read(relative).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(Qobcmd, RealSessionThroughAStubTerminal) {
    test::CommandTree tree;
    tree.MakeDir("sub");
    const std::string root = tree.Root();
    tree.WriteFile(
        "term",
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + root +
            "/term.args'\nwhile [ \"$1\" != -e ]; do shift; done\nshift\nexec \"$@\" > '" + root +
            "/session.out' 2>&1\n",
        true);
    const std::string record = "#!/bin/sh\nout='" + root +
                               "/rec'\nprintf '%s\\n' \"$@\" > \"$out.args\"\npwd > \"$out.cwd\"\n"
                               "printf '%s' \"$QOB_TEST_FOO\" > \"$out.env\"\n"
                               "ulimit -Sn > \"$out.limit\"\nls /proc/self/fd > \"$out.fds\"\n"
                               "echo done > \"$out.done\"\n";
    tree.WriteFile("rec", record, true);

    // The started program gets the open-file limit this process started with, not ours.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit saved = limit;
    const ScopeExit restoreLimit([saved] { setrlimit(RLIMIT_NOFILE, &saved); });
    const std::uint64_t original = platform::OriginalOpenFileLimit();
    if (original > 64) {
        limit.rlim_cur = original - 1;
        setrlimit(RLIMIT_NOFILE, &limit);
    }

    // Held while starting: the single-copy lock and a descriptor without close-on-exec. The
    // started programs must see neither.
    tree.MakeDir("lock");
    platform::InstanceLock lock(tree.Path("lock"));
    ASSERT_EQ(lock.TryAcquire(), platform::NO_ERROR);
    const int leaky = open("/dev/null", O_RDONLY);
    const ScopeExit closeLeaky([leaky] { close(leaky); });

    HostSessionService::Options options;
    options.terminal = tree.Path("term");
    HostSessionService service(options);
    SessionStartData data;
    data.program = "C:\\REC";
    data.title = "REC / a";
    data.inputs = "a \"b c\" C:\\SUB\\file";
    data.sessionType = kSessionWindowed;
    data.workingDirectory = "C:\\SUB";
    data.environment = service.ProcessEnvironment();
    data.environment->push_back("QOB_TEST_FOO=bar");
    data.control = 8;
    ASSERT_EQ(service.StartSession(data), platform::NO_ERROR);
    // Nothing of the start is our child any more: no zombie to reap.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    ASSERT_TRUE(WaitForText(tree, "session.out", kHoldText)) << tree.Read("session.out");
    EXPECT_EQ(tree.Read("term.args"),
              "-T\nREC / a\n-e\n" + platform::CommandProcessorPath() + "\n--session\n");
    EXPECT_EQ(tree.Read("rec.args"), "a\nb c\n" + root + "/sub/file\n");
    EXPECT_EQ(tree.Read("rec.cwd"), root + "/sub\n");
    EXPECT_EQ(tree.Read("rec.env"), "bar");
    if (original > 64) {
        EXPECT_EQ(tree.Read("rec.limit"), std::to_string(original) + "\n");
    }
    // ls itself holds descriptor 3 for the directory it lists: nothing else is open.
    EXPECT_EQ(tree.Read("rec.fds"), "0\n1\n2\n3\n");

    // With this process's standard input closed, the session's data still reaches it (its pipe
    // then takes descriptor 0, which the started program gets as /dev/null).
    {
        const int savedInput = dup(0);
        ASSERT_GE(savedInput, 0);
        const ScopeExit restoreInput([savedInput] {
            dup2(savedInput, 0);
            close(savedInput);
        });
        close(0);
        tree.WriteFile("session.out", "");
        data.inputs = "closed input";
        ASSERT_EQ(service.StartSession(data), platform::NO_ERROR);
    }
    ASSERT_TRUE(WaitForText(tree, "session.out", kHoldText)) << tree.Read("session.out");
    EXPECT_EQ(tree.Read("rec.args"), "closed\ninput\n");

    // A window program starts directly, with the same care.
    tree.WriteFile("rec.done", "");
    data.sessionType = kSessionPm;
    data.inputs = "direct";
    ASSERT_EQ(service.StartSession(data), platform::NO_ERROR);
    ASSERT_TRUE(WaitForText(tree, "rec.done", "done"));
    EXPECT_EQ(tree.Read("rec.args"), "direct\n");
    EXPECT_EQ(tree.Read("rec.fds"), "0\n1\n2\n3\n");

    // Our command processor stands in for CMD.EXE in the same kind of window.
    data.program = "CMD.EXE";
    data.inputs = "/Cecho from the command processor";
    data.sessionType = kSessionWindowed;
    ASSERT_EQ(service.StartSession(data), platform::NO_ERROR);
    ASSERT_TRUE(WaitForText(tree, "session.out", "from the command processor\n"));
    EXPECT_TRUE(WaitForText(tree, "session.out", kHoldText));

    // What cannot run is refused before anything starts.
    data.program = "C:\\MISSING";
    EXPECT_EQ(service.StartSession(data), platform::ERROR_FILE_NOT_FOUND);
    tree.WriteFile("doc.txt", "text");
    data.program = "C:\\DOC.TXT";
    data.sessionType = kSessionDefault;
    EXPECT_EQ(service.StartSession(data), platform::ERROR_BAD_EXE_FORMAT);
    data.sessionType = kSessionWindowed;
    EXPECT_EQ(service.StartSession(data), platform::ERROR_ACCESS_DENIED);
}

TEST(Qobcmd, StarterReportsFailuresAndWatchedStartsTheirExitStatus) {
    test::CommandTree tree;
    tree.WriteFile("noexec", "#!/bin/sh\n");
    tree.WriteFile("noscript", "echo hi\n", true);
    using platform::StartIndependent;
    EXPECT_EQ(StartIndependent({tree.Path("missing"), {}, {}, {}, {}}),
              platform::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StartIndependent({tree.Path("noexec"), {}, {}, {}, {}}),
              platform::ERROR_ACCESS_DENIED);
    EXPECT_EQ(StartIndependent({tree.Path("noscript"), {}, {}, {}, {}}),
              platform::ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(StartIndependent({"/bin/true", {}, tree.Path("nodir"), {}, {}}),
              platform::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(StartIndependent({"true", {}, {}, {}, {}}), platform::NO_ERROR);

    // The exit status of a watched start arrives through the poll, never by waiting.
    std::vector<int> statuses;
    ASSERT_EQ(platform::StartWatched({"/bin/sh", {"-c", "exit 3"}, {}, {}, {}},
                                     [&](int status) { statuses.push_back(status); }),
              platform::NO_ERROR);
    ASSERT_EQ(platform::StartWatched({tree.Path("missing-too"), {}, {}, {}, {}},
                                     [&](int status) { statuses.push_back(status); }),
              platform::NO_ERROR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (platform::PollStartedProcesses() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{3, 127}));
}

TEST(Qobcmd, SessionWindowWaitsForEnterUnlessEndedByExit) {
    test::CommandTree tree;
    const struct {
        bool processor;
        std::string argument;
        bool hold;
        bool expectWait;
    } cases[] = {
        {true, "/Cecho x", true, true},
        {true, "/Kecho x & exit", true, false}, // its own EXIT closes the window
        {true, "/Kecho x", true, true},         // the end of input, not EXIT
        {true, "/Cecho x", false, false},       // mode 4: the window closes
        {false, "", true, true},
        {false, "", false, false},
    };
    for (const auto& c : cases) {
        platform::SessionRequest request;
        request.commandProcessor = c.processor;
        request.program = "/bin/true";
        if (c.processor) request.arguments = {c.argument};
        request.hold = c.hold;
        request.driveRoots = platform::CurrentDriveRoots();
        std::istringstream in;
        std::ostringstream out;
        CommandProcessor processor(out);
        RunSession(request, processor, in, out);
        EXPECT_EQ(out.str().find(kHoldText) != std::string::npos, c.expectWait) << c.argument;
    }
}

} // namespace
} // namespace qob
