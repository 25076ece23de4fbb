// StartProgram over a fake session service: the decision table of types and modes, the
// fallback chain, restoring and clearing on every way out, and the environment merge.
#include "command/launchers.h"
#include "command/program_starter.h"
#include "command/support/command_fixture.h"
#include "platform/current_directory.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

using test::StarterBench;
using Calls = std::vector<std::string>;

TEST(StartProgram, TypeAndModeDecideDialogSessionTitleAndInputs) {
    test::CommandTree tree;
    const std::string batch = BatchRunRequest("C:\\QOBGEN.CMD").inputs.value();
    // type is what the fake query reports and typedArguments what dialog 107 would return. Mode 1
    // asks that dialog, mode 3 takes the title from the inputs, and mode 4 alone gives control 0.
    // sessionType can differ from type: 32 starts in session type 7.
    const struct Case {
        const char* program;
        std::uint32_t type;
        std::int16_t mode;
        std::optional<std::string> title;
        std::string inputs;
        std::string typedArguments;
        bool dialog;
        std::uint32_t sessionType;
        std::string expectTitle;
        std::string expectInputs;
        std::uint16_t control;
    } cases[] = {
        {"C:\\T\\EDIT.EXE", 2, 1, {}, "", "", true, 2, "EDIT.EXE / NO ARGS SUPPLIED", "", 8},
        {"C:\\T\\EDIT.EXE",
         2,
         1,
         {},
         "",
         "-x a.txt",
         true,
         2,
         "EDIT.EXE / -x a.txt",
         "-x a.txt",
         8},
        {"C:\\T\\FULL.EXE", 1, 1, {}, "", "", true, 1, "FULL.EXE / NO ARGS SUPPLIED", "", 8},
        // A PM program never sees dialog 107: its type resets the mode.
        {"C:\\T\\VIEW.EXE", 3, 1, {}, "", "ignored", false, 3, "", "", 8},
        {"C:\\T\\OLD.EXE", 32, 1, {}, "", "", true, 7, "OLD.EXE / NO ARGS SUPPLIED", "", 8},
        {"CMD.EXE", 2, 3, "QOB V7.5a Batch File Executer", batch, "", false, 2,
         "CMD.EXE / QOBGEN.CMD ", batch, 8},
        {"COMMAND.COM",
         2,
         3,
         {},
         "/K C:\\X\\RUN.BAT a&b",
         "",
         false,
         7,
         "COMMAND.COM / RUN.BAT a",
         "/K C:\\X\\RUN.BAT a&b",
         8},
        // The type comes first: a program the query does not know loses its mode.
        {"CMD.EXE", 0, 3, "given", "/K x", "", false, 0, "given", "/K x", 8},
        {"C:\\DOCS\\README", 0, 1, {}, "", "", false, 0, "", "", 8},
        {"C:\\T\\E.EXE", 2, 4, "E.EXE / A.C", "\"C:\\A.C\"", "", false, 2, "E.EXE / A.C",
         "\"C:\\A.C\"", 0},
        {"C:\\T\\E.EXE", 2, 0, "E.EXE / C:\\Q.CMD", "C:\\Q.CMD", "", false, 2, "E.EXE / C:\\Q.CMD",
         "C:\\Q.CMD", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " mode " + std::to_string(c.mode));
        StarterBench bench;
        bench.sessions.types[c.program] = c.type;
        // Set for each case, the ones without a dialog too, so that VIEW.EXE would start with the
        // text "ignored" if the dialog were asked by mistake.
        bench.dialogs.details = test::FakeDialogs::Details{c.typedArguments, "", ""};
        const int result =
            StartProgram({c.program, c.title, c.inputs, c.mode, std::nullopt}, bench.starter);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(bench.dialogs.detailsAsked, c.dialog ? 1 : 0);
        // COMMAND.COM counts as type 32 whatever the query reports: here 2 goes in, 32 is stored
        // and the session type is 7.
        const std::uint32_t storedType = std::string(c.program) == "COMMAND.COM" ? 32 : c.type;
        EXPECT_EQ(bench.settings.appType, static_cast<std::int32_t>(storedType));
        ASSERT_EQ(bench.sessions.calls, Calls{"session"});
        const SessionStartData& data = bench.sessions.sessions[0];
        EXPECT_EQ(data.sessionType, c.sessionType);
        EXPECT_EQ(data.title, c.expectTitle);
        EXPECT_EQ(data.inputs, c.expectInputs);
        EXPECT_EQ(data.control, c.control);
        // A first attempt has inheritance 0, and no environment is passed as none was typed. The
        // retry after dialog 113 uses 1.
        EXPECT_EQ(data.inheritance, 0);
        EXPECT_FALSE(data.environment);
        EXPECT_TRUE(bench.messages.Texts().empty());
    }
}

TEST(StartProgram, WindowsProgramsGoThroughTheLoader) {
    test::CommandTree tree;
    StarterBench bench;
    bench.sessions.types["C:\\WIN\\CALC.EXE"] = 4096;
    // Such a program goes straight to the application start with no session tried first, and
    // success there gives 0, unlike the 1 of the same call used as a fallback.
    bench.sessions.appResult = true;
    EXPECT_EQ(StartProgram({"C:\\WIN\\CALC.EXE", {}, "x", 1, {}}, bench.starter), 0);
    EXPECT_EQ(bench.dialogs.detailsAsked, 0);
    ASSERT_EQ(bench.sessions.calls, Calls{"app"});
    const ProgramDetails& app = bench.sessions.apps[0];
    EXPECT_EQ(app.category, kCategoryWinOs2);
    EXPECT_EQ(app.title, "WINOS2.COM / CALC.EXE");
    EXPECT_EQ(app.executable, "/usr/bin/wine");
    // The program becomes the loader's argument after /K, and the request's own inputs, x, do not
    // appear.
    EXPECT_EQ(app.parameters, " /K C:\\WIN\\CALC.EXE");

    StarterBench noLoader;
    // Type 512 takes the loader path as well. With no loader found the call ends before any start
    // is attempted, with a message and a non-zero result.
    noLoader.sessions.types["C:\\WIN\\CALC.EXE"] = 512;
    noLoader.sessions.loader.clear();
    EXPECT_NE(StartProgram({"C:\\WIN\\CALC.EXE", {}, {}, 1, {}}, noLoader.starter), 0);
    EXPECT_TRUE(noLoader.sessions.calls.empty());
    EXPECT_EQ(noLoader.messages.Texts(),
              std::vector<std::string>{
                  "Can't retrieve WINOS2.COMsearching Bootdrive:\\OS2\\MDOS\\WINOS2\\WINOS2.COMnor "
                  "the PATH environment settings.Please include WINOS2.COM in the SET PATH= "
                  "statementto your CONFIG.SYS."});
}

TEST(StartProgram, FallbacksInOrderUpToTheTypeQuestion) {
    test::CommandTree tree;
    const std::string program = "C:\\T\\ODD.EXE";
    const struct Case {
        const char* name;
        bool app, desktop;
        std::optional<ExeTypeChoice> choice;
        // Used up one per session start: {2, 0} fails the first and lets the retry through. An
        // empty choice stands for Cancel in the type question.
        std::vector<platform::ReturnCode> sessionResults;
        Calls calls;
        // A fallback that takes over gives 1, a cancelled question or a session retry that works
        // gives 0, and a session retry that fails gives its own error, such as 193.
        int result;
        std::vector<std::string> messages;
    } cases[] = {
        {"application start", true, false, {}, {2}, {"session", "app"}, 1, {}},
        {"desktop", false, true, {}, {2}, {"session", "app", "desktop"}, 1, {}},
        {"type question cancelled",
         false,
         false,
         {},
         {2},
         {"session", "app", "desktop"},
         0,
         {"You didn't specify a program type. Programm C:\\T\\ODD.EXE will not be started."}},
        {"chosen type starts",
         false,
         false,
         ExeTypeChoice{2, 2},
         {2, 0},
         {"session", "app", "desktop", "session"},
         0,
         {}},
        {"chosen type fails",
         false,
         false,
         ExeTypeChoice{1, 1},
         {2, 193},
         {"session", "app", "desktop", "session"},
         193,
         {"DosStartSession reported error: 193 starting C:\\T\\ODD.EXE. "}},
        {"chosen Windows type",
         false,
         false,
         ExeTypeChoice{4096, 7},
         {2},
         {"session", "app", "desktop", "app"},
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarterBench bench;
        bench.sessions.types[program] = 2;
        bench.sessions.sessionResults = c.sessionResults;
        bench.sessions.appResult = c.app;
        bench.sessions.desktopResult = c.desktop;
        bench.dialogs.choice = c.choice;
        bench.settings.environment = "FOO=1";
        bench.dialogs.details = test::FakeDialogs::Details{"-q", "FOO=1", ""};
        const int result = StartProgram({program, {}, {}, 1, {}}, bench.starter);
        EXPECT_EQ(bench.sessions.calls, c.calls);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bench.messages.Texts(), c.messages);
        // The question comes only after the session, application and desktop starts have all
        // failed. The desktop case also has three calls, so its success has to be ruled out
        // separately.
        EXPECT_EQ(bench.dialogs.typeAsked, c.calls.size() > 2 && !c.desktop ? 1 : 0);
        if (bench.sessions.apps.size() == 2) {
            EXPECT_EQ(bench.sessions.apps[1].category, kCategoryWinOs2);
        }
        if (!bench.sessions.apps.empty()) {
            // The application fallback starts the program itself with the typed arguments, but
            // without the environment FOO=1.
            const ProgramDetails& app = bench.sessions.apps[0];
            EXPECT_EQ(app.executable, program);
            EXPECT_EQ(app.parameters, "-q");
            EXPECT_FALSE(app.environment);
        }
        if (bench.sessions.desktops.size() == 1) {
            EXPECT_EQ(bench.sessions.desktops[0], std::make_pair(program, std::string("-q")));
        }
        // Two sessions mean that a type was chosen, so reading c.choice is valid here. The retry
        // takes its session type from that choice and keeps the environment, now with inheritance
        // 1.
        if (bench.sessions.sessions.size() == 2) {
            const SessionStartData& retry = bench.sessions.sessions[1];
            EXPECT_EQ(retry.inheritance, 1);
            EXPECT_EQ(retry.sessionType, static_cast<std::uint32_t>(c.choice->sessionType));
            EXPECT_TRUE(retry.environment);
            EXPECT_EQ(bench.exeTypeChoice.appType, c.choice->appType);
        }
    }
}

TEST(StartProgram, DosChoiceDropsTheEnvironment) {
    test::CommandTree tree;
    StarterBench bench;
    bench.sessions.types["C:\\T\\X.EXE"] = 2;
    bench.sessions.sessionResults = {2, 0};
    bench.dialogs.details = test::FakeDialogs::Details{"", "FOO=1", ""};
    // Unlike {2, 2}, whose retry keeps the environment, this choice drops it: the first attempt
    // still carries FOO=1, the retry nothing.
    bench.dialogs.choice = ExeTypeChoice{999, 4};
    EXPECT_EQ(StartProgram({"C:\\T\\X.EXE", {}, {}, 1, {}}, bench.starter), 0);
    ASSERT_EQ(bench.sessions.sessions.size(), 2u);
    EXPECT_TRUE(bench.sessions.sessions[0].environment);
    EXPECT_FALSE(bench.sessions.sessions[1].environment);
    EXPECT_EQ(bench.sessions.sessions[1].sessionType, 4u);
}

TEST(StartProgram, RestoresDirectoriesAndClearsOneShotFieldsOnEveryWayOut) {
    test::CommandTree tree;
    // Three separate folders tell the outcomes apart: the one to come back to, the program's own
    // and a typed one. NOPE is not made, so changing to it fails.
    tree.MakeDir("START");
    tree.MakeDir("TOOLS");
    tree.MakeDir("WORK");
    const std::string program = "C:\\TOOLS\\EDIT.EXE";
    enum class Way { Started, Fallback, TypeCancelled, DialogCancelled, BadDirectory, NoLoader };
    const struct Case {
        const char* name;
        Way way;
        std::string workingDirectory;
        // Empty when no session start is expected, and then the directory at the start is not
        // checked.
        std::string expectCurrentAtStart;
    } cases[] = {
        {"started in the program's directory", Way::Started, "", "C:\\TOOLS"},
        {"started in the typed directory", Way::Started, "C:\\WORK", "C:\\WORK"},
        {"fallback", Way::Fallback, "", "C:\\TOOLS"},
        {"type question cancelled", Way::TypeCancelled, "C:\\WORK", "C:\\WORK"},
        {"dialog cancelled", Way::DialogCancelled, "", ""},
        {"typed directory missing", Way::BadDirectory, "C:\\NOPE", ""},
        {"no Windows loader", Way::NoLoader, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The current directory is shared by the whole process, so each case sets it anew. START
        // is neither the program's folder nor the typed one, so a missed restore shows.
        ASSERT_EQ(platform::SetCurrentDir("C:\\START"), platform::NO_ERROR);
        StarterBench bench;
        // Of the two types used here only 4096 asks for the loader, so clearing it in each case
        // affects NoLoader alone.
        bench.sessions.types[program] = c.way == Way::NoLoader ? 4096 : 2;
        bench.sessions.loader.clear();
        // With 2 the session fails in each way that gets that far. The desktop result then
        // separates the fallback from the type question, which is cancelled as no choice is set.
        if (c.way != Way::Started) bench.sessions.sessionResult = 2;
        bench.sessions.desktopResult = c.way == Way::Fallback;
        // Stands for a value left from an earlier start; it must be gone afterwards even when the
        // dialog is cancelled and returns nothing.
        bench.settings.arguments = "stale";
        bench.dialogs.details = test::FakeDialogs::Details{"-a", "FOO=1", c.workingDirectory};
        if (c.way == Way::DialogCancelled) bench.dialogs.details.reset();
        const int result = StartProgram({program, {}, {}, 1, {}}, bench.starter);

        EXPECT_EQ(test::CurrentDosDirectory(), "C:\\START");
        EXPECT_TRUE(bench.settings.arguments.empty());
        EXPECT_TRUE(bench.settings.environment.empty());
        EXPECT_TRUE(bench.settings.workingDirectory.empty());
        EXPECT_EQ(bench.settings.goOn, 1);
        if (!c.expectCurrentAtStart.empty()) {
            ASSERT_FALSE(bench.sessions.currentAtSession.empty());
            // The fake notes the current directory at the moment of the start, which shows that
            // the change was really made by then and not just written into the data passed.
            EXPECT_EQ(bench.sessions.currentAtSession[0], c.expectCurrentAtStart);
            EXPECT_EQ(bench.sessions.sessions[0].workingDirectory, c.expectCurrentAtStart);
        }
        switch (c.way) {
        case Way::DialogCancelled:
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(bench.sessions.calls.empty());
            EXPECT_EQ(bench.messages.Texts(),
                      std::vector<std::string>{"You selected cancel. Programm C:\\TOOLS\\EDIT.EXE "
                                               "will not be started."});
            // The next start asks again.
            bench.dialogs.details = test::FakeDialogs::Details{};
            // This case ran with result 2 so far, which would send the second start into the
            // fallbacks.
            bench.sessions.sessionResult = platform::NO_ERROR;
            StartProgram({program, {}, {}, 1, {}}, bench.starter);
            EXPECT_EQ(bench.dialogs.detailsAsked, 2);
            EXPECT_EQ(bench.sessions.calls, Calls{"session"});
            break;
        case Way::BadDirectory:
            // The directory change comes before the session start, so a failed change stops there
            // with the platform's reason and no start is tried.
            EXPECT_NE(result, 0);
            EXPECT_TRUE(bench.sessions.calls.empty());
            EXPECT_EQ(bench.messages.Texts(),
                      std::vector<std::string>{
                          "Unable to change to directory C:\\NOPE ! Reason: Path not found."});
            break;
        case Way::Started:
            EXPECT_EQ(result, 0);
            break;
        case Way::Fallback:
            EXPECT_EQ(result, 1);
            break;
        case Way::TypeCancelled:
            EXPECT_EQ(result, 0);
            EXPECT_EQ(bench.dialogs.typeAsked, 1);
            break;
        case Way::NoLoader:
            EXPECT_NE(result, 0);
            break;
        }
    }
}

TEST(StartProgram, EnvironmentAssignmentsMergeIntoTheProcessEnvironment) {
    test::CommandTree tree;
    const std::string root = tree.Root();
    // Order counts in the comparison: a name already here keeps its place when changed, and new
    // names go to the end.
    const std::vector<std::string> base = {"PATH=/usr/bin:/bin", "HOME=/home/me"};
    using Env = std::vector<std::string>;
    // A semicolon or blank starts a new assignment only if a name with = follows: A=1;B=2 gives
    // two entries, PATH=C:\A;C:\B one value with both folders, and hello world keeps its blank.
    // Drive paths become host paths. A leading % on PATH appends to the old value instead of
    // replacing it, of two equal names the last one stays, and =x has no name and is left out.
    const struct Case {
        const char* assignments;
        Env expect;
    } cases[] = {
        {"", base},
        {"FOO=bar", {"PATH=/usr/bin:/bin", "HOME=/home/me", "FOO=bar"}},
        {"HOME=C:\\HOME", {"PATH=/usr/bin:/bin", "HOME=" + root + "/HOME"}},
        {"%PATH%=C:\\TOOLS", {"PATH=/usr/bin:/bin:" + root + "/TOOLS", "HOME=/home/me"}},
        {"%PATH=C:\\TOOLS;", {"PATH=/usr/bin:/bin:" + root + "/TOOLS", "HOME=/home/me"}},
        {"%NEW%=x", {"PATH=/usr/bin:/bin", "HOME=/home/me", "NEW=x;"}},
        {"A=1;B=2", {"PATH=/usr/bin:/bin", "HOME=/home/me", "A=1", "B=2"}},
        {"PATH=C:\\A;C:\\B", {"PATH=" + root + "/A:" + root + "/B", "HOME=/home/me"}},
        {"MSG=hello world  X=1", {"PATH=/usr/bin:/bin", "HOME=/home/me", "MSG=hello world", "X=1"}},
        {"A=1 A=2", {"PATH=/usr/bin:/bin", "HOME=/home/me", "A=2"}},
        {"=x junk", base},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeEnvironment(base, c.assignments), c.expect) << c.assignments;

    StarterBench bench;
    bench.sessions.types["C:\\T\\E.EXE"] = 2;
    bench.sessions.environment = base;
    // Here the text goes the whole way: typed in dialog 107, merged with the environment of the
    // session service and passed to the start as one complete list.
    bench.dialogs.details = test::FakeDialogs::Details{"", "%PATH%=C:\\TOOLS FOO=1", ""};
    StartProgram({"C:\\T\\E.EXE", {}, {}, 1, {}}, bench.starter);
    ASSERT_EQ(bench.sessions.sessions.size(), 1u);
    EXPECT_EQ(bench.sessions.sessions[0].environment,
              (Env{"PATH=/usr/bin:/bin:" + root + "/TOOLS", "HOME=/home/me", "FOO=1"}));
}

} // namespace
} // namespace qob
