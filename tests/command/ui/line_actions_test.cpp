// The actions on result lines in the real main window: the line buttons as the selection
// changes, what Enter, double-click and the editor and start buttons do by file type, hit lines
// that open their file at the hit (also in reversed order), batch runs through dialogs 108 and
// 112, and deleting found files on a temporary drive. Sessions and the desktop are fakes that
// record every request.
#include "command/ui/batch_arguments_dialog.h"
#include "command/ui/command_file_dialog.h"
#include "command/ui/line_action_commands.h"
#include "command/ui/session_commands.h"
#include "command/ui/window_launchers.h"
#include "gui/control_lookup.h"
#include "gui/dialog_builder.h"
#include "gui/result_list_view.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>

using namespace qob;

namespace {

using Log = std::vector<std::string>;

// Both written to the settings by Rig and compared in FakeSessions::StartSession(). The two must
// agree, or editor starts would be logged in the "start" form.
constexpr const char* kEditor = "E.EXE";

// Sessions that start nothing: every request is written to the log. The editor's starts read
// "edit INPUTS", any other "start PROGRAM | TITLE"; the desktop's "desktop FILE".
class FakeSessions : public SessionService {
public:
    explicit FakeSessions(Log& log) : log_(log) {}
    std::map<std::string, std::uint32_t> types; // by program; others are windowed (2)
    bool desktopAccepts = true;
    // Keeps the full data of each start. The log leaves out the inputs of programs other than the
    // editor, so aBatchFileRunsWithItsArgumentsQuoted() reads them here.
    std::vector<SessionStartData> sessions;

    // Looks the name up exactly as given; a program a test has not entered in types counts as
    // windowed.
    std::uint32_t QueryAppType(std::string_view program) override {
        const auto it = types.find(std::string(program));
        return it == types.end() ? 2 : it->second;
    }
    // Records first and reports success in every case, so the tests see what was asked for and no
    // start fails.
    platform::ReturnCode StartSession(const SessionStartData& data) override {
        sessions.push_back(data);
        log_.push_back(data.program == kEditor ? "edit " + data.inputs
                                               : "start " + data.program + " | " + data.title);
        return platform::NO_ERROR;
    }
    bool WinStartApp(const ProgramDetails&) override { return false; }
    // Logs the request before answering, so a refused one is seen too: with desktopAccepts off,
    // the log shows the "desktop" line followed by the editor start that replaces it.
    bool OpenThroughDesktop(std::string_view file, std::string_view) override {
        log_.push_back("desktop " + std::string(file));
        return desktopAccepts;
    }
    std::string WinOs2Loader() override { return {}; }
    // A fixed environment keeps what is handed to started programs independent of the machine
    // running the test.
    std::vector<std::string> ProcessEnvironment() override { return {"PATH=/bin"}; }

private:
    Log& log_;
};

// Answers the modal dialogs as they open, in order: each is logged as "dialog ID" and gets
// the next answer. A dialog that finds no answer is logged "unexpected dialog ID" and closed.
class ModalAnswers : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;
    // A modal dialog blocks the code that opened it, but its own event loop still serves timers.
    // Polling every 5 ms therefore reaches the dialog from inside the blocked call. Answers have
    // to be pushed before the action that opens the dialog.
    explicit ModalAnswers(Log& log) : log_(log) {
        connect(&timer_, &QTimer::timeout, this, &ModalAnswers::Poll);
        timer_.start(5);
    }
    void Push(Answer answer) { answers_.push_back(std::move(answer)); }
    // Presses the button of this id.
    void Press(int button) {
        Push([button](QWidget* dialog) { FindControl<QAbstractButton>(dialog, button)->click(); });
    }
    // True when each expected dialog really opened. An answer left over means that one did not,
    // which an empty log alone would not always tell apart.
    bool AllUsed() const { return answers_.empty(); }
    void Clear() { answers_.clear(); }

private:
    // Gives the dialog on top the next answer. An answer has to close its dialog: one still open
    // at the next tick takes the following answer, or is logged as unexpected and closed when none
    // is left.
    void Poll() {
        QWidget* dialog = QApplication::activeModalWidget();
        // A dialog not yet visible is left for a later tick.
        if (!dialog || !dialog->isVisible()) return;
        const std::string id = std::to_string(ControlId(dialog));
        if (answers_.empty()) {
            // Closing the dialog lets the blocked call return, so a surprise shows up as a wrong
            // log instead of a test that hangs.
            log_.push_back("unexpected dialog " + id);
            dialog->close();
            return;
        }
        log_.push_back("dialog " + id);
        // Taken off the queue before it runs, so whatever the answer sets off finds the queue
        // already at the next one.
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        answer(dialog);
    }

    Log& log_;
    std::deque<Answer> answers_;
    QTimer timer_;
};

// D: is a temporary directory; the host's drives and current directories come back when it
// goes.
class TempDrive {
public:
    // The members build on each other in the order of their declaration: the directory, its path,
    // then the drive table that uses the path. canonicalPath() resolves symbolic links in the
    // location of the temporary directory, so host paths have one form.
    TempDrive()
        : root_(QDir(dir_.path()).canonicalPath()),
          guard_(InstallSeam(platform::ReplaceDrives, Roots(root_.toStdString()))) {
        platform::ResetCurrentDirectories(3);
    }
    // The body runs before the members go: the current directories are reset while the temporary
    // drive is still installed, then guard_ puts the host's drives back, and dir_ removes the
    // directory last.
    ~TempDrive() { platform::ResetCurrentDirectories(3); }
    // The host path of a DOS path on D:.
    std::string Host(std::string_view dos) const {
        // Drops the "D:\" in front, so "D:\TOOLS\RUN.CMD" becomes TOOLS/RUN.CMD below the root.
        // The path must be absolute; the drive letter is not looked at.
        std::string relative(dos.substr(3));
        for (char& c : relative)
            if (c == '\\') c = '/';
        return root_.toStdString() + "/" + relative;
    }
    // Creates the directories on the way. The mode is set after the content is written, so a new
    // file can be made read-only, and by chmod() so that the process's umask does not change it.
    void Write(std::string_view dos, mode_t mode = 0644) const {
        const QString host = QString::fromStdString(Host(dos));
        QDir().mkpath(QFileInfo(host).path());
        QFile file(host);
        file.open(QIODevice::WriteOnly);
        file.write("text\n");
        file.close();
        chmod(host.toLocal8Bit().constData(), mode);
    }
    // lstat() looks at the entry itself, so a symbolic link would count as existing even if its
    // target were gone.
    bool Exists(std::string_view dos) const {
        struct stat st {};
        return lstat(Host(dos).c_str(), &st) == 0;
    }
    mode_t Mode(std::string_view dos) const {
        struct stat st {};
        lstat(Host(dos).c_str(), &st);
        // Keeps only the permission bits, without the file type, so the result compares directly
        // with values such as 0555.
        return st.st_mode & 0777;
    }

private:
    static std::vector<std::string> Roots(const std::string& root) {
        // One entry for each letter from A to Z. Index 3 is D, counting A as 0; the other drives
        // get no root.
        std::vector<std::string> roots(26);
        roots[3] = root;
        return roots;
    }
    QTemporaryDir dir_;
    QString root_;
    ScopeExit guard_;
};

// The real main window with its result list, the launchers over the fake sessions and the
// line actions registered as the program registers them.
struct Rig {
    // First of the members because sessions and answers keep references to it; it is therefore
    // also the last to be destroyed.
    Log log;
    RecordingMessageService messages;
    MainWindowEngine engine;
    // Built on the engine and the messages, so both must stand above it.
    ResultList results{engine.run.Stops, messages};
    std::unique_ptr<MainFrame> frame;
    ClientWindow* client = nullptr;
    // The settings live in memory, so a test neither reads nor changes a profile of the machine.
    std::unique_ptr<Profile> profile = Profile::InMemory();
    Settings settings{*profile};
    FakeSessions sessions{log};
    std::unique_ptr<WindowLaunchers> launchers;
    ModalAnswers answers{log};

    // The order matters: the engine gets its messages and results before the frame is built on it,
    // and the commands are registered once the client and the launchers exist. The window is shown
    // last, with everything in place.
    Rig() {
        engine.messages = &messages;
        engine.results = &results;
        frame = std::make_unique<MainFrame>(engine);
        client = frame->Client();
        settings.WriteEditorName(kEditor);
        settings.WriteEditorPath("");
        // Decides the form of the "edit" lines in the log: the quoted file, the line number, then
        // the search text. A hit gives edit "D:\SRC\A.C" 12 3  9 a NEEDLE b. Without a hit the
        // number is 0 and the search text is empty, which leaves the blank at the end of the
        // expected lines.
        settings.WriteEditorInvokation("%LINE% %SEARCHSTRING%");
        launchers = std::make_unique<WindowLaunchers>(engine.records, client->Messages(), settings,
                                                      client, sessions);
        RegisterSessionCommands(engine.commands, *client, *launchers);
        RegisterLineActionCommands(engine.commands, *client, *launchers);
        frame->show();
    }
    // The frame goes explicitly because the actions below its client were registered with the
    // launchers. The members are destroyed in reverse order, so the launchers would otherwise go
    // while those actions still exist. Answers not used are dropped first, so none is applied to a
    // later dialog.
    ~Rig() {
        answers.Clear();
        frame.reset();
    }

    // The report lines are added last and yet stand above the result lines. Fill({"report"},
    // {"D:\GONE.TXT"}) puts the report at index 0 and the file at index 1, which is why the tests
    // below select 1 for a single file.
    void Fill(const Log& report, const Log& lines) {
        results.Clear();
        for (const std::string& line : lines)
            results.AddResultLine(line);
        for (const std::string& line : report)
            results.AddReportLine(line);
    }
    // Compares the whole line and returns the first match, or -1. For a text that occurs twice,
    // such as "  1: NEEDLE" in the hit test, it cannot reach the second one.
    int IndexOf(std::string_view text) const {
        for (int i = 0; i < results.Count(); ++i)
            if (results.Line(i) == text) return i;
        return -1;
    }
    // Selects a line as the user does: the list's selection, then its notification.
    void Select(int index) {
        results.Select(index);
        client->Control(ids::kResultList, ids::kNotifyClicked);
    }
    // Selects first, because the activation works on the line that is selected when the
    // notification arrives.
    void Enter(int index) {
        Select(index);
        client->Control(ids::kResultList, ids::kNotifyEnter);
    }
    bool Enabled(int id) const { return FindControl(client, id)->isEnabled(); }
    ResultListView* View() const { return FindControl<ResultListView>(client, ids::kResultList); }
};

// The order is that of the columns in the button strings of the first test; changing one requires
// changing the other.
constexpr int kButtons[] = {ids::kEditorButton, ids::kProgramButton, ids::kDeleteButton,
                            ids::kPrintFileButton, ids::kShellButton};

// The /K text of a run that shows shown and runs run.
std::string ProcessorText(const std::string& shown, const std::string& run) {
    // The command processor first echoes the command and then runs it, with the parts joined by
    // "&". The two texts are passed separately because their blanks differ. The file name is
    // quoted in both, since a bare "&" as in A&B.CMD would end the echo command early.
    return "/Kecho \033[1;32m & echo " + shown + " \033[1;0m & " + run +
           " & echo \033[1;31mType EXIT to return to QOB V7.4! \033[10;13 \033[1;0m";
}

} // namespace

// The tests send the client the same notifications and commands that the list and the buttons do.
// From there the registered line actions call the launchers, which end in FakeSessions or in a
// modal dialog that ModalAnswers serves. Each test has a Rig of its own, and where several cases
// share it, the loop refills the list and clears the records it compares.
class LineActionsTest : public QObject {
    Q_OBJECT

private slots:
    void theLineButtonsFollowTheSelectedLine() {
        Rig rig;
        struct Case {
            const char* line;
            bool directoryListing;
            // editor, start, delete, print, shell: '1' on, '0' off, '-' as before
            const char* buttons;
        } cases[] = {
            {"D:\\TOOLS\\RUN.CMD", false, "11111"},
            {"D:\\TOOLS\\old.bat", false, "11111"},
            {"D:\\BIN\\TOOL.EXE", false, "11111"},
            {"D:\\BIN\\TOOL.COM", false, "11111"},
            {"D:\\X\\README", false, "10111"},
            {"D:\\DATA.COMMON\\X.DOC", false, "10111"}, // a document below a ".COM" directory
            {"D:\\OLD.EXE\\NOTES.TXT", false, "10111"},
            {"=>  3  9 a hit", false, "00000"},
            {"+   0  0 context", false, "00000"},
            {"Line:   12  at Offset", false, "00000"},
            {"report text", false, "00000"},
            {"D:\\SRC", true, "----1"},
            {"D:\\SRC\\RUN.CMD", true, "----1"},
            {"=>  3  9 a hit", true, "----0"},
            {"report text", true, "----0"},
        };
        for (const Case& c : cases) {
            // Each line is tried with all five buttons off beforehand and then with all of them
            // on. Only the two runs together show that a '-' button keeps its state instead of
            // being set to a fixed one.
            for (bool before : {false, true}) {
                rig.Fill({}, {c.line});
                for (int id : kButtons)
                    EnableControl(rig.client, id, before);
                // Set before the selection, because the buttons are switched while the selection
                // is notified.
                rig.client->directoryListing = c.directoryListing;
                rig.Select(0);
                for (int b = 0; b < 5; ++b) {
                    // For "D:\SRC" in a directory listing the string is "----1": the first four
                    // buttons must equal before, and the shell button must be on in both runs.
                    const bool expected = c.buttons[b] == '-' ? before : c.buttons[b] == '1';
                    QVERIFY2(rig.Enabled(kButtons[b]) == expected,
                             qPrintable(QString("%1 button %2 before %3")
                                            .arg(c.line)
                                            .arg(kButtons[b])
                                            .arg(before)));
                }
            }
        }

        // Each line command classifies the line selected now: after the list was emptied the
        // buttons that were on do nothing and go off.
        rig.client->directoryListing = false;
        rig.Fill({}, {"D:\\X\\A.TXT"});
        rig.Select(0);
        QVERIFY(rig.Enabled(ids::kDeleteButton));
        // Emptying the list here sends no selection notification, so the commands below arrive
        // with buttons that still reflect the old line.
        rig.results.Clear();
        rig.client->Command(ids::kDeleteButton);
        rig.client->Command(ids::kEditorButton);
        QVERIFY(!rig.Enabled(ids::kDeleteButton));
        QVERIFY(!rig.Enabled(ids::kEditorButton));
        // No question was asked and nothing was started, so neither command acted on the file that
        // had been selected.
        QVERIFY(rig.messages.Boxes().empty());
        QVERIFY(rig.log.empty());
    }

    void activationActsByFileTypeAndRequest() {
        TempDrive drive;
        Rig rig;
        // Holds the line of each case below, so the list is the same throughout. The hit line
        // comes first and so has no file line above it to open.
        const Log lines = {"=>  3  9 no file above",
                           "D:\\TOOLS\\RUN.CMD",
                           "D:\\TOOLS\\OLD.BAT",
                           "D:\\OLD.BAT\\RUN.CMD",
                           "D:\\tools\\low.cmd",
                           "D:\\BIN\\TOOL.EXE",
                           "D:\\BIN\\tool.com",
                           "D:\\DATA.COMMON\\X.DOC",
                           "D:\\X\\README",
                           "D:\\SRC\\A.TXT",
                           "D:\\A\"B.CMD"};
        enum How { kEnter, kEditorCommand, kStartCommand };
        // kFailsLater is a request the desktop accepts at first and reports as failed afterwards;
        // the editor has to step in just as it does for an immediate refusal.
        enum Desktop { kOpens, kRefuses, kFailsLater };
        using Answers = std::vector<int>; // the buttons pressed in the dialogs, in order
        // The numbers in press are button ids. In dialog 108, 10000 cancels, 10001 edits and 10002
        // executes; in dialog 112, 14000 cancels and 14002 is Ok. So {10002, 14002} runs a batch
        // file through both dialogs, and {10002, 14000} gives it up in the second, which is
        // reported by a message naming the file type.
        struct Case {
            const char* line;
            How how;
            Answers press;
            Log expected;
            Log boxes = {};
            // With a content search, a file that is no program goes straight to the editor: README
            // has a "desktop" line in its log without this flag and none with it.
            bool content = false;
            bool directoryListing = false;
            Desktop desktop = kOpens;
        } cases[] = {
            {"D:\\TOOLS\\RUN.CMD", kEnter, {10000}, {"dialog 108"}},
            {"D:\\TOOLS\\RUN.CMD",
             kEnter,
             {10001},
             {"dialog 108", "edit \"D:\\TOOLS\\RUN.CMD\" 0 "}},
            {"D:\\TOOLS\\RUN.CMD",
             kEnter,
             {10002, 14002},
             {"dialog 108", "dialog 112", "start CMD.EXE | CMD.EXE / RUN.CMD  "}},
            {"D:\\TOOLS\\RUN.CMD",
             kEnter,
             {10002, 14000},
             {"dialog 108", "dialog 112"},
             {"You canceled running the .CMD batch file."}},
            {"D:\\TOOLS\\OLD.BAT",
             kEnter,
             {10002, 14000},
             {"dialog 108", "dialog 112"},
             {"You canceled running the .BAT batch file."}},
            {"D:\\TOOLS\\OLD.BAT",
             kEnter,
             {10002, 14002},
             {"dialog 108", "dialog 112", "start COMMAND.COM | COMMAND.COM / OLD.BAT "}},
            // Runs once, as the command file it is.
            {"D:\\OLD.BAT\\RUN.CMD",
             kEnter,
             {10002, 14002},
             {"dialog 108", "dialog 112", "start CMD.EXE | CMD.EXE / RUN.CMD  "}},
            {"D:\\tools\\low.cmd", kEnter, {10000}, {"dialog 108"}},
            {"D:\\BIN\\TOOL.EXE",
             kEnter,
             {9003},
             {"dialog 107", "start D:\\BIN\\TOOL.EXE | TOOL.EXE / NO ARGS SUPPLIED"}},
            {"D:\\BIN\\tool.com",
             kEnter,
             {9003},
             {"dialog 107", "start D:\\BIN\\tool.com | tool.com / NO ARGS SUPPLIED"}},
            // A document below a directory named like a program goes to the desktop.
            {"D:\\DATA.COMMON\\X.DOC", kEnter, {}, {"desktop D:\\DATA.COMMON\\X.DOC"}},
            {"D:\\X\\README",
             kEnter,
             {},
             {"desktop D:\\X\\README", "edit \"D:\\X\\README\" 0 "},
             {},
             false,
             false,
             kRefuses},
            {"D:\\X\\README",
             kEnter,
             {},
             {"desktop D:\\X\\README", "edit \"D:\\X\\README\" 0 "},
             {},
             false,
             false,
             kFailsLater},
            {"D:\\X\\README", kEnter, {}, {"edit \"D:\\X\\README\" 0 "}, {}, true},
            {"D:\\SRC\\A.TXT", kEnter, {}, {"edit \"D:\\SRC\\A.TXT\" 0 "}},
            {"D:\\BIN\\TOOL.EXE", kEditorCommand, {}, {"edit \"D:\\BIN\\TOOL.EXE\" 0 "}},
            {"D:\\TOOLS\\RUN.CMD",
             kStartCommand,
             {14002},
             {"dialog 112", "start CMD.EXE | CMD.EXE / RUN.CMD  "}},
            {"D:\\BIN\\TOOL.EXE",
             kStartCommand,
             {9003},
             {"dialog 107", "start D:\\BIN\\TOOL.EXE | TOOL.EXE / NO ARGS SUPPLIED"}},
            {"D:\\SRC\\A.TXT", kStartCommand, {}, {}}, // the start button is off for it
            {"D:\\TOOLS\\RUN.CMD", kEnter, {}, {}, {}, false, true},
            {"D:\\TOOLS\\RUN.CMD", kEditorCommand, {}, {}, {}, false, true},
            {"=>  3  9 no file above", kEnter, {}, {}},
            // A name that cannot be quoted is not run.
            {"D:\\A\"B.CMD",
             kEnter,
             {10002},
             {"dialog 108"},
             {"The file name D:\\A\"B.CMD can't be passed to a command safely. Nothing is "
              "started."}},
        };
        for (const Case& c : cases) {
            const QString what = QString("%1 (%2)").arg(c.line).arg(&c - cases);
            rig.Fill({"report"}, lines);
            rig.log.clear();
            rig.messages.Clear();
            rig.client->contentSearch = c.content;
            rig.client->directoryListing = false;
            // Only kRefuses makes the request itself fail; kFailsLater is accepted here and
            // reported further down.
            rig.sessions.desktopAccepts = c.desktop != kRefuses;
            // Queued before anything is activated, because the activation returns only after its
            // dialogs are closed.
            for (int button : c.press)
                rig.answers.Press(button);
            const int index = rig.IndexOf(c.line);
            // Index 0 is the report line, so a result line has to be found above 0; this also
            // catches a case whose line is missing from the list.
            QVERIFY2(index > 0, qPrintable(what));
            rig.Select(index);
            if (c.directoryListing) {
                // The editor button is on from the file line before; the listing leaves it.
                rig.client->directoryListing = true;
                rig.Select(index);
                QVERIFY(rig.Enabled(ids::kEditorButton));
            }
            if (c.how == kEnter) rig.client->Control(ids::kResultList, ids::kNotifyEnter);
            if (c.how == kEditorCommand) rig.client->Command(ids::kEditorButton);
            if (c.how == kStartCommand) rig.client->Command(ids::kProgramButton);
            if (c.desktop == kFailsLater) {
                QCOMPARE(rig.log.size(), size_t(1));
                // The failure arrives with the host path, while the expected editor start names
                // D:\X\README. The launchers have to map the path back and recognise the file as
                // one they had sent to the desktop.
                rig.launchers->DesktopOpenFailed(drive.Host(c.line), 4);
            }
            QVERIFY2(rig.answers.AllUsed(), qPrintable(what));
            // Compares the whole sequence, so an additional start or dialog fails the case as much
            // as a missing one. The failure text shows only the last entry.
            QVERIFY2(rig.log == c.expected,
                     qPrintable(what + ": " +
                                QString::fromStdString(rig.log.empty() ? std::string("nothing")
                                                                       : rig.log.back())));
            QVERIFY2(rig.messages.Texts() == c.boxes, qPrintable(what));
            // Whatever the case did, the hit information must be cleared afterwards, so that it
            // cannot slip into the next editor start.
            QCOMPARE(rig.engine.records->editorSettings.lineInfoSet, std::int16_t(0));
        }

        // A file the desktop could not open that no activation sent there is reported.
        rig.messages.Clear();
        rig.log.clear();
        // Nothing was activated for this file, so the editor is not opened in its place. The
        // message shows the DOS path, although the host path was passed.
        rig.launchers->DesktopOpenFailed(drive.Host("D:\\OTHER.PDF"), 3);
        QVERIFY(rig.log.empty());
        QCOMPARE(rig.messages.Texts(),
                 Log{"The desktop couldn't open D:\\OTHER.PDF. xdg-open ended with code 3."});
    }

    void aHitLineOpensItsFileAtTheHitAlsoReversed() {
        Rig rig;
        // With the title at 0, A.C stands at 1 and its hit at 4, B.C at 5, its hit at 8 and the
        // context line at 9. The editor gets the number from the "Line:" row and the text behind
        // "=>", so index 4 leads to 12 and "3  9 a NEEDLE b".
        rig.Fill({"title"},
                 {"D:\\SRC\\A.C", "  1: NEEDLE", "Line:   12  at Offset (DEC/HEX):   100 /     64",
                  "=>  3  9 a NEEDLE b", "D:\\SRC\\B.C", "  1: NEEDLE",
                  "Line:   30  at Offset (DEC/HEX):   900 /    384", "=>  1  7 NEEDLE c",
                  "+   0  0 after"});
        rig.client->contentSearch = true;
        ResultListView* view = rig.View();
        // The view's model follows the list with a delay, so the rows are awaited before any of
        // them is used.
        QTRY_COMPARE(view->model()->rowCount(), rig.results.Count());

        const char* a = "D:\\SRC\\A.C";
        const char* b = "D:\\SRC\\B.C";
        struct Case {
            bool reversed;
            const char* line; // the line activated
            const char* file; // the file line selected on the way
            bool keyboard;    // Enter on the view, else a double-click
            const char* edit;
        } cases[] = {
            {false, "=>  3  9 a NEEDLE b", a, true, "edit \"D:\\SRC\\A.C\" 12 3  9 a NEEDLE b"},
            {false, "+   0  0 after", b, false, "edit \"D:\\SRC\\B.C\" 30 1  7 NEEDLE c"},
            {false, b, b, true, "edit \"D:\\SRC\\B.C\" 30 1  7 NEEDLE c"},
            // Reversed, each block stands above its name line.
            {true, "=>  3  9 a NEEDLE b", a, false, "edit \"D:\\SRC\\A.C\" 12 3  9 a NEEDLE b"},
            {true, "=>  1  7 NEEDLE c", b, true, "edit \"D:\\SRC\\B.C\" 30 1  7 NEEDLE c"},
            {true, a, a, false, "edit \"D:\\SRC\\A.C\" 12 3  9 a NEEDLE b"},
        };
        for (const Case& c : cases) {
            // ReverseResults() turns the order round each time it is called, so it runs only when
            // the case needs the other order.
            if (rig.results.Reversed() != c.reversed) {
                rig.results.ReverseResults();
                // The title keeps row 0 in both orders. Row 1 is the first result line and differs
                // between them, so it shows when the view has caught up.
                QTRY_COMPARE(view->model()->index(1, 0).data().toString(),
                             QString::fromStdString(rig.results.Line(1)));
            }
            rig.log.clear();
            // Looked up again for each case, since reversing moves the lines.
            const int index = rig.IndexOf(c.line);
            const QModelIndex row = view->model()->index(index, 0);
            view->setFocus();
            QCoreApplication::processEvents(); // what the list had to tell the view
            view->setCurrentIndex(row);
            QCOMPARE(rig.results.Selected(), index);
            QCOMPARE(view->SelectedRow(), index);
            // Created after the test's own selection, so it records only the selections that the
            // activation causes.
            QSignalSpy selections(view, &ResultListView::LineSelect);
            if (c.keyboard) {
                QTest::keyClick(view, Qt::Key_Return);
            } else {
                // A double-click as the window system delivers it: press, release, the double
                // click, release.
                view->scrollTo(row);
                const QPoint at = view->visualRect(row).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
            }
            // Checked once directly after the activation and again after the pending events, since
            // a late selection could otherwise start the editor a second time unnoticed.
            QCOMPARE(rig.log, Log{c.edit});
            // The selection comes back to the activated line once the list's own selections
            // have reached the view, and the file line's selection on the way activates
            // nothing more.
            QCoreApplication::processEvents();
            QCOMPARE(rig.results.Selected(), index);
            QTRY_COMPARE(view->SelectedRow(), index);
            QCOMPARE(rig.log, Log{c.edit});
            QCOMPARE(rig.engine.records->editorSettings.lineInfoSet, std::int16_t(0));
            QList<int> rows;
            for (const QList<QVariant>& selection : selections)
                rows << selection[0].toInt();
            const int file = rig.IndexOf(c.file);
            QCOMPARE(rows, file == index ? QList<int>{} : (QList<int>{file, index}));
        }
    }

    // The program and the form of its inputs depend on the file type. A .CMD file gets the echoing
    // text of ProcessorText(), a .BAT file only /K, the quoted path and the arguments. Without
    // arguments the separating blank stays: the echoed text then ends with two blanks and the
    // command with one.
    void aBatchFileRunsWithItsArgumentsQuoted() {
        Rig rig;
        struct Case {
            const char* file;
            const char* arguments;
            const char* program;
            std::string inputs;
        } cases[] = {
            {"D:\\MY TOOLS\\A&B.CMD", "", "CMD.EXE",
             ProcessorText("\"D:\\MY TOOLS\\A&B.CMD\"  ", "\"D:\\MY TOOLS\\A&B.CMD\" ")},
            {"D:\\MY TOOLS\\A&B.CMD", "-x D:\\OUT", "CMD.EXE",
             ProcessorText("\"D:\\MY TOOLS\\A&B.CMD\" -x D:\\OUT ",
                           "\"D:\\MY TOOLS\\A&B.CMD\" -x D:\\OUT")},
            {"D:\\OLD\\RUN IT.BAT", "/Q", "COMMAND.COM", "/K \"D:\\OLD\\RUN IT.BAT\" /Q"},
        };
        for (const Case& c : cases) {
            rig.Fill({}, {c.file});
            // The Rig is shared by the cases, so the starts are cleared for the count of exactly
            // one below.
            rig.sessions.sessions.clear();
            rig.answers.Press(CommandFileDialog::kExec);
            // Filled in while the dialog is open and compared after Enter() returns, when the
            // dialog is no longer there to ask.
            QString shown;
            // Runs inside rig.Enter(0) below, so the references to shown and c are still valid.
            rig.answers.Push([&](QWidget* dialog) {
                shown = FindControl<QLabel>(dialog, BatchArgumentsDialog::kFile)->text();
                auto* field = FindControl<QLineEdit>(dialog, BatchArgumentsDialog::kArguments);
                // A failed check leaves only this lambda, with the dialog still open. The next
                // poll then finds no answer, logs the dialog as unexpected and closes it, so the
                // run goes on.
                QVERIFY(field->text().isEmpty());
                field->setText(c.arguments);
                FindControl<QAbstractButton>(dialog, BatchArgumentsDialog::kOk)->click();
            });
            rig.Enter(0);
            QVERIFY(rig.answers.AllUsed());
            QCOMPARE(shown, QString(c.file));
            QCOMPARE(rig.engine.records->selectedCommandFile.fileName, std::string(c.file));
            QCOMPARE(rig.engine.records->batchArguments.arguments, std::string(c.arguments));
            QCOMPARE(rig.sessions.sessions.size(), size_t(1));
            QCOMPARE(rig.sessions.sessions[0].program, std::string(c.program));
            QCOMPARE(rig.sessions.sessions[0].inputs, c.inputs);
        }
    }

    void theDialogsOfTheBatchRun() {
        std::vector<int> panels;
        // Replaces the help handler for this test and puts the old one back at the end. panels is
        // declared first, so it outlives the handler that writes to it.
        const auto guard = InstallSeam(ProgramDialog::SetHelpHandler,
                                       [&panels](int panel) { panels.push_back(panel); });
        CommandFileDialog executor("D:\\TOOLS\\RUN.CMD", nullptr);
        QCOMPARE(executor.windowTitle(), QString("QOB V7.5a Command file executor"));
        QCOMPARE(executor.DialogId(), 108);
        QStringList labels;
        // Collects the labels with id -1. Only the prompt may be among them, since the file name
        // has an id of its own and is checked separately.
        for (QWidget* w : FindControls(&executor, -1))
            if (auto* label = qobject_cast<QLabel*>(w)) labels << label->text();
        QCOMPARE(labels, QStringList{"You selected a batch file. Select an option..."});
        QCOMPARE(FindControl<QLabel>(&executor, CommandFileDialog::kFile)->text(),
                 QString("D:\\TOOLS\\RUN.CMD"));
        struct Button {
            int id;
            const char* text;
            bool isDefault;
        };
        // Cancel is the default button in both dialogs, so pressing Enter without choosing a
        // button does not run the file. The "~" marks the mnemonic letter, which MnemonicText()
        // turns into the form the button shows.
        for (const Button& b : {Button{10002, "E~xec", false}, Button{10001, "~Edit", false},
                                Button{10000, "~Cancel", true}, Button{10004, "~Help", false}}) {
            auto* button = FindControl<QPushButton>(&executor, b.id);
            QVERIFY(button);
            QCOMPARE(button->text(), MnemonicText(b.text));
            QCOMPARE(button->isDefault(), b.isDefault);
        }

        // The record starts with a text of its own, for two checks: the dialog must open with an
        // empty field all the same, and Clear, Help and closing must not change the record.
        BatchArguments arguments{"kept"};
        BatchArgumentsDialog ask("D:\\TOOLS\\RUN.CMD", arguments, nullptr);
        QCOMPARE(ask.windowTitle(), QString("QOB V7.5a Batch (.CMD) file arguments"));
        QCOMPARE(ask.DialogId(), 112);
        auto* field = FindControl<QLineEdit>(&ask, BatchArgumentsDialog::kArguments);
        QCOMPARE(field->maxLength(), 200);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(FindControl<QLabel>(&ask, BatchArgumentsDialog::kFile)->text(),
                 QString("D:\\TOOLS\\RUN.CMD"));
        for (const Button& b : {Button{14002, "~Ok", false}, Button{14001, "C~lear", false},
                                Button{14000, "~Cancel", true}, Button{14006, "~Help", false}}) {
            auto* button = FindControl<QPushButton>(&ask, b.id);
            QVERIFY(button);
            QCOMPARE(button->text(), MnemonicText(b.text));
            QCOMPARE(button->isDefault(), b.isDefault);
        }
        field->setText("abc");
        FindControl<QAbstractButton>(&ask, BatchArgumentsDialog::kClear)->click();
        QVERIFY(field->text().isEmpty());
        FindControl<QAbstractButton>(&executor, CommandFileDialog::kHelp)->click();
        FindControl<QAbstractButton>(&ask, BatchArgumentsDialog::kHelp)->click();
        // Each help button passes the id of its own dialog as the panel number.
        QCOMPARE(panels, (std::vector<int>{108, 112}));
        QCOMPARE(arguments.arguments, std::string("kept")); // Clear and help keep the record

        // Closing the frame is Cancel.
        QTimer::singleShot(0, &executor, [&executor] { executor.close(); });
        QCOMPARE(executor.exec(), CommandFileDialog::kResultCancel);
        QTimer::singleShot(0, &ask, [&ask] {
            // Typing before the close shows that the text of a cancelled dialog is dropped and not
            // written to the record.
            FindControl<QLineEdit>(&ask, BatchArgumentsDialog::kArguments)->setText("typed");
            ask.close();
        });
        QCOMPARE(ask.exec(), 0);
        QCOMPARE(arguments.arguments, std::string("kept"));
    }

    void deletingAFoundFile() {
        TempDrive drive;
        Rig rig;
        // Each block is a file name with one detail line. Deleting a file must take both lines out
        // of the list, which the left column of the cases shows.
        const Log blocks = {"D:\\A.TXT", "File Size: 5", "D:\\B.TXT", "File Size: 5"};
        struct Case {
            const char* name;
            bool reversed;
            const char* line;
            MessageButton answer;
            Log left;     // the result lines afterwards
            int selected; // the selected line afterwards
            Log boxes;    // after the question
        } cases[] = {
            {"cancel keeps", false, "D:\\A.TXT", MessageButton::Cancel, blocks, 1, {}},
            {"read-only file",
             false,
             "D:\\A.TXT",
             MessageButton::Ok,
             {"D:\\B.TXT", "File Size: 5"},
             1,
             {}},
            {"last block",
             false,
             "D:\\B.TXT",
             MessageButton::Ok,
             {"D:\\A.TXT", "File Size: 5"},
             1,
             {}},
            {"reversed last block",
             true,
             "D:\\A.TXT",
             MessageButton::Ok,
             {"File Size: 5", "D:\\B.TXT"},
             2,
             {}},
            {"reversed first block",
             true,
             "D:\\B.TXT",
             MessageButton::Ok,
             {"File Size: 5", "D:\\A.TXT"},
             2,
             {}},
        };
        for (const Case& c : cases) {
            // Both files are provided anew for each case, as an earlier one may have deleted
            // either. A.TXT is read-only, and deleting it has to succeed without another message.
            drive.Write("D:\\A.TXT", 0444);
            drive.Write("D:\\B.TXT");
            rig.Fill({"report"}, blocks);
            if (c.reversed) rig.results.ReverseResults();
            rig.messages.Clear();
            // Queued after Clear() and before the command, so it is there when the question comes
            // up.
            rig.messages.QueueAnswer(c.answer);
            rig.Select(rig.IndexOf(c.line));
            rig.client->Command(ids::kDeleteButton);
            const std::vector<MessageBox> boxes = rig.messages.Boxes();
            QVERIFY2(!boxes.empty(), c.name);
            QCOMPARE(boxes[0].text, "Ok to delete File " + std::string(c.line) + "?");
            QCOMPARE(boxes[0].caption, std::string("QOB V7.5a Notification Message"));
            QVERIFY(boxes[0].buttons == MessageButtons::OkCancel);
            QVERIFY(boxes[0].defaultButton == MessageButton::Cancel);
            QVERIFY(boxes[0].icon == MessageIcon::Question);
            // The question is one box, and each message the case expects adds one more; with empty
            // boxes nothing may follow the question.
            QCOMPARE(boxes.size(), size_t(1) + c.boxes.size());
            // The file on the disk is checked as well as the list, so a line that vanishes without
            // its file is noticed.
            QCOMPARE(drive.Exists(c.line), c.answer != MessageButton::Ok);
            Log expected{"report"};
            expected.insert(expected.end(), c.left.begin(), c.left.end());
            QVERIFY2(rig.results.Lines() == expected, c.name);
            QVERIFY2(rig.results.Selected() == c.selected, c.name);
        }

        // A file that is gone already: the second try's code, and the line stays.
        rig.Fill({"report"}, {"D:\\GONE.TXT"});
        rig.messages.Clear();
        // No answer is queued from here on. The question counts as accepted then, as the error of
        // the attempted deletion shows.
        rig.Select(1);
        rig.client->Command(ids::kDeleteButton);
        QCOMPARE(rig.messages.Texts().back(),
                 std::string("Can't delete file D:\\GONE.TXT! DosDelete Error 2."));
        QCOMPARE(rig.results.Lines(), (Log{"report", "D:\\GONE.TXT"}));

        // What cannot be deleted at all keeps the attributes it had: a read-only directory.
        QVERIFY(QDir().mkpath(QString::fromStdString(drive.Host("D:\\KEEP.DIR"))));
        // Write permission is taken away, so that a lasting change made to force the deletion
        // would be visible in the mode afterwards.
        chmod(drive.Host("D:\\KEEP.DIR").c_str(), 0555);
        rig.Fill({"report"}, {"D:\\KEEP.DIR"});
        rig.messages.Clear();
        rig.Select(1);
        rig.client->Command(ids::kDeleteButton);
        QCOMPARE(rig.messages.Texts().back(),
                 std::string("Can't delete file D:\\KEEP.DIR! DosDelete Error 5."));
        QCOMPARE(drive.Mode("D:\\KEEP.DIR"), mode_t(0555));
        chmod(drive.Host("D:\\KEEP.DIR").c_str(), 0755);

        // A path longer than 259 characters deletes that file, not the one its first 259 name.
        const std::string directory = "D:\\" + std::string(200, 'd');
        // The path has 3 + 200 + 1 + 80 = 284 characters, while each single name stays below the
        // usual 255 of file systems. Its first 259 end after 55 of the 80 "n" and form a valid
        // path too, so a shortened path would delete the wrong file without any error.
        const std::string longName = directory + "\\" + std::string(80, 'n');
        const std::string cut = longName.substr(0, 259);
        drive.Write(longName);
        drive.Write(cut);
        rig.Fill({"report"}, {longName});
        rig.messages.Clear();
        rig.Select(1);
        rig.client->Command(ids::kDeleteButton);
        QVERIFY(!drive.Exists(longName));
        QVERIFY(drive.Exists(cut));
        QCOMPARE(rig.results.Lines(), Log{"report"});

        // Every deleted path reaches the container's seam.
        std::vector<std::string> removed;
        // The registered actions are a child object of the client and can be found there by type,
        // as the registration call's result is not kept by the Rig.
        LineActionCommands* actions = rig.client->findChild<LineActionCommands*>();
        QVERIFY(actions);
        // Only the first of the three callbacks is given, the one that receives the path of a
        // deleted file; the others stay empty. The path arrives in its DOS form, as it stands in
        // the list.
        actions->SetContainerLink(
            {[&removed](const std::string& path) { removed.push_back(path); }, {}, {}});
        drive.Write("D:\\C.TXT");
        rig.Fill({"report"}, {"D:\\C.TXT"});
        rig.Select(1);
        rig.client->Command(ids::kDeleteButton);
        QCOMPARE(removed, std::vector<std::string>{"D:\\C.TXT"});
    }
};

QTEST_MAIN(LineActionsTest)
#include "line_actions_test.moc"
