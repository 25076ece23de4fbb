// The batch runner, the editor and the single command: their exact texts and arguments, the
// names that cannot be passed safely, and the host editor standing in for EPM.EXE.
#include "command/launchers.h"
#include "command/support/command_fixture.h"
#include "shell/profile.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

using test::StarterBench;
using Args = std::vector<std::string>;

const std::string kReminder =
    " & echo \033[1;31mType EXIT to return to QOB V7.4! \033[10;13 \033[1;0m";

TEST(Launchers, CommandProcessorTextsByteForByte) {
    // The first text is only echoed, in colour, and the second is the one run; the reminder
    // follows both.
    EXPECT_EQ(CommandProcessorText("a", "b"),
              "/Kecho \033[1;32m & echo a \033[1;0m & b" + kReminder);
    const StartRequest batch = BatchRunRequest("C:\\GEN\\QOBGEN.CMD");
    EXPECT_EQ(batch.program, "CMD.EXE");
    EXPECT_EQ(batch.title, "QOB V7.5a Batch File Executer");
    EXPECT_EQ(batch.mode, kModeCommand);
    // The file is quoted in both places, so a blank or "&" in its directory keeps it whole.
    EXPECT_EQ(batch.inputs, "/Kecho \033[1;32m & echo \"C:\\GEN\\QOBGEN.CMD\" \033[1;0m & "
                            "\"C:\\GEN\\QOBGEN.CMD\"" +
                                kReminder);

    CommandExecSettings exec{"copy", "C:\\A\\B.TXT", "D:\\"};
    const StartRequest single = SingleCommandRequest(exec);
    EXPECT_EQ(single.program, "CMD.EXE");
    EXPECT_FALSE(single.title);
    // The same line is passed twice, once to be shown and once to be run, so what the user reads
    // is what is executed.
    EXPECT_EQ(single.inputs,
              CommandProcessorText("copy \"C:\\A\\B.TXT\" D:\\", "copy \"C:\\A\\B.TXT\" D:\\"));
    // The blank between file and tail is written even for an empty tail, and the text adds its own
    // after it.
    exec.tail.clear(); // two blanks before the reset
    EXPECT_NE(SingleCommandRequest(exec).inputs->find("B.TXT\"  \033[1;0m & copy"),
              std::string::npos);
}

TEST(Launchers, TitlesOfCommandProcessorStarts) {
    test::CommandTree tree;
    StarterBench bench;
    // An unknown type would reset the mode, and the titles would then not be built from the
    // inputs.
    bench.sessions.types["CMD.EXE"] = 2;
    EXPECT_EQ(StartProgram(BatchRunRequest("C:\\MY DIR\\QOBGEN.CMD"), bench.starter), 0);
    CommandExecSettings exec{"type", "C:\\A\\B.TXT", ""};
    EXPECT_EQ(StartProgram(SingleCommandRequest(exec), bench.starter), 0);
    ASSERT_EQ(bench.sessions.sessions.size(), 2u);
    // The title takes the inputs from the last backslash to the next ampersand, quotes removed,
    // and replaces the batch request's own title. The blank before the ampersand stays, and an
    // empty tail adds another, hence two in the second title.
    EXPECT_EQ(bench.sessions.sessions[0].title, "CMD.EXE / QOBGEN.CMD ");
    EXPECT_EQ(bench.sessions.sessions[1].title, "CMD.EXE / B.TXT  ");
}

// Members are initialised in the order declared: settings needs the profile, and context needs the
// starter, the settings and the editor, so these must come first.
struct EditorBench {
    test::CommandTree tree;
    std::unique_ptr<Profile> profile = Profile::InMemory();
    Settings settings{*profile};
    EditorSettings editor;
    StarterBench bench;
    LauncherContext context{bench.starter, settings, editor};
};

TEST(Launchers, EditorInputsArgumentsAndTitles) {
    EditorSettings editor;
    editor.editorName = "EPM.EXE";
    editor.invocation = "'%LINE%'";
    editor.lineNumber = 57;
    EXPECT_EQ(EditorInputs("\"C:\\X\\A.C\"", editor), "\"C:\\X\\A.C\" '57'");
    // The token is matched with its case and only its first occurrence is replaced, so %line% and
    // the second %LINE% stay.
    editor.invocation = "%line% %LINE% %LINE%";
    EXPECT_EQ(EditorInputs("F", editor), "F %line% 57 %LINE%");

    EditorBench e;
    e.tree.MakeDir("ED");
    e.tree.MakeDir("X");
    e.settings.WriteEditorName("vi.exe");
    e.settings.WriteEditorPath("C:\\ED");
    // A search string that holds blanks, quotes and a token is one argument and is not searched
    // again.
    e.settings.WriteEditorInvokation("-s \"%SEARCHSTRING%\" +%LINE%");
    e.editor.searchString = "a \"b %LINE%";
    e.editor.lineNumber = 7;
    e.bench.sessions.types["C:\\ED\\vi.exe"] = 2;
    EXPECT_EQ(EditFoundFile("C:\\X\\A.C", e.context), 0);
    ASSERT_EQ(e.bench.sessions.sessions.size(), 1u);
    const SessionStartData& found = e.bench.sessions.sessions[0];
    EXPECT_EQ(found.program, "C:\\ED\\vi.exe");
    EXPECT_EQ(found.title, "VI.EXE / A.C");
    EXPECT_EQ(found.control, 0); // the window closes with the editor
    // The inputs text is the classic one; the arguments are cut before the values go in.
    EXPECT_EQ(found.inputs, "\"C:\\X\\A.C\" -s \"a \"b 7\" +%LINE%");
    // In the inputs text the search string goes in first, so the %LINE% it holds takes the 7 and
    // the later +%LINE% is left. Each argument is filled on its own, so here the search string
    // stays whole and the last one becomes +7.
    EXPECT_EQ(found.arguments, (Args{e.tree.Path("X/A.C"), "-s", "a \"b %LINE%", "+7"}));
    EXPECT_EQ(e.bench.sessions.currentAtSession[0], "C:\\ED");

    EXPECT_EQ(EditBatchFile("C:\\X\\MY GEN.CMD", e.context), 0);
    const SessionStartData& batch = e.bench.sessions.sessions[1];
    EXPECT_EQ(batch.title, "VI.EXE / C:\\X\\MY GEN.CMD");
    // Unlike the found file, a batch file keeps the window open after the editor ends, and its
    // title shows the full path.
    EXPECT_EQ(batch.control, 8);
    EXPECT_EQ(batch.arguments->front(), e.tree.Path("X/MY GEN.CMD")); // one argument

    // Every start fails, the type chosen in dialog 113 too.
    e.bench.sessions.sessionResult = 2;
    // An answer is needed here: a cancelled type question makes StartProgram return 0, and the
    // failure would not show.
    e.bench.dialogs.choice = ExeTypeChoice{2, 2};
    EXPECT_NE(EditFoundFile("C:\\X\\A.C", e.context), 0);
    // The starter reports its own error for the failed retry, so the editor's message is looked
    // for as the last one.
    EXPECT_EQ(e.bench.messages.Texts().back(),
              "DosStartSession error. Use markexe.exe to add the correct application type to "
              "your editor VI.EXE.");
}

TEST(Launchers, HostEditorStandsInForAMissingEpm) {
    EditorBench e; // a fresh profile: EPM.EXE in C:\OS2\APPS, not on this host
    e.editor.lineNumber = 12;
    // VISUAL wins over EDITOR although it comes second. Its value is cut into words, giving the
    // program and -p, and the line option and the file follow.
    e.bench.sessions.environment = {"EDITOR=ed", "VISUAL=/usr/bin/vim -p"};
    EXPECT_EQ(EditFoundFile("C:\\A.TXT", e.context), 0);
    ASSERT_EQ(e.bench.sessions.sessions.size(), 1u);
    const SessionStartData& data = e.bench.sessions.sessions[0];
    EXPECT_EQ(data.program, "/usr/bin/vim"); // not on drive C: of this test
    EXPECT_EQ(data.arguments, (Args{"-p", "+12", e.tree.Path("A.TXT")}));
    EXPECT_EQ(data.title, "VIM / A.TXT");
    EXPECT_EQ(e.bench.sessions.currentAtSession[0], "C:\\"); // no directory change
    EXPECT_EQ(e.settings.QueryEditorName(), "EPM.EXE");      // nothing stored
    EXPECT_TRUE(e.settings.profile().KeyNames(kSettingsApp).empty());

    e.bench.sessions.environment = {"EDITOR=nano"};
    EditBatchFile("C:\\Q.CMD", e.context);
    EXPECT_EQ(e.bench.sessions.sessions[1].program, "nano");
    // The line number 12 is still set, but it is not passed when a batch file is edited.
    EXPECT_EQ(e.bench.sessions.sessions[1].arguments, (Args{e.tree.Path("Q.CMD")}));

    e.bench.sessions.environment = {};
    e.bench.sessions.desktopResult = true;
    // With neither variable set the file goes to the desktop under its C: name, and the call gives
    // 0, where a desktop fallback inside StartProgram gives 1.
    EXPECT_EQ(EditFoundFile("C:\\A.TXT", e.context), 0);
    EXPECT_EQ(e.bench.sessions.calls.back(), "desktop");
    EXPECT_EQ(e.bench.sessions.desktops.back().first, "C:\\A.TXT");
}

TEST(Launchers, NamesThatCannotBeQuotedStartNothing) {
    EditorBench e;
    e.bench.sessions.types["CMD.EXE"] = 2;
    // A double quote would close the quoted name early; the other two names hold a line break and
    // an escape byte.
    for (const std::string name : {"C:\\A\"B.TXT", "C:\\A\nB.TXT", "C:\\A\033B.TXT"}) {
        e.bench.messages.Clear();
        CommandExecSettings exec{"type", name, ""};
        EXPECT_NE(ExecuteSingleCommand(exec, e.bench.starter), 0);
        EXPECT_NE(EditFoundFile(name, e.context), 0);
        EXPECT_NE(EditBatchFile(name, e.context), 0);
        EXPECT_NE(RunBatchFile(name, e.context), 0);
        const std::string text =
            "The file name " + name + " can't be passed to a command safely. Nothing is started.";
        // One message from each of the four calls; clearing at the top of the round keeps the
        // count at 4.
        EXPECT_EQ(e.bench.messages.Texts(), std::vector<std::string>(4, text));
    }
    EXPECT_TRUE(e.bench.sessions.calls.empty());

    e.bench.messages.Clear();
    EXPECT_NE(ExecuteSingleCommand({"", "C:\\A.TXT", ""}, e.bench.starter), 0);
    EXPECT_EQ(e.bench.messages.Texts(),
              std::vector<std::string>{"Please enter a valid DOS command!"});

    e.bench.messages.Clear();
    e.bench.sessions.sessionResult = 2;
    // As with the editor, answering the type question leads to a second failed start, whose error
    // reaches RunBatchFile; a cancel would give 0.
    e.bench.dialogs.choice = ExeTypeChoice{2, 2};
    EXPECT_NE(RunBatchFile("C:\\Q.CMD", e.context), 0);
    EXPECT_EQ(e.bench.messages.Texts().back(),
              "DosStartSession error. Make sure CMD.EXE is included in your path.");
}

} // namespace
} // namespace qob
