// The directory tools from the main window: button 1057 opens the report dialog, a report run
// from it fills the result list and the counters and gives the window back; the exit check
// stops a running tool and waits for its thread.
#include "gui/control_lookup.h"
#include "gui/qt_message_service.h"
#include "gui/qt_window_services.h"
#include "platform/scoped_seam.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/text_field_user.h"
#include "shell/ui/tool_threads.h"
#include "tools/dir_tool_threads.h"
#include "tools/support/dir_tool_fixture.h"
#include "tools/ui/dir_tool_commands.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace qob;

namespace {

// The main window with the directory tools registered, on drive C: of a small tree. Every box
// is collected and answered with OK.
struct Rig {
    testing::ToolTree tree;
    std::vector<MessageBox> boxes;
    ScopeExit restoreBoxes = CollectBoxes(boxes);
    MainWindowEngine engine;
    ResultList results{engine.run.Stops, WindowMessages()};
    MainFrame frame{Wire()};
    std::shared_ptr<DirTools> tools;

    Rig() {
        tree.Dir("t");
        tree.Dir("t/sub");
        tree.File("t/sub/f", "data");
        tree.MapDrives({{'C', ""}});
        frame.resize(800, 480);
        frame.show();
        tools = RegisterDirToolCommands(engine.commands, *frame.Client());
    }
    ~Rig() {
        frame.Client()->StopAndWaitForSearch();
        frame.Client()->Tools().WaitForAll(ToolThreads::Wait::StopFirst);
        tools.reset();
    }

    MainWindowEngine& Wire() {
        engine.results = &results;
        engine.windows = &WindowServicesOfWindows();
        engine.presentDrives = [] { return std::string("C"); };
        return engine;
    }

    static ScopeExit CollectBoxes(std::vector<MessageBox>& boxes) {
        SetMessageResponder([&boxes](const MessageBox& box) {
            boxes.push_back(box);
            return MessageButton::Ok;
        });
        return ScopeExit([] { SetMessageResponder({}); });
    }

    QString Field(int id) { return FindControl<TextFieldUser>(frame.Client(), id)->Text(); }
    QString Label(int id) { return FindControl<QLabel>(frame.Client(), id)->text(); }
    bool Enabled(int id) { return FindControl(frame.Client(), id)->isEnabled(); }
};

} // namespace

class DirToolsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void reportFromTheWindow() {
        Rig rig;
        bool ran = false;
        // The dialog is modal: it is worked while its own loop runs.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("QOB V7.5a Directory Report"));
            FindControl<QLineEdit>(dialog, 6006)->setText("C:\\t");
            FindControl<QPushButton>(dialog, 6003)->click();
            ran = QTest::qWaitFor(
                [&] {
                    return !rig.engine.run.Running && !rig.tools->Threads().Alive() &&
                           FindControl(dialog, 6003)->isEnabled();
                },
                20000);
            FindControl<QPushButton>(dialog, 6004)->click();
        });
        rig.frame.Client()->Command(1057);
        QVERIFY(ran);
        QCOMPARE(rig.engine.records->dirReportSettings.path, std::string("C:\\t"));
        QCOMPARE(rig.results.Line(rig.results.ReportLineCount() - 1),
                 std::string("Total Dirs within C:\\t:        1"));
        QCOMPARE(rig.results.ResultKind(), std::string("Directories"));
        QCOMPARE(rig.Label(1033), QString("Files:"));
        QCOMPARE(rig.Label(1034), QString("Dirs :"));
        QVERIFY(QTest::qWaitFor([&] { return rig.Field(1036) == "1" && rig.Field(1037) == "1"; },
                                20000));
        QVERIFY(rig.frame.Client()->directoryListing);
        // The window is back, but the list holds directories: no batch maker, no list printing.
        for (int id : {1004, 1057, 1058, 1012})
            QVERIFY2(rig.Enabled(id), qPrintable(QString::number(id)));
        QVERIFY(!rig.Enabled(1052) && !rig.Enabled(1053));
        QVERIFY(rig.boxes.empty());
    }

    void exitStopsARunningToolAndWaitsForIt() {
        Rig rig;
        DirDeleterSettings settings;
        // The tool's first steps need this thread: it is still running when the exit begins.
        QVERIFY(rig.tools->Threads().StartDeleter(settings, "C:\\t"));
        QVERIFY(rig.tools->Threads().Alive());
        QVERIFY(rig.frame.Client()->ExitCheck());
        QVERIFY(!rig.tools->Threads().Alive());
        QVERIFY(!rig.frame.Client()->Tools().Alive());
        QVERIFY(!rig.engine.run.Running);
        // Stopped before anything was asked or deleted.
        QVERIFY(rig.tree.Exists("t/sub/f"));
        QVERIFY(rig.boxes.empty());
    }
};

QTEST_MAIN(DirToolsWindowTest)
#include "dir_tools_window_test.moc"
