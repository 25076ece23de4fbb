// The dialogs of program starts: the editor selection (102), the program starter (107), the
// single command executor (110) and the executables starter (113): their controls, what they
// show on opening, their rules, and what Ok, Cancel, Clear and closing the frame keep.
#include "command/ui/editor_dialog.h"
#include "command/ui/exe_type_dialog.h"
#include "command/ui/program_starter_dialog.h"
#include "command/ui/single_command_dialog.h"
#include "gui/control_lookup.h"
#include "gui/dialog_builder.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "system/message_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qob;

namespace {

// One control as the dialog must have it. limit: an entry field's text limit; flags for push
// buttons: 'd' the default button, 'h' the help button.
struct Expected {
    int id;
    const char* text;
    // Read for entry fields alone; the default 0 serves the buttons and labels, whose limit is not
    // looked at.
    int limit = 0;
    char flag = 0;
};

// Checks the numbered controls one by one, then the texts of the labels without an id of their
// own. A failed QVERIFY or QCOMPARE returns from this function alone: the test is marked failed,
// but the calling slot runs on to its next dialog.
void CheckControls(const QWidget* dialog, std::initializer_list<Expected> controls,
                   QStringList labels) {
    for (const Expected& e : controls) {
        const QString where = QString("control %1").arg(e.id);
        QWidget* w = FindControl(dialog, e.id);
        QVERIFY2(w, qPrintable(where));
        // The widget's real class decides what is compared: text and role for a push button, text
        // for a radio button, the limit for an entry field. Anything else must be a label, whose
        // text is filled in at run time and not compared here.
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), MnemonicText(e.text));
            QCOMPARE(button->isDefault(), e.flag == 'd');
            // A button without the property yields an invalid variant, which toBool turns into
            // false, so ordinary buttons need not set it.
            QCOMPARE(button->property(kHelpButtonProperty).toBool(), e.flag == 'h');
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // Radio texts are compared as they stand, without the "~" conversion that push buttons
            // get, so the trailing blank of "PM " counts.
            QCOMPARE(radio->text(), QString(e.text));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QCOMPARE(edit->maxLength(), e.limit);
        } else {
            QVERIFY2(qobject_cast<QLabel*>(w), qPrintable(where));
        }
    }
    QStringList shown;
    // The id -1 stands for the fixed captions. They are compared as a whole list, so a missing,
    // extra or reordered caption fails as much as a changed one.
    for (QWidget* w : FindControls(dialog, -1))
        if (auto* label = qobject_cast<QLabel*>(w)) shown << label->text();
    QCOMPARE(shown, labels);
}

template <class T = QWidget> T* Ctl(const QWidget& dialog, int id) {
    return FindControl<T>(&dialog, id);
}
// Tries an entry field first and otherwise takes the control for a label, so one call reads both
// kinds; another kind of control must not be asked for.
QString Text(const QWidget& dialog, int id) {
    if (auto* edit = Ctl<QLineEdit>(dialog, id)) return edit->text();
    return Ctl<QLabel>(dialog, id)->text();
}
// QAbstractButton covers push buttons and radio buttons alike. click() has no effect on a disabled
// button but does work in a dialog that has not been shown.
void Click(const QWidget& dialog, int id) {
    Ctl<QAbstractButton>(dialog, id)->click();
}

// C: mapped to a temporary directory; the host's drives and current directories come back
// when it goes.
class TempDrive {
public:
    // The drive table is emptied first, so C: is the one drive there is and the host's own drives
    // cannot influence a path check. The canonical path is mapped because a temporary directory
    // may be reached through a symbolic link.
    TempDrive() {
        platform::ClearDrives();
        platform::MapDrive('C', QDir(dir.path()).canonicalPath().toStdString());
        platform::ResetCurrentDirectories(3);
    }
    ~TempDrive() {
        platform::UseDefaultDrives();
        platform::ResetCurrentDirectories(3);
    }
    // Takes a host path with "/" relative to the root of C:, makes its directories and leaves an
    // empty file: tools/ed.exe becomes C:\tools\ed.exe. Its existence is all the tests need.
    void Write(const QString& relative) {
        QDir(dir.path()).mkpath(QFileInfo(relative).path());
        QFile file(dir.filePath(relative));
        file.open(QIODevice::WriteOnly);
    }

private:
    // Members are destroyed after the destructor's body has run, so the drive mapping is gone
    // before the directory it points to is deleted.
    QTemporaryDir dir;
};

} // namespace

class SessionDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Profile> profile;
    // Built on *profile, so it must be made anew whenever the profile is replaced. Being declared
    // after it, it is also destroyed before it.
    std::unique_ptr<Settings> settings;
    RecordingMessageService messages;

private slots:
    // Qt Test calls this before each test slot. The fresh in-memory profile is what lets a test
    // take an empty kSettingsApp as proof that nothing was written.
    void init() {
        profile = Profile::InMemory();
        settings = std::make_unique<Settings>(*profile);
        messages.Clear();
    }

    void controlsAndTexts() {
        EditorSettings editor;
        EditorDialog editorDialog(editor, *settings, messages, nullptr);
        QCOMPARE(editorDialog.windowTitle(), QString("QOB V7.5a Editor selection panel"));
        QCOMPARE(editorDialog.DialogId(), 102);
        CheckControls(&editorDialog,
                      {{4010, "", 12},
                       {4011, "~Editor"},
                       {4005, "", 260},
                       {4009, "", 50},
                       {4006, "~Cancel"},
                       {4007, "~Ok", 0, 'd'},
                       {4008, "~Help", 0, 'h'}},
                      {"Your editor (default is EPM.EXE)", "Path to editor",
                       "Type below an optional command", "wich will be passed on invokation of",
                       "your editor. %SEARCHSTRING% and", "%LINE% are replaced by the values",
                       "where the first string was found in", "the file (see search results)."});

        ProgramStarterSettings starter;
        ProgramStarterDialog starterDialog(starter, nullptr);
        QCOMPARE(starterDialog.windowTitle(), QString("QOB V7.5a Program starter"));
        QCOMPARE(starterDialog.DialogId(), 107);
        // Cancel is the default button here and in dialog 113, so Enter there abandons the start,
        // whereas in the editor dialog the default is Ok.
        CheckControls(&starterDialog,
                      {{9005, "", 200},
                       {9004, "", 200},
                       {9002, "", 200},
                       {9003, "~Ok"},
                       {9001, "C~lear"},
                       {9000, "~Cancel", 0, 'd'},
                       {9006, "~Help", 0, 'h'}},
                      {"Arguments for the selected program", "Environment for the selected program",
                       "Working directory for selected program"});
        // Cancel keeps its id alone; help has one of its own.
        QCOMPARE(FindControls(&starterDialog, 9000).size(), 1);

        CommandExecSettings exec;
        // With empty sources the dialog has no line, no kind and nothing to execute with, and must
        // still open.
        SingleCommandDialog commandDialog(exec, {}, nullptr);
        QCOMPARE(commandDialog.windowTitle(),
                 QString("QOB V7.5a Single file/Dir command executor"));
        QCOMPARE(commandDialog.DialogId(), 110);
        QVERIFY(!commandDialog.isModal());
        // 12009 and 12005 show the kind and the selected line. They carry ids of their own and so
        // are absent from the list of captions below.
        CheckControls(&commandDialog,
                      {{12009, ""},
                       {12007, "", 200},
                       {12005, ""},
                       {12003, "", 200},
                       {12001, "~Execute", 0, 'd'},
                       {12000, "C~lear"},
                       {12002, "~Quit"},
                       {12013, "~Help", 0, 'h'}},
                      {"Executing command on:", "Enter a valid OS/2 or DOS command:", "Selected:",
                       "Enter an optional tail to a command:"});

        ExeTypeChoice choice;
        ExeTypeDialog typeDialog(choice, "C:\\X.EXE", nullptr);
        QCOMPARE(typeDialog.windowTitle(), QString("QOB V7.5a Executables (.EXE) starter"));
        QCOMPARE(typeDialog.DialogId(), 113);
        // 15013 shows the program's path, which was passed to the constructor; having an id, it is
        // not among the captions.
        CheckControls(&typeDialog,
                      {{15013, ""},
                       {15002, "Full sreen"},
                       {15003, "Windowed application"},
                       {15007, "PM "},
                       {15005, "Full screen DOS application"},
                       {15006, "Windowed DOS application"},
                       {15010, "Windows windowed application"},
                       {15009, "Windows full screen application"},
                       {15000, "~Ok"},
                       {15001, "~Cancel", 0, 'd'},
                       {15014, "~Help", 0, 'h'}},
                      {"QOB V7.5a couldn't make out the type of the following application:",
                       "If you know it, check one of the following radio buttons."});
    }

    void helpButtonsShowTheirDialogsPanels() {
        std::vector<int> panels;
        // The recording handler stays installed as long as the guard lives. It writes to panels by
        // reference, so panels is declared first and outlives it.
        const auto guard = InstallSeam(ProgramDialog::SetHelpHandler,
                                       [&panels](int panel) { panels.push_back(panel); });
        EditorSettings editor;
        EditorDialog editorDialog(editor, *settings, messages, nullptr);
        ProgramStarterSettings starter;
        ProgramStarterDialog starterDialog(starter, nullptr);
        CommandExecSettings exec;
        SingleCommandDialog commandDialog(exec, {}, nullptr);
        ExeTypeChoice choice;
        ExeTypeDialog typeDialog(choice, "X", nullptr);
        Click(editorDialog, 4008);
        Click(starterDialog, 9006);
        Click(commandDialog, 12013);
        Click(typeDialog, 15014);
        // Each help button passes its own dialog's number, and the order of the list is the order
        // of the four clicks above.
        QCOMPARE(panels, (std::vector<int>{102, 107, 110, 113}));
        QCOMPARE(starter.goOn, 1); // help is not Cancel
    }

    void editorOpensWithTheProfileOrItsDefaults() {
        EditorSettings editor;
        {
            EditorDialog dialog(editor, *settings, messages, nullptr);
            // With nothing in the profile the three fields show the built-in defaults. They are
            // not written back by opening; later tests find the profile still empty.
            QCOMPARE(Text(dialog, 4010), QString("EPM.EXE"));
            QCOMPARE(Text(dialog, 4005), QString("C:\\OS2\\APPS"));
            QCOMPARE(Text(dialog, 4009), QString("'%LINE%'"));
        }
        settings->WriteEditorName("vi");
        // An empty path that was stored differs from one that was never stored: the field must
        // then stay empty and not fall back to C:\OS2\APPS.
        settings->WriteEditorPath("");
        settings->WriteEditorInvokation("+%LINE%");
        EditorDialog dialog(editor, *settings, messages, nullptr);
        QCOMPARE(Text(dialog, 4010), QString("vi"));
        QCOMPARE(Text(dialog, 4005), QString());
        QCOMPARE(Text(dialog, 4009), QString("+%LINE%"));
    }

    // Ok looks for the typed name in the typed directory and refuses with a message if it is not
    // there. An empty path switches the check off, which is why "vi" passes although no such file
    // exists on the drive.
    void editorOkChecksTheEditorIsOnItsPath() {
        TempDrive drive;
        drive.Write("tools/ed.exe");
        // box is the exact message expected on refusal, and null where the entry is accepted. With
        // an empty name the message has two blanks after "editor", since the name is put between
        // them as it is.
        struct Case {
            const char* name;
            const char* path;
            bool accepted;
            const char* box;
        } cases[] = {
            {"ed.exe", "C:\\tools", true, nullptr},
            {"ED.EXE", "c:\\TOOLS\\", true, nullptr}, // letter case and a trailing "\" as typed
            {"vi", "", true, nullptr},                // found through PATH: nothing checked
            {"other.exe", "C:\\tools", false,
             "The editor other.exe isn't on path C:\\tools! Please respecify!"},
            {"", "C:\\tools", false, "The editor  isn't on path C:\\tools! Please respecify!"},
        };
        for (const Case& c : cases) {
            // Each case needs its own empty profile: the accepted cases come first and write their
            // values, which would otherwise make the check for an untouched profile fail in the
            // refused ones.
            init();
            EditorSettings editor;
            EditorDialog dialog(editor, *settings, messages, nullptr);
            dialog.show();
            Ctl<QLineEdit>(dialog, 4010)->setText(c.name);
            Ctl<QLineEdit>(dialog, 4005)->setText(c.path);
            Ctl<QLineEdit>(dialog, 4009)->setText("-l %LINE%");
            Click(dialog, 4007);
            // A refused Ok leaves the dialog open, an accepted one closes it, so visibility must
            // be the opposite of acceptance. The dialog was shown above for this; a hidden one
            // would tell nothing.
            QCOMPARE(dialog.isVisible(), !c.accepted);
            if (c.accepted) {
                QCOMPARE(dialog.result(), 1);
                QVERIFY(messages.Texts().empty());
                // The values are stored as typed, without normalising: "c:\TOOLS\" keeps its
                // letter case and its trailing backslash, although the file was found as
                // tools/ed.exe.
                QCOMPARE(settings->QueryEditorName(), std::string(c.name));
                QCOMPARE(settings->QueryEditorPath(), std::string(c.path));
                QCOMPARE(settings->QueryEditorInvokation(), std::string("-l %LINE%"));
                QCOMPARE(editor.editorName, std::string(c.name));
            } else {
                // The typed values stay for another try; nothing is kept.
                QCOMPARE(messages.Texts(), (std::vector<std::string>{c.box}));
                QCOMPARE(Text(dialog, 4010), QString(c.name));
                QVERIFY(profile->KeyNames(kSettingsApp).empty());
            }
        }
    }

    void editorOkRefusesADirectoryThatCannotBeEntered() {
        TempDrive drive;
        EditorSettings editor;
        EditorDialog dialog(editor, *settings, messages, nullptr);
        dialog.show();
        Ctl<QLineEdit>(dialog, 4005)->setText("C:\\missing");
        Click(dialog, 4007);
        QVERIFY(dialog.isVisible());
        // Exactly one message: the failed directory change ends Ok, so the complaint about the
        // editor not being on its path does not follow.
        QCOMPARE(messages.Texts().size(), size_t(1)); // the directory change's own message
        QVERIFY(profile->KeyNames(kSettingsApp).empty());
    }

    void editorCancelAndClosingForgetTheRecord() {
        // The first pass uses the Cancel button and the second closes the frame; both must end
        // alike.
        for (bool close : {false, true}) {
            EditorSettings editor;
            EditorDialog dialog(editor, *settings, messages, nullptr);
            dialog.show();
            QCOMPARE(editor.editorName, std::string("EPM.EXE")); // read on opening
            Ctl<QLineEdit>(dialog, 4010)->setText("typed.exe");
            if (close)
                dialog.close();
            else
                Click(dialog, 4006);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), 0);
            // Opening had filled the record from the defaults. Cancel empties it instead of
            // putting earlier values back, while the profile is left as it was.
            QVERIFY(editor.editorName.empty() && editor.editorPath.empty() &&
                    editor.invocation.empty());
            QVERIFY(profile->KeyNames(kSettingsApp).empty());
        }
    }

    void editorButtonTakesTheChosenFile() {
        EditorSettings editor;
        int asked = 0;
        bool choose = true;
        std::string chosenPath = "D:\\EDITORS\\";
        // The last argument replaces the file chooser. It hands back the path and the name through
        // its references, and its return value says whether a file was chosen.
        EditorDialog dialog(editor, *settings, messages, nullptr,
                            [&](QWidget*, std::string& path, std::string& name) {
                                ++asked;
                                path = chosenPath;
                                name = "E.EXE";
                                return choose;
                            });
        Click(dialog, 4011);
        QCOMPARE(Text(dialog, 4005), QString("D:\\EDITORS"));
        QCOMPARE(Text(dialog, 4010), QString("E.EXE"));
        chosenPath = "C:\\";
        Click(dialog, 4011);
        QCOMPARE(Text(dialog, 4005), QString("C:")); // "C:" + "\" + name names the file
        // The chooser still fills in both strings but reports that nothing was chosen, so the
        // dialog must go by the return value and leave its fields alone.
        choose = false;
        Ctl<QLineEdit>(dialog, 4010)->setText("kept");
        Click(dialog, 4011);
        QCOMPARE(Text(dialog, 4010), QString("kept"));
        QCOMPARE(asked, 3);
    }

    void starterShowsTheRecordAndDisablesTheEnvironmentForDosAndWindows() {
        // The types must be compared as whole values. 999 is 512 + 256 + 128 + 64 + 32 + 7, so it
        // contains the bits of 32 and 512, and a plain mask test would disable the field for it
        // although it must stay enabled.
        const std::pair<std::int32_t, bool> types[] = {{0, true},     {2, true},    {3, true},
                                                       {32, false},   {512, false}, {1024, false},
                                                       {4096, false}, {999, true}};
        for (auto [type, environment] : types) {
            // The values are, in order, arguments, environment, working directory, program type
            // and goOn.
            ProgramStarterSettings starter{"a b", "X=1", "C:\\W", type, 1};
            ProgramStarterDialog dialog(starter, nullptr);
            QCOMPARE(Text(dialog, 9005), QString("a b"));
            QCOMPARE(Text(dialog, 9004), QString("X=1"));
            QCOMPARE(Text(dialog, 9002), QString("C:\\W"));
            QCOMPARE(Ctl(dialog, 9004)->isEnabled(), environment);
        }
    }

    void starterOkCancelClearAndClosing() {
        ProgramStarterSettings starter;
        {
            ProgramStarterDialog dialog(starter, nullptr);
            dialog.show();
            Ctl<QLineEdit>(dialog, 9005)->setText("-v \"x y\"");
            Ctl<QLineEdit>(dialog, 9004)->setText("%PATH%=C:\\T");
            Ctl<QLineEdit>(dialog, 9002)->setText("D:\\WORK");
            // Set to 0 beforehand so that the 1 checked below can only come from Ok.
            starter.goOn = 0;
            Click(dialog, 9003);
            QCOMPARE(dialog.result(), 1);
            QCOMPARE(starter.arguments, std::string("-v \"x y\""));
            // Quotes and percent signs go into the record as typed; the dialog does not interpret
            // them.
            QCOMPARE(starter.environment, std::string("%PATH%=C:\\T"));
            QCOMPARE(starter.workingDirectory, std::string("D:\\WORK"));
            QCOMPARE(starter.goOn, 1);
        }
        {
            // A new dialog over the same record opens with the values the first one stored, so
            // Clear has something to remove.
            ProgramStarterDialog dialog(starter, nullptr);
            dialog.show();
            Click(dialog, 9001);
            QVERIFY(dialog.isVisible());
            for (int id : {9005, 9004, 9002})
                QVERIFY(Text(dialog, id).isEmpty());
            // Clear empties the record together with the fields, without waiting for Ok; a Cancel
            // afterwards would not bring the values back.
            QVERIFY(starter.arguments.empty() && starter.environment.empty() &&
                    starter.workingDirectory.empty());
        }
        for (bool close : {false, true}) {
            // Put back to 1 for each pass, or the 0 left by the Cancel button would hide a frame
            // close that fails to set it.
            starter.goOn = 1;
            ProgramStarterDialog dialog(starter, nullptr);
            dialog.show();
            if (close)
                dialog.close();
            else
                Click(dialog, 9000);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), 0);
            QCOMPARE(starter.goOn, 0);
        }
    }

    void singleCommandOpensWithTheRecordTheLineAndTheKind() {
        CommandExecSettings exec{"copy", "old", "D:\\"};
        std::string line = "C:\\A\\B.TXT";
        std::string kind = "Files";
        // The sources capture line and kind by reference, so changing these variables later
        // changes what the dialog reads at its next Open. The third source, which executes, stays
        // empty.
        SingleCommandSources sources{[&] { return line; }, [&] { return kind; }, {}};
        SingleCommandDialog dialog(exec, sources, nullptr);
        QCOMPARE(Text(dialog, 12007), QString("copy"));
        QCOMPARE(Text(dialog, 12003), QString("D:\\"));
        QCOMPARE(Text(dialog, 12005), QString("C:\\A\\B.TXT"));
        QCOMPARE(Text(dialog, 12009), QString("Files"));
        // Opening replaces the record's selected line, "old" here, with the line from the source,
        // while command and tail come from the record. The constructor does this by itself,
        // without a call to Open.
        QCOMPARE(exec.selected, line);

        // A long line is taken whole: its first 259 characters would name another file.
        line = "C:\\" + std::string(300, 'x');
        kind = "Directories";
        dialog.Open();
        // The line is 3 + 300 = 303 characters long, so a cut at 259 would show in this
        // comparison.
        QCOMPARE(exec.selected, line);
        QCOMPARE(Text(dialog, 12009), QString("Directories"));
    }

    void singleCommandExecuteAndClearNeedACommand() {
        // The record has a tail but no command. A tail alone must not enable Execute or Clear.
        CommandExecSettings exec{"", "", "tail"};
        SingleCommandDialog dialog(exec, {}, nullptr);
        const auto buttonsOn = [&] {
            return Ctl(dialog, 12001)->isEnabled() && Ctl(dialog, 12000)->isEnabled();
        };
        // Not the negation of buttonsOn: this asks for both buttons to be off, so a state with
        // just one of them enabled fails either check.
        const auto buttonsOff = [&] {
            return !Ctl(dialog, 12001)->isEnabled() && !Ctl(dialog, 12000)->isEnabled();
        };
        QVERIFY(buttonsOff());
        Ctl<QLineEdit>(dialog, 12003)->setText("other tail");
        QVERIFY(buttonsOff());
        Ctl<QLineEdit>(dialog, 12007)->setText("ls");
        QVERIFY(buttonsOn());
        Ctl<QLineEdit>(dialog, 12007)->clear();
        QVERIFY(buttonsOff());
        exec.command = "cp";
        // Open must set the buttons by the record's command as well, not just react to typing.
        dialog.Open();
        QVERIFY(buttonsOn());
    }

    void singleCommandExecutesAndStaysOpen() {
        CommandExecSettings exec;
        std::vector<CommandExecSettings> executed;
        SingleCommandSources sources{[] { return std::string("C:\\A B\\C.TXT"); },
                                     [] { return std::string("Files"); },
                                     [&](const CommandExecSettings& e) {
                                         // Stores a copy of the record, because the dialog reuses
                                         // the same one and the next execution would overwrite it.
                                         executed.push_back(e);
                                         return 0;
                                     }};
        SingleCommandDialog dialog(exec, sources, nullptr);
        dialog.show();
        Ctl<QLineEdit>(dialog, 12007)->setText("cp");
        Ctl<QLineEdit>(dialog, 12003)->setText("D:\\");
        Click(dialog, 12001);
        QVERIFY(dialog.isVisible());
        Ctl<QLineEdit>(dialog, 12007)->setText("ls -l");
        // The emptied field must overwrite the "D:\" left in the record by the first execution;
        // otherwise the second command would run with the old tail.
        Ctl<QLineEdit>(dialog, 12003)->clear();
        Click(dialog, 12001);
        QVERIFY(dialog.isVisible());
        QCOMPARE(executed.size(), size_t(2));
        QCOMPARE(executed[0].command, std::string("cp"));
        // The selected line reaches the executor as the source gave it, with its blank and without
        // quotes.
        QCOMPARE(executed[0].selected, std::string("C:\\A B\\C.TXT"));
        QCOMPARE(executed[0].tail, std::string("D:\\"));
        QCOMPARE(executed[1].command, std::string("ls -l"));
        QVERIFY(executed[1].tail.empty());
    }

    void singleCommandClearQuitAndClosing() {
        CommandExecSettings exec{"cp", "", "D:\\"};
        SingleCommandDialog dialog(exec, {}, nullptr);
        dialog.show();
        Click(dialog, 12000);
        QVERIFY(dialog.isVisible());
        QVERIFY(Text(dialog, 12007).isEmpty() && Text(dialog, 12003).isEmpty());
        QVERIFY(exec.command.empty() && exec.tail.empty());

        // The record is changed behind the dialog's back; the fields show it after the next Open.
        exec = {"mv", "", "E:\\"};
        for (bool close : {false, true}) {
            // One dialog serves both passes. It is hidden after the first, so it is loaded and
            // shown again, and the record must have survived the first pass for the second to find
            // it.
            dialog.Open();
            dialog.show();
            if (close)
                dialog.close();
            else
                Click(dialog, 12002);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), 0);
            // Kept for the next opening.
            QCOMPARE(exec.command, std::string("mv"));
            QCOMPARE(exec.tail, std::string("E:\\"));
        }
    }

    void exeTypeChoicesAndTheirTypes() {
        // The button is tied to the pair it yields. The two DOS choices share application type 999
        // and differ in the session type, 4 for full screen and 7 for windowed; the two Windows
        // choices yield the same pair, 4096 and 7.
        const struct {
            int button;
            std::int32_t appType, sessionType;
        } choices[] = {{15002, 1, 1},   {15003, 2, 2},    {15007, 3, 3},   {15005, 999, 4},
                       {15006, 999, 7}, {15010, 4096, 7}, {15009, 4096, 7}};
        for (const auto& c : choices) {
            ExeTypeChoice choice;
            ExeTypeDialog dialog(choice, "C:\\TOOLS\\X.EXE", nullptr);
            dialog.show();
            QCOMPARE(Text(dialog, 15013), QString("C:\\TOOLS\\X.EXE"));
            QCOMPARE(dialog.CheckedButton(), 15003); // Windowed application on opening
            Click(dialog, c.button);
            QCOMPARE(dialog.CheckedButton(), c.button);
            // Counts the checked buttons over the whole dialog: choosing one must release the one
            // checked on opening, so the sum stays 1.
            int checked = 0;
            for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
                checked += radio->isChecked();
            QCOMPARE(checked, 1);
            Click(dialog, 15000);
            QCOMPARE(dialog.result(), 1);
            QCOMPARE(choice.appType, c.appType);
            QCOMPARE(choice.sessionType, c.sessionType);
        }
    }

    void exeTypeCancelAndClosingChooseNothing() {
        for (bool close : {false, true}) {
            // -1 is no value the dialog yields, so finding it afterwards shows that the record was
            // not touched.
            ExeTypeChoice choice{-1, -1};
            ExeTypeDialog dialog(choice, "X", nullptr);
            dialog.show();
            // A button is chosen first, to prove that a checked choice without Ok is not passed
            // on.
            Click(dialog, 15006);
            if (close)
                dialog.close();
            else
                Click(dialog, 15001);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), 0);
            QCOMPARE(choice.appType, -1);
        }
        // Run over a window: Ok gives the checked choice, closing nothing.
        QTimer::singleShot(0, this, [] {
            // Queued before RunExeTypeDialog, which blocks: the timer fires in the dialog's own
            // loop and presses Ok there.
            if (QWidget* w = QApplication::activeModalWidget()) Click(*w, 15000);
        });
        const std::optional<ExeTypeChoice> windowed = RunExeTypeDialog(nullptr, "X");
        // No radio button was clicked, so the result is the one checked on opening, the windowed
        // application with type 2 and session type 2.
        QVERIFY(windowed && windowed->appType == 2 && windowed->sessionType == 2);
        QTimer::singleShot(0, this, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        // Closing the frame gives an empty optional, which a caller can tell from any real choice.
        QVERIFY(!RunExeTypeDialog(nullptr, "X"));
    }
};

QTEST_MAIN(SessionDialogsTest)
#include "session_dialogs_test.moc"
