// The ".CMD-File maker" and the default batch file dialogs: controls and texts, the opening rules
// (profile defaults, the duplicate search's options), Make with Edit and Run becoming
// available, Clear, closing with the record kept, and the default file's Ok and Cancel.
#include "command/launchers.h"
#include "command/ui/batch_maker_commands.h"
#include "command/ui/batch_maker_dialog.h"
#include "command/ui/default_batch_file_dialog.h"
#include "gui/bubble_help.h"
#include "gui/control_lookup.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "search/result_list.h"
#include "search/stop_flags.h"
#include "shell/profile.h"
#include "shell/ui/command_table.h"
#include "shell/ui/main_window_engine.h"
#include "system/message_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace qob;
using D = BatchMakerDialog;

namespace {

// A temporary directory as drive C:, a profile in memory, a result list and the boxes.
struct World {
    // Members are destroyed in reverse order, so the drive mapping is dropped before the directory
    // behind it is deleted. For the same reason stops and messages come before list, which is
    // built on them.
    QTemporaryDir dir;
    ScopeExit restoreDrives{[] { platform::ClearDrives(); }};
    std::unique_ptr<Profile> profile = Profile::InMemory();
    RecordingMessageService messages;
    StopFlags stops;
    ResultList list{stops, messages};
    BatchMakerSettings record;
    DuplicateSearchState duplicates;
    std::vector<std::pair<std::string, std::string>> calls; // edit/run with the file

    // The list gets a heading line and one found path. The directory is mapped as C: but holds no
    // A.TXT, as making a batch file only needs the path's text.
    World() {
        platform::ClearDrives();
        platform::MapDrive('C', dir.path().toStdString());
        platform::ResetCurrentDirectories(3);
        list.AddResultLine("Files Matching Search Criteria:");
        list.AddResultLine("C:\\A.TXT");
    }
    // The callbacks keep a pointer to this World, so it must outlive the dialog that gets them;
    // the tests declare it first. Each profile call wraps the same in-memory profile, so what a
    // dialog writes can be read back afterwards. chooseDirectory is left unset, and a test that
    // needs it adds its own.
    BatchMakerDialogServices Services() {
        BatchMakerDialogServices s;
        s.profile = [this] { return Settings(*profile); };
        s.system.homeDirectory = [] { return std::optional<std::string>("C:\\home"); };
        s.edit = [this](const std::string& name, QWidget*) { calls.emplace_back("edit", name); };
        s.run = [this](const std::string& name, QWidget*) { calls.emplace_back("run", name); };
        return s;
    }
    QString Host(const QString& name) const { return dir.path() + "/" + name; }
};

// Sessions that start whatever they are asked to, and remember it.
class RecordingSessions : public SessionService {
public:
    std::vector<SessionStartData> started;
    // Every program is reported as a windowed session, whatever its name, so no real file is
    // looked at.
    std::uint32_t QueryAppType(std::string_view) override { return kSessionWindowed; }
    platform::ReturnCode StartSession(const SessionStartData& data) override {
        started.push_back(data);
        return platform::NO_ERROR;
    }
    bool WinStartApp(const ProgramDetails&) override { return false; }
    bool OpenThroughDesktop(std::string_view, std::string_view) override { return false; }
    std::string WinOs2Loader() override { return {}; }
    std::vector<std::string> ProcessEnvironment() override { return {}; }
};

// Answers nothing: the start settings are left untouched, and the empty program type stands for
// Cancel.
class NoStarterDialogs : public ProgramStarterDialogs {
public:
    void AskStartDetails(std::string_view, ProgramStarterSettings&) override {}
    std::optional<ExeTypeChoice> AskProgramType(std::string_view) override { return {}; }
};

// The visible dialog of this type, once the modal loop shows it.
template <class T> T* ShownDialog() {
    // Gives nullptr when no such dialog is visible. Callers running from a timer must test for
    // that, as the dialog may never have opened.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// The plain QWidget default is enough for checks such as isEnabled(); name the class when its own
// members are needed.
template <class T = QWidget> T* Ctl(const QWidget& dialog, int id) {
    return FindControl<T>(&dialog, id);
}

// Replaces the whole text at once instead of sending keys, so earlier contents need no clearing.
void Type(const QWidget& dialog, int id, const QString& text) {
    Ctl<QLineEdit>(dialog, id)->setText(text);
}

// click() does nothing on a disabled button, so a test must first bring the dialog into a state
// where the control is enabled.
void Click(const QWidget& dialog, int id) {
    Ctl<QAbstractButton>(dialog, id)->click();
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name. Each test builds its own World, so no record, profile or
// file carries over to the next one.
class BatchMakerDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void controlsAndTexts() {
        World w;
        D dialog(w.record, w.list, w.duplicates, false, w.Services(), w.messages, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a  .CMD-File maker"));
        QCOMPARE(dialog.DialogId(), 103);
        // The limits are read from the edit fields themselves, so they hold for typed and for set
        // text alike.
        const std::pair<int, int> limits[] = {
            {D::kBefore, 50}, {D::kTemplate, 260}, {D::kAfter, 50}, {D::kFileName, 268}};
        for (auto [id, limit] : limits)
            QCOMPARE(Ctl<QLineEdit>(dialog, id)->maxLength(), limit);
        const std::pair<int, const char*> texts[] = {{D::kDirect, "Direct transformation"},
                                                     {D::kRexx, "Rexx "},
                                                     {D::kCommentInPath, "Comment files in path"},
                                                     {D::kCommentFirst, "Comment first file"},
                                                     {D::kMake, "&Make"},
                                                     {D::kEdit, "&Edit"},
                                                     {D::kRun, "&Run .CMD"},
                                                     {D::kHelp, "&Help"},
                                                     {D::kClear, "C&lear"},
                                                     {D::kCancel, "&Cancel"}};
        for (auto [id, text] : texts)
            QCOMPARE(Ctl<QAbstractButton>(dialog, id)->text(), QString(text));
        // The default button is the one Enter presses.
        QVERIFY(Ctl<QPushButton>(dialog, D::kMake)->isDefault());

        QStringList labels;
        QList<QLabel*> help;
        // One pass gathers every label's text for the comparison below and picks out the template
        // help by how it begins, since labels are not looked up by id here.
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            labels << label->text();
            if (label->text().startsWith("Templates:")) help << label;
        }
        for (const char* text :
             {"COMMAND BEFORE eg. copy or del", "TRANSFORMATION Rule",
              "COMMAND AFTER e.g. lpt1:", "Path and Filename without .CMD Suffix",
              "Generate batch commands with the found files/dirs.",
              "<CMD BEFORE> <Found File/Dir>  <Transformed> <CMD AFTER>",
              "e.g:  %d%%%p%mypath\\%f%.sav on D:\\path\\file.ext",
              "           %p% = Path  %e% = Extension",
              "E:%p1%\\%p3%mypath\\%s% on C:\\path1\\path2\\path3\\a.b",
              "gives  E:\\path1\\path3\\mypath\\a.b"})
            QVERIFY2(labels.contains(text), text);
        // Only ten texts are compared above; the total also catches a label that was added or lost
        // elsewhere.
        QCOMPARE(labels.size(), 18);
        // The help lines in an 11-point monospaced font.
        QCOMPARE(help.size(), 1);
        QCOMPARE(help[0]->font().pointSize(), 11);
        // QFontInfo describes the font really in use, while font() only gives the one asked for. A
        // missing monospaced family would show up here.
        QVERIFY(QFontInfo(help[0]->font()).fixedPitch());
    }

    // The rows combine the duplicate search being on with its marking in paths. Marking counts
    // only while the search is on: with 0 and 1 the box is disabled and unchecked. With 1 and 0 it
    // is disabled too, but keeps the tick that the record brought along.
    void openingRules_data() {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("inPathOn");
        QTest::addColumn<bool>("firstOn");
        QTest::addColumn<bool>("inPathChecked");
        QTest::newRow("duplicates off") << 0 << 1 << false << false << false;
        QTest::newRow("duplicates on") << 1 << 0 << false << true << true;
        QTest::newRow("duplicates marked") << 1 << 1 << true << true << true;
    }
    void openingRules() {
        QFETCH(int, enabled);
        QFETCH(int, mark);
        QFETCH(bool, inPathOn);
        QFETCH(bool, firstOn);
        QFETCH(bool, inPathChecked);
        World w;
        // The record's file name stays empty in this test, so the field has to fall back to this
        // profile name.
        Settings(*w.profile).WriteDefBatchFileName("MINE");
        w.duplicates.enabled = enabled;
        w.duplicates.markInPaths = mark;
        w.record.commandBefore = "copy";
        w.record.commandAfter = "lpt1:";
        w.record.templateText = "%S%";
        w.record.rexx = 1;
        // Both comment flags start at 1, so a 0 seen after the opening can only come from the
        // dialog's own rules.
        w.record.commentFilesInPath = w.record.commentFirstFile = 1;
        D dialog(w.record, w.list, w.duplicates, false, w.Services(), w.messages, nullptr);

        QCOMPARE(Ctl<QLineEdit>(dialog, D::kBefore)->text(), QString("copy"));
        QCOMPARE(Ctl<QLineEdit>(dialog, D::kAfter)->text(), QString("lpt1:"));
        QCOMPARE(Ctl<QLineEdit>(dialog, D::kTemplate)->text(), QString("%S%"));
        // No name yet: the profile's, and the home for a directory never set.
        QCOMPARE(Ctl<QLineEdit>(dialog, D::kFileName)->text(), QString("MINE"));
        // The home is supplied as C:\home; the record keeps it with a closing backslash.
        QCOMPARE(w.record.defaultDirectory, std::string("C:\\home\\"));
        QVERIFY(!Ctl(dialog, D::kEdit)->isEnabled() && !Ctl(dialog, D::kRun)->isEnabled());
        QVERIFY(Ctl<QCheckBox>(dialog, D::kRexx)->isChecked());
        QVERIFY(!Ctl<QCheckBox>(dialog, D::kDirect)->isChecked());
        QCOMPARE(Ctl(dialog, D::kCommentInPath)->isEnabled(), inPathOn);
        QCOMPARE(Ctl(dialog, D::kCommentFirst)->isEnabled(), firstOn);
        QCOMPARE(Ctl<QCheckBox>(dialog, D::kCommentInPath)->isChecked(), inPathChecked);
        // The flag started at 1. With the search off the opening resets it to 0, with the search
        // on it stays 1, so in each row it equals enabled.
        QCOMPARE(w.record.commentFirstFile, enabled);
        // The record points to the open dialog; closing it sets the pointer back to null, as the
        // cancel test shows.
        QCOMPARE(w.record.dialogWindow, static_cast<void*>(&dialog));
        // Without a directory chooser the button cannot act.
        QVERIFY(!Ctl(dialog, D::kDirectory)->isEnabled());
    }

    void checkBoxesSetTheirFlags() {
        World w;
        // Both options are needed, or the two comment boxes would be disabled and the clicks on
        // them would have no effect.
        w.duplicates.enabled = w.duplicates.markInPaths = 1;
        D dialog(w.record, w.list, w.duplicates, false, w.Services(), w.messages, nullptr);
        dialog.show();
        for (int id : {D::kDirect, D::kRexx, D::kCommentInPath, D::kCommentFirst})
            Click(dialog, id);
        // All four flags start at 0, so a sum of 4 means each click set its own flag to 1.
        QCOMPARE(w.record.directTransformation + w.record.rexx + w.record.commentFilesInPath +
                     w.record.commentFirstFile,
                 4);
        Click(dialog, D::kRexx);
        QCOMPARE(w.record.rexx, 0);
    }

    void makeThenEditAndRun() {
        World w;
        D dialog(w.record, w.list, w.duplicates, false, w.Services(), w.messages, nullptr);
        dialog.show();
        // Set after the constructor on purpose: the opening fills an empty directory with
        // C:\home\, which does not exist in this tree. Make reads the record when clicked, so the
        // file goes to C:\OUT.CMD.
        w.record.defaultDirectory = "C:\\";
        Type(dialog, D::kBefore, "copy");
        Type(dialog, D::kFileName, "OUT");
        Click(dialog, D::kMake);
        // Writing may go on after the click returns. QTRY_VERIFY keeps the event loop running
        // until it is over or the wait times out, so nothing about the result may be checked
        // before this line.
        QTRY_VERIFY(!dialog.Writing());
        // The whole message list is compared, so an extra question or error would fail the test as
        // well.
        QCOMPARE(w.messages.Texts(),
                 std::vector<std::string>{"Batch File C:\\OUT.CMD is written. EDIT or RUN it."});
        QFile file(w.Host("OUT.CMD"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The template and the command after are empty, so the line is the command, the quoted
        // path and a single space. The closing REM line follows directly, which shows that A.TXT
        // gave the last command.
        QVERIFY(file.readAll().contains("copy \"C:\\A.TXT\" \r\nREM @ECHO ON\r\n"));
        QVERIFY(Ctl(dialog, D::kEdit)->isEnabled() && Ctl(dialog, D::kRun)->isEnabled());
        QVERIFY(Ctl(dialog, D::kMake)->isEnabled() && Ctl(dialog, D::kCancel)->isEnabled());
        Click(dialog, D::kEdit);
        Click(dialog, D::kRun);
        QCOMPARE(w.calls, (std::vector<std::pair<std::string, std::string>>{
                              {"edit", "C:\\OUT.CMD"}, {"run", "C:\\OUT.CMD"}}));
    }

    void anExistingFileKeptStillEnablesEdit() {
        World w;
        QFile old(w.Host("OUT.CMD"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        w.record.defaultDirectory = "C:\\";
        w.record.fileName = "OUT";
        w.record.commandBefore = "del";
        // The overwrite question is answered with No, so Make ends without writing.
        w.messages.SetDefaultAnswer(MessageButton::No);
        D dialog(w.record, w.list, w.duplicates, false, w.Services(), w.messages, nullptr);
        dialog.show();
        Click(dialog, D::kMake);
        QCOMPARE(w.messages.Texts(), std::vector<std::string>{"File already exists. Overrwrite?"});
        // A plain check is enough here: after the refusal no writing was started, so there is
        // nothing to wait for.
        QVERIFY(!dialog.Writing());
        QVERIFY(Ctl(dialog, D::kEdit)->isEnabled());
        // Only Edit opens up for the kept file. Run stays off, as this dialog did not write that
        // file.
        QVERIFY(!Ctl(dialog, D::kRun)->isEnabled());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void clearResetsRecordAndControls() {
        World w;
        w.duplicates.enabled = 1;
        w.record.defaultDirectory = "C:\\";
        w.record.fileName = "OUT";
        w.record.commandBefore = "copy";
        w.record.templateText = "%S%";
        // The flags are set so that Clear has something to reset. The first-file flag survives the
        // opening only because the duplicate search is on.
        w.record.rexx = w.record.directTransformation = w.record.commentFirstFile = 1;
        D dialog(w.record, w.list, w.duplicates, false, w.Services(), w.messages, nullptr);
        dialog.show();
        Click(dialog, D::kMake);
        QTRY_VERIFY(!dialog.Writing());
        // Confirms that Make enabled Run; otherwise the disabled state after Clear would prove
        // nothing.
        QVERIFY(Ctl(dialog, D::kRun)->isEnabled());

        Click(dialog, D::kClear);
        for (int id : {D::kBefore, D::kAfter, D::kTemplate})
            QVERIFY(Ctl<QLineEdit>(dialog, id)->text().isEmpty());
        QCOMPARE(Ctl<QLineEdit>(dialog, D::kFileName)->text(), QString("QOBGEN"));
        QCOMPARE(w.record.baseName, std::string("C:\\home\\QOBGEN"));
        for (int id : {D::kDirect, D::kRexx, D::kCommentInPath, D::kCommentFirst})
            QVERIFY(!Ctl<QCheckBox>(dialog, id)->isChecked());
        QCOMPARE(w.record.rexx + w.record.directTransformation + w.record.commentFirstFile, 0);
        QVERIFY(!Ctl(dialog, D::kEdit)->isEnabled() && !Ctl(dialog, D::kRun)->isEnabled());
        QVERIFY(dialog.isVisible());
    }

    // The dialog's bubbles are the program's own, with the string table's texts of its controls.
    void bubblesShowTheTextsOfTheDialogsControls() {
        World w;
        w.record.defaultDirectory = "C:\\";
        // The fourth argument turns bubble help on; most other tests pass false.
        D dialog(w.record, w.list, w.duplicates, true, w.Services(), w.messages, nullptr);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Activation is left to the window system, so the test waits for it before any bubble is
        // asked for.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QPoint pointer;
        // The lambda reads pointer by reference, so assigning to that variable moves the position
        // bubble help sees, without touching the real mouse. The returned guard is declared after
        // pointer and so goes first, before the reference could dangle.
        const auto restorePointer = InstallSeam(SetPointerPosition, [&pointer] { return pointer; });
        const std::pair<int, QString> cases[] = {{D::kMake, "Generate the command file."},
                                                 {D::kTemplate, "A pattern like %d%%p%%f%.sav"}};
        for (const auto& [id, text] : cases) {
            QWidget* control = Ctl(dialog, id);
            pointer = control->mapToGlobal(control->rect().center());
            // The event carries the same point twice, in the dialog's coordinates and in the
            // screen's. The tick is then called by hand, so the test does not depend on a timer's
            // delay.
            QMouseEvent move(QEvent::MouseMove, dialog.mapFromGlobal(pointer), pointer,
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &move);
            TickBubbleHelp(&dialog);
            QCOMPARE(BubbleText(), text);
        }
        dialog.close();
    }

    void cancelKeepsTheRecordAndRemovesBubbles() {
        World w;
        w.record.defaultDirectory = "C:\\";
        // Held by pointer so that the first dialog can be destroyed before the second one opens on
        // the same record.
        auto dialog = std::make_unique<D>(w.record, w.list, w.duplicates, true, w.Services(),
                                          w.messages, nullptr);
        dialog->show();
        QVERIFY(BubbleHelpRegistered(dialog.get()));
        Type(*dialog, D::kBefore, "del");
        Type(*dialog, D::kFileName, "A.B"); // refused, but the record takes the fields
        Click(*dialog, D::kMake);
        QCOMPARE(w.messages.Texts(),
                 std::vector<std::string>{"Don't give an extension. QOB V7.5a does it for you."});
        QVERIFY(dialog->isVisible());
        dialog->close(); // the frame's close is Cancel
        QVERIFY(!dialog->isVisible());
        // 0 is the result of a rejected dialog, the same as for the Cancel button.
        QCOMPARE(dialog->result(), 0);
        QVERIFY(!BubbleHelpRegistered(dialog.get()));
        QCOMPARE(w.record.dialogWindow, nullptr);
        dialog.reset();

        // Only the record links the two dialogs. Its name is no longer empty, so A.B is shown
        // again instead of a default, although Make had refused it.
        D again(w.record, w.list, w.duplicates, false, w.Services(), w.messages, nullptr);
        QCOMPARE(Ctl<QLineEdit>(again, D::kBefore)->text(), QString("del"));
        QCOMPARE(Ctl<QLineEdit>(again, D::kFileName)->text(), QString("A.B"));
        QVERIFY(!BubbleHelpRegistered(&again));
    }

    void directoryButtonChoosesWhereTheFileGoes() {
        World w;
        // Creates the directory that C:\out stands for, so Make has somewhere to write.
        QVERIFY(QDir(w.dir.path()).mkdir("out"));
        BatchMakerDialogServices services = w.Services();
        std::string asked;
        services.chooseDirectory = [&asked](QWidget*, const std::string& current) {
            asked = current;
            return std::optional<std::string>("C:\\out");
        };
        w.record.fileName = "LIST";
        w.record.defaultDirectory = "C:\\";
        w.record.commandBefore = "copy";
        D dialog(w.record, w.list, w.duplicates, false, services, w.messages, nullptr);
        dialog.show();
        QVERIFY(Ctl(dialog, D::kDirectory)->isEnabled());
        Click(dialog, D::kDirectory);
        Click(dialog, D::kMake);
        QTRY_VERIFY(!dialog.Writing());
        QVERIFY(QFile::exists(w.Host("out/LIST.CMD")));
        // The choice C:\out has no closing backslash, yet the full name has one between directory
        // and file.
        QCOMPARE(w.record.fullName, std::string("C:\\out\\LIST.CMD"));
        // The chooser was offered the directory in force before the choice, not the new one.
        QCOMPARE(asked, std::string("C:\\"));
    }

    void registeredInTheCommandTable() {
        World w;
        MainWindowEngine engine;
        engine.results = &w.list;
        engine.messages = &w.messages;
        // The commands work on the engine's own records, not on w.record, so the values to be
        // recognised later are put there.
        engine.records->batchMakerSettings.commandBefore = "xcopy";
        engine.records->duplicateSearchState.enabled = 1;
        QVERIFY(QDir(w.dir.path()).mkdir("home"));
        RegisterBatchMakerCommands(engine.commands, nullptr, engine, w.Services());
        // Ties each command number to its dialog number: 1052 opens the maker, dialog 103, and 511
        // the default batch file dialog, 111.
        engine.commands.AddDialogCommand({1052}, 103);
        engine.commands.AddDialogCommand({511}, 111);

        bool seen = false;
        // RunCommand returns only when the modal dialog has closed, so the checks are queued
        // beforehand and run from the dialog's own event loop. If no dialog is found, seen stays
        // false and the check after RunCommand fails.
        QTimer::singleShot(0, this, [&] {
            D* dialog = ShownDialog<D>();
            if (!dialog) return;
            seen = Ctl<QLineEdit>(*dialog, D::kBefore)->text() == "xcopy" &&
                   Ctl(*dialog, D::kCommentFirst)->isEnabled();
            dialog->close();
        });
        QVERIFY(engine.commands.RunCommand(1052));
        QVERIFY(seen);

        // Reset, so that the first dialog's success cannot pass for the second's.
        seen = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = ShownDialog<DefaultBatchFileDialog>();
            if (!dialog) return;
            seen = Ctl<QLineEdit>(*dialog, 13003)->text() == "C:\\home\\";
            // 13004 is Ok. Accepting the unchanged fields stores the suggested home in the
            // profile, which the last check reads back.
            Click(*dialog, 13004);
            if (dialog->isVisible()) dialog->close(); // never left waiting
        });
        QVERIFY(engine.commands.RunCommand(511));
        QVERIFY(seen);
        QCOMPARE(Settings(*w.profile).QueryDefBatchFileDirName(), std::string("C:\\home\\"));
    }

    void editAndRunGoThroughTheLaunchers() {
        World w;
        RecordingSessions sessions;
        NoStarterDialogs dialogs;
        ProgramStarterSettings starterSettings;
        ExeTypeChoice choice;
        ProgramStarter starter{sessions, dialogs, w.messages, starterSettings, choice};
        EditorSettings editor;
        const Settings profile(*w.profile);
        LauncherContext context{starter, profile, editor};
        BatchMakerDialogServices services = w.Services();
        bool available = false;
        // Puts launcher-based Edit and Run into this copy of the services, before the dialog gets
        // it. The lambda is asked at each click, so switching available later takes effect in the
        // dialog already open.
        UseBatchLaunchers(services, [&]() { return available ? &context : nullptr; });

        w.record.defaultDirectory = "C:\\";
        w.record.fileName = "OUT";
        w.record.commandBefore = "copy";
        D dialog(w.record, w.list, w.duplicates, false, services, w.messages, nullptr);
        dialog.show();
        Click(dialog, D::kMake);
        QTRY_VERIFY(!dialog.Writing());
        Click(dialog, D::kEdit); // no launchers yet: nothing
        QVERIFY(sessions.started.empty());
        available = true;
        Click(dialog, D::kEdit);
        Click(dialog, D::kRun);
        QCOMPARE(sessions.started.size(), size_t(2));
        // The editor of the profile on the file, then the command processor running it.
        QVERIFY(sessions.started[0].program.ends_with("EPM.EXE"));
        QVERIFY(sessions.started[0].inputs.starts_with("C:\\OUT.CMD"));
        QCOMPARE(sessions.started[1].program, std::string("CMD.EXE"));
        QVERIFY(sessions.started[1].inputs.find("\"C:\\OUT.CMD\"") != std::string::npos);
    }

    void defaultBatchFileDialog() {
        World w;
        QVERIFY(QDir(w.dir.path()).mkdir("batch"));
        DefaultBatchFile record;
        // A name left over from the maker dialog. Ok must empty it, because the maker takes the
        // profile's name only when its record has none.
        w.record.fileName = "TYPED";
        const auto profile = [&w] { return Settings(*w.profile); };
        SystemPaths home;
        home.homeDirectory = [] { return std::optional<std::string>("C:\\home"); };
        {
            // The block destroys this dialog before the second is built, so the second can know
            // the new values only from the profile or the records.
            DefaultBatchFileDialog dialog(record, w.record, profile, home, w.messages, nullptr);
            QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a Default generated batch file"));
            QCOMPARE(Ctl<QLineEdit>(dialog, 13002)->text(), QString("QOBGEN"));
            QCOMPARE(Ctl<QLineEdit>(dialog, 13002)->maxLength(), 8);
            QCOMPARE(Ctl<QLineEdit>(dialog, 13003)->text(), QString("C:\\home\\"));
            QCOMPARE(Ctl<QLineEdit>(dialog, 13003)->maxLength(), 260);
            QVERIFY(Ctl<QPushButton>(dialog, 13005)->isDefault());
            QCOMPARE(Ctl<QPushButton>(dialog, 13004)->text(), QString("&Ok"));
            dialog.show();
            // Five characters, so it fits the limit of 8 and reaches the extension check. The
            // refusal leaves the dialog open for another try.
            Type(dialog, 13002, "X.CMD");
            Click(dialog, 13004);
            QCOMPARE(w.messages.Texts(),
                     std::vector<std::string>{"Don't specify a file extension. QOB V7.5a will "
                                              "add .CMD as file postfix."});
            QVERIFY(dialog.isVisible());
            Type(dialog, 13002, "NEW");
            Type(dialog, 13003, "C:\\batch");
            Click(dialog, 13004);
            QCOMPARE(dialog.result(), 1);
        }
        QCOMPARE(Settings(*w.profile).QueryDefBatchFileName(), std::string("NEW"));
        // A typed directory is stored as it stands, without the closing backslash that the
        // suggested home has.
        QCOMPARE(Settings(*w.profile).QueryDefBatchFileDirName(), std::string("C:\\batch"));
        QVERIFY(w.record.fileName.empty());
        {
            DefaultBatchFileDialog dialog(record, w.record, profile, home, w.messages, nullptr);
            // The stored directory now wins over the home that was suggested the first time.
            QCOMPARE(Ctl<QLineEdit>(dialog, 13003)->text(), QString("C:\\batch"));
            dialog.show();
            dialog.close(); // Cancel
            QCOMPARE(dialog.result(), 0);
            // After Cancel the record holds neither name nor directory; the values accepted
            // earlier live on in the profile.
            QVERIFY(record.name.empty() && record.directory.empty());
        }
    }
};

// Supplies main with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BatchMakerDialogsTest)
#include "batch_maker_dialogs_test.moc"
