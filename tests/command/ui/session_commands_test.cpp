// Program starts from the window: the program starter driven through its real dialogs, and the
// main window's entries: menu item "Editor" opens dialog 102, the shell button dialog 110 on a
// file or directory line only, and the selection switches the shell button.
#include "command/program_starter.h"
#include "command/ui/line_action_commands.h"
#include "command/ui/program_starter_dialog.h"
#include "command/ui/session_commands.h"
#include "command/ui/single_command_dialog.h"
#include "command/ui/window_launchers.h"
#include "gui/control_lookup.h"
#include "platform/dos_path.h"
#include "platform/process_start.h"
#include "platform/support/process_state.h"
#include "shell/client_data.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace qob;

namespace {

// Sessions that start nothing: a type for each program named, starts recorded and answered.
class FakeSessions : public SessionService {
public:
    std::uint32_t type = 2;
    std::vector<platform::ReturnCode> results; // one per session start, then NO_ERROR
    std::vector<SessionStartData> sessions;

    std::uint32_t QueryAppType(std::string_view) override { return type; }
    // The start is recorded before its answer is chosen, so a refused start counts in sessions
    // too. Answers are used up from the front: with results holding one ERROR_FILE_NOT_FOUND, the
    // first call fails, the second gets NO_ERROR, and sessions has grown by two.
    platform::ReturnCode StartSession(const SessionStartData& data) override {
        sessions.push_back(data);
        if (results.empty()) return platform::NO_ERROR;
        const platform::ReturnCode rc = results.front();
        results.erase(results.begin());
        return rc;
    }
    // This and the desktop open below report failure, so a start in these tests can succeed
    // through StartSession alone.
    bool WinStartApp(const ProgramDetails&) override { return false; }
    bool OpenThroughDesktop(std::string_view, std::string_view) override { return false; }
    std::string WinOs2Loader() override { return {}; }
    std::vector<std::string> ProcessEnvironment() override { return {"PATH=/bin"}; }
};

// Answers the next modal dialog once its loop runs.
void AnswerModal(QObject* context, std::function<void(QWidget*)> answer) {
    // Must be called before the code that opens the dialog, because that call blocks until the
    // dialog ends; the timer then fires inside the dialog's own event loop. If no modal widget is
    // up yet, it queues itself again. The answer is copied into the timer, but what it captured by
    // reference must still be alive when it runs.
    QTimer::singleShot(0, context, [context, answer] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            answer(dialog);
        else
            AnswerModal(context, answer);
    });
}

// The result is used without a null check throughout, so the id and the widget type asked for must
// both match the dialog.
template <class T = QWidget> T* Ctl(const QWidget* parent, int id) {
    return FindControl<T>(parent, id);
}

} // namespace

class SessionCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Three starts run one after the other over the same fakes, settings and choice, so the
    // session counts add up: one after the first, still one after the cancelled second, three
    // after the last.
    void theStarterAsksThroughItsDialogs() {
        QWidget window;
        FakeSessions sessions;
        WindowStarterDialogs dialogs(&window);
        RecordingMessageService messages;
        ProgramStarterSettings settings;
        ExeTypeChoice choice;
        // The starter works on these very objects, not on copies, which is why the checks below
        // can read what a start left in settings and choice.
        ProgramStarter starter{sessions, dialogs, messages, settings, choice};
        const StartRequest request{"C:\\TOOLS\\RUN", std::nullopt, std::nullopt, kModeFoundProgram,
                                   std::nullopt};

        int asked = 0;
        AnswerModal(this, [&](QWidget* dialog) {
            asked = ControlId(dialog);
            Ctl<QLineEdit>(dialog, ProgramStarterDialog::kArguments)->setText("-v x");
            Ctl<QPushButton>(dialog, ProgramStarterDialog::kOk)->click();
        });
        QCOMPARE(StartProgram(request, starter), 0);
        QCOMPARE(asked, 107);
        QCOMPARE(sessions.sessions.size(), size_t(1));
        QCOMPARE(sessions.sessions[0].inputs, std::string("-v x"));
        // The title is the last part of the program's path, then " / " and the arguments:
        // C:\TOOLS\RUN with -v x gives "RUN / -v x".
        QCOMPARE(sessions.sessions[0].title, std::string("RUN / -v x"));
        QVERIFY(settings.arguments.empty()); // one-shot

        // Closing the frame counts as Cancel. StartProgram returns 0 here as it does for a real
        // start, so the unchanged session count and the message are what tell the two apart.
        AnswerModal(this, [](QWidget* dialog) { dialog->close(); });
        QCOMPARE(StartProgram(request, starter), 0);
        QCOMPARE(sessions.sessions.size(), size_t(1));
        QCOMPARE(messages.Texts().back(),
                 std::string("You selected cancel. Programm C:\\TOOLS\\RUN will not be started."));
        QCOMPARE(settings.goOn, 1); // the next start asks again

        // Every way failed: dialog 113 shows the program, and its choice is tried once more.
        sessions.results = {platform::ERROR_FILE_NOT_FOUND};
        QString shown;
        AnswerModal(this, [&](QWidget* dialog) {
            shown = Ctl<QLabel>(dialog, 15013)->text();
            // 15006 is the radio button for a windowed DOS application and 15000 is Ok. The pair
            // they give, application type 999 and session type 7, is checked on the retried start
            // below.
            Ctl<QAbstractButton>(dialog, 15006)->click();
            Ctl<QPushButton>(dialog, 15000)->click();
        });
        QCOMPARE(
            StartProgram({"C:\\TOOLS\\RUN", std::nullopt, std::nullopt, kModePlain, std::nullopt},
                         starter),
            0);
        QCOMPARE(shown, QString("C:\\TOOLS\\RUN"));
        // One session from the first start, one refused with ERROR_FILE_NOT_FOUND and one retried
        // with the dialog's choice make three; index 2 is the retry.
        QCOMPARE(sessions.sessions.size(), size_t(3));
        QCOMPARE(sessions.sessions[2].sessionType, 7u);
        QCOMPARE(sessions.sessions[2].appType, 999u);
        QCOMPARE(sessions.sessions[2].inheritance, std::int16_t(1));
        QCOMPARE(choice.sessionType, 7);
    }

    // The window, the launchers and the commands share one engine: commands registered in it are
    // the ones client->Command reaches, and its records are where the shell dialog leaves the
    // selected line.
    void theWindowOpensTheEditorSelectionAndTheShell() {
        RecordingMessageService messages;
        MainWindowEngine engine;
        engine.messages = &messages;
        ResultList results(engine.run.Stops, messages);
        engine.results = &results;
        MainFrame frame(engine);
        ClientWindow* client = frame.Client();
        std::unique_ptr<Profile> profile = Profile::InMemory();
        const Settings settings(*profile);
        WindowLaunchers launchers(engine.records, client->Messages(), settings, client);
        // Both registrations must come before the first client->Command, since they put the editor
        // and shell entries into the engine's commands.
        RegisterSessionCommands(engine.commands, *client, launchers);
        RegisterLineActionCommands(engine.commands, *client, launchers);
        frame.show();

        int opened = 0;
        AnswerModal(this, [&](QWidget* dialog) {
            opened = ControlId(dialog);
            // 4006 is the editor dialog's Cancel, so the modal loop ends without writing any
            // editor settings.
            Ctl<QPushButton>(dialog, 4006)->click();
        });
        client->Command(ids::kEditorConfigCommand);
        QCOMPARE(opened, 102);

        results.SetResultKind(kResultKindFiles);
        results.AddResultLine("C:\\DATA\\A B.TXT");
        results.AddResultLine("=> a hit");
        // Selecting the line is followed by the list's click notification, sent by hand, so that
        // the window reacts as it would to a user's click and updates the shell button.
        const auto select = [&](int line) {
            results.Select(line);
            client->Control(ids::kResultList, ids::kNotifyClicked);
        };
        const auto shell = [&] {
            return qobject_cast<SingleCommandDialog*>(
                engine.commands.ShowModeless(ids::kShellDialog));
        };
        select(1);
        QVERIFY(!Ctl(client, ids::kShellButton)->isEnabled());
        // Sending the command directly goes past the disabled button. The entry must refuse a hit
        // line by itself, so no dialog may exist afterwards.
        client->Command(ids::kShellButton);
        QVERIFY(!client->window()->findChild<SingleCommandDialog*>());

        select(0);
        QVERIFY(Ctl(client, ids::kShellButton)->isEnabled());
        client->Command(ids::kShellButton);
        SingleCommandDialog* dialog = client->window()->findChild<SingleCommandDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(Ctl<QLabel>(dialog, SingleCommandDialog::kSelected)->text(),
                 QString("C:\\DATA\\A B.TXT"));
        QCOMPARE(Ctl<QLabel>(dialog, SingleCommandDialog::kKind)->text(), QString("Files"));
        Ctl<QLineEdit>(dialog, SingleCommandDialog::kCommand)->setText("type");
        // Quit hides the dialog without destroying it. The pointer stays valid, and the same
        // object with its typed command can be brought up again below.
        Ctl<QPushButton>(dialog, SingleCommandDialog::kQuit)->click();
        QVERIFY(!dialog->isVisible());

        // Brought up again on another line: the same dialog, showing that line and the command
        // kept from before (none was executed, so the record holds none).
        results.AddResultLine("D:\\OTHER");
        results.SetResultKind(kResultKindDirectories);
        select(2);
        client->Command(ids::kShellButton);
        // Asking for the dialog once more must return the existing object; a second instance would
        // have lost the typed command.
        QCOMPARE(shell(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(Ctl<QLabel>(dialog, SingleCommandDialog::kSelected)->text(), QString("D:\\OTHER"));
        QCOMPARE(Ctl<QLabel>(dialog, SingleCommandDialog::kKind)->text(), QString("Directories"));
        QCOMPARE(engine.records->commandExecSettings.selected, std::string("D:\\OTHER"));
    }

    // A desktop open reports its failure later, when the started process has ended. By then the
    // launchers holding the callback may be gone, and the late result must not reach them.
    void aDesktopOpenEndingAfterItsLaunchersWentTellsNoOne() {
        // An opener that cannot open anything, first on PATH.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string root = dir.path().toStdString();
        QFile opener(dir.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexit 4\n");
        opener.close();
        // A newly written file is not executable, so without the owner's execute right the PATH
        // search would pass over this script and could reach a real xdg-open.
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        QFile document(dir.filePath("doc.xyz"));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.close();
        const std::optional<std::string> file = platform::HostToDosPath(root + "/doc.xyz");
        QVERIFY(file);
        const char* oldPath = std::getenv("PATH");
        const std::string path = root + ":" + (oldPath ? oldPath : "/usr/bin:/bin");
        // The returned guard needs a name: a temporary would put the old PATH back at once, before
        // the opener is started.
        const auto restorePath = platform::testing::SetEnvironmentForScope("PATH", path.c_str());

        RecordingMessageService messages;
        std::unique_ptr<Profile> profile = Profile::InMemory();
        const Settings settings(*profile);
        std::vector<std::string> told;
        {
            WindowLaunchers gone(std::make_shared<ClientData>(), messages, settings, nullptr);
            gone.SetDesktopOpenFailed(
                [&told](const std::string& failed, int) { told.push_back(failed); });
            // True means here that the opener was started, not that the document was opened; its
            // exit code 4 comes later. The block then ends and destroys the launchers.
            QVERIFY(gone.Starter().sessions.OpenThroughDesktop(*file, ""));
        }
        // The opener's end is collected while other launchers live; the ones that started it
        // are gone and nobody is told.
        WindowLaunchers other(std::make_shared<ClientData>(), messages, settings, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(platform::PollStartedProcesses() == 0, 60000);
        // Runs whatever the poll may have queued before the two checks for silence, which would
        // otherwise pass too early.
        QCoreApplication::processEvents();
        QVERIFY(told.empty());
        QVERIFY(messages.Texts().empty());
    }
};

// Supplies main with an application object and runs the slots. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(SessionCommandsTest)
#include "session_commands_test.moc"
