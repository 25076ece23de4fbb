// The container view in the real main window: its views and pop-up menu, the records it takes
// while open, the selection following the result list both ways without echo, Enter acting on
// the line, the whole-path match of Remove path, and closing during a search.
#include "command/ui/line_action_commands.h"
#include "command/ui/window_launchers.h"
#include "gui/control_lookup.h"
#include "gui/result_list_model.h"
#include "gui/result_list_view.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"
#include "tools/ui/container_commands.h"
#include "tools/ui/container_grid_view.h"
#include "tools/ui/container_model.h"
#include "tools/ui/container_view.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <memory>

using namespace qob;

namespace {

// Drives the container view through the real main window and checks it against the result list
// beside it. Qt Test calls init before and cleanup after each test, so each one gets a new engine,
// window and temporary drive C:. Tests usually open the view with its button command, list files
// as a search would, flush both models and then compare rows, selection and messages. Selection
// changes travel partly through the event loop, so checks that depend on them wait with the QTRY
// macros.
constexpr const char* kEditor = "E.EXE";

// The sessions the line actions start, logged instead of started.
class LoggedSessions : public SessionService {
public:
    std::vector<std::string> log;
    std::uint32_t QueryAppType(std::string_view) override { return 2; }
    // Logs the program, a blank and its inputs, and reports success, so the caller goes on as if
    // the session had started. The Enter test looks for the file name in this line.
    platform::ReturnCode StartSession(const SessionStartData& data) override {
        log.push_back(data.program + " " + data.inputs);
        return platform::NO_ERROR;
    }
    bool WinStartApp(const ProgramDetails&) override { return false; }
    bool OpenThroughDesktop(std::string_view file, std::string_view) override {
        // The prefix tells a file handed to the desktop from a session started with a program.
        log.push_back("desktop " + std::string(file));
        return true;
    }
    std::string WinOs2Loader() override { return {}; }
    std::vector<std::string> ProcessEnvironment() override { return {"PATH=/bin"}; }
};

} // namespace

class ContainerViewTest : public QObject {
    Q_OBJECT

    RecordingMessageService messages;
    // The raw pointers between these objects set the order: the result list refers to the engine's
    // stops, and the engine points back at the list and the messages. init builds them in that
    // order and cleanup takes them down explicitly.
    std::unique_ptr<MainWindowEngine> engine;
    std::unique_ptr<ResultList> results;
    std::unique_ptr<MainFrame> frame;
    std::unique_ptr<ContainerViewHost> host;
    ClientWindow* client = nullptr;
    // The line actions as the program registers them, over a temporary drive C:.
    std::unique_ptr<QTemporaryDir> drive;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<Settings> settings;
    LoggedSessions sessions;
    std::unique_ptr<WindowLaunchers> launchers;

    // A file on drive C: by its DOS path without "C:\".
    std::string HostOf(const std::string& relative) const {
        // Turns "X\A" into the drive's host directory followed by "/X/A", so a test can use one
        // spelling for the listed path and for the file.
        std::string host = drive->path().toStdString() + "/" + relative;
        std::replace(host.begin(), host.end(), '\\', '/');
        return host;
    }
    void Write(const std::string& relative) {
        QDir().mkpath(QFileInfo(QString::fromStdString(HostOf(relative))).path());
        std::ofstream(HostOf(relative)) << "x";
    }
    bool Exists(const std::string& relative) const {
        return QFileInfo::exists(QString::fromStdString(HostOf(relative)));
    }

    ContainerView* Open() {
        // Goes through the window's own command, as the button does, so a second call gives back
        // the view that is already open.
        client->Command(ids::kContainerButton);
        return host->View();
    }
    // A file the search lists: its line, and its record while the view is open.
    void List(const std::string& path, std::uint64_t size = 0) {
        // The line is added whether or not the view is open, but the record stays only while it
        // is, which gives a line without a record when List runs before Open. The allocated size
        // is twice the size, so the two columns can be told apart: 1234567 gives 2469134.
        results->AddResultLine(path);
        host->Feed().Add({path, size, size * 2, {}});
    }
    void Flush() {
        // Brings both models up to date with what was added, which must happen before rows are
        // counted or indexed. The view may be closed, in which case only the result list is
        // flushed.
        client->ResultModel()->Flush();
        if (host->View()) host->View()->Model()->Flush();
    }
    // Gives -1 when no record is current, so a comparison with a row number fails plainly instead
    // of matching row 0.
    int ContainerRow() const {
        const QModelIndex current = host->View()->Container()->Selection()->currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    ResultListView* ResultView() { return FindControl<ResultListView>(client, ids::kResultList); }

private slots:
    void init() {
        messages.Clear();
        engine = std::make_unique<MainWindowEngine>();
        results = std::make_unique<ResultList>(engine->run.Stops, messages);
        // The engine must know the list and the messages before the main frame is built on it.
        engine->results = results.get();
        engine->messages = &messages;
        // A fixed answer keeps the drives of the host out of the tests.
        engine->presentDrives = [] { return std::string("C"); };
        frame = std::make_unique<MainFrame>(*engine);
        client = frame->Client();
        drive = std::make_unique<QTemporaryDir>();
        QVERIFY(drive->isValid());
        // Starts from an empty table, so that C: is the only drive, and the temporary directory
        // stands behind it.
        platform::ClearDrives();
        QVERIFY(platform::MapDrive('C', drive->path().toStdString()));
        platform::ResetCurrentDirectories(3);
        // Settings are kept in memory, so the editor name written below touches no stored profile.
        profile = Profile::InMemory();
        settings = std::make_unique<Settings>(*profile);
        settings->WriteEditorName(kEditor);
        settings->WriteEditorPath("");
        sessions.log.clear();
        launchers = std::make_unique<WindowLaunchers>(engine->records, client->Messages(),
                                                      *settings, client, sessions);
        LineActionCommands* lineActions =
            RegisterLineActionCommands(engine->commands, *client, *launchers);
        QVERIFY(lineActions);
        host = std::make_unique<ContainerViewHost>();
        // The container commands take the line actions registered just before, which is how Enter
        // on a record can act on its line.
        RegisterContainerCommands(engine->commands, *client, *host, lineActions);
        frame->resize(800, 480);
        frame->show();
    }
    void cleanup() {
        // A test that fails while it pretends a search is running returns early and leaves this
        // set, and the container view refuses to close in that state.
        engine->run.Running = false;
        // Users go before what they use: the frame first, then the container host, the launchers
        // before the settings they refer to, the settings before their profile, and the list
        // before the engine whose stops it holds. The drive is unmapped before its directory is
        // deleted.
        frame.reset();
        host.reset();
        launchers.reset();
        settings.reset();
        profile.reset();
        results.reset();
        engine.reset();
        platform::ClearDrives();
        drive.reset();
    }

    void viewsAndTheirMenu() {
        ContainerView* view = Open();
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QString("QOB V7.5a Search results container view"));
        QCOMPARE(view->DialogId(), 122);
        QVERIFY(!view->isModal());
        ContainerControl* container = view->Container();
        QCOMPARE(container->View(), ContainerControl::kIconView);
        QCOMPARE(container->List()->CurrentFlow(), ContainerGridView::Flow::Rows);
        QCOMPARE(container->List()->iconSize(), QSize(32, 32));
        // The same window comes back for the second command.
        QCOMPARE(Open(), view);

        // The menu opens with ICON preselected; choosing DETAIL shows the columns.
        QStringList items;
        QString title, active;
        // The timer is set before the menu opens because the emit below does not return until the
        // menu is closed. It fires inside the menu's own event loop, reads the title and items and
        // then picks an entry by keys.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            title = menu->title();
            active = menu->activeAction() ? menu->activeAction()->text() : QString();
            for (QAction* action : menu->actions())
                items << action->text();
            // Operated by the keyboard: three down from ICON is DETAIL.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // Sends the signal a right click would cause. The values gathered by the timer are
        // complete when it returns, so they can be compared at once.
        emit container->List()->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(title, QString("&Views"));
        QCOMPARE(items, (QStringList{"ICON", "NAME", "TEXT", "DETAIL"}));
        QCOMPARE(active, QString("ICON"));
        QCOMPARE(container->View(), ContainerControl::kDetailView);
        QCOMPARE(container->currentWidget(), container->Details());
        QHeaderView* header = container->Details()->horizontalHeader();
        QVERIFY(!header->isHidden());
        QStringList titles;
        for (int column = 0; column < ContainerModel::kColumns; ++column) {
            titles << view->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            QCOMPARE(view->Model()
                         ->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                         .value<Qt::Alignment>(),
                     Qt::Alignment(Qt::AlignCenter));
        }
        QCOMPARE(titles, (QStringList{"Name", "Last Write", "Last Access", "Creation", "Size",
                                      "Allocated"}));
        // The same list control serves the icon, name and text views and changes only its flow;
        // the detail view is a separate table.
        container->SetView(ContainerControl::kNameView);
        QCOMPARE(container->List()->CurrentFlow(), ContainerGridView::Flow::Column);
        container->SetView(ContainerControl::kTextView);
        QCOMPARE(container->List()->CurrentFlow(), ContainerGridView::Flow::Columns);
    }

    void recordsComeOnlyWhileItIsOpen() {
        List("C:\\BEFORE.TXT"); // found while the window was closed
        ContainerView* view = Open();
        List("C:\\DATA\\A.TXT", 1234567);
        Flush();
        ContainerModel* model = view->Model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(model->index(0, ContainerModel::kName), Qt::DisplayRole).toString(),
                 QString("C:\\DATA\\A.TXT"));
        QCOMPARE(model->data(model->index(0, ContainerModel::kSize), Qt::DisplayRole).toString(),
                 QString("1,234,567"));
        QCOMPARE(
            model->data(model->index(0, ContainerModel::kAllocated), Qt::DisplayRole).toString(),
            QString("2,469,134"));
        QVERIFY(!model->data(model->index(0, ContainerModel::kName), Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
        // The line found before the window opened has no record: told once in this search.
        ResultView()->setCurrentIndex(ResultView()->model()->index(0, 0));
        ResultView()->setCurrentIndex(ResultView()->model()->index(1, 0));
        ResultView()->setCurrentIndex(ResultView()->model()->index(0, 0));
        QCOMPARE(messages.Texts(), std::vector<std::string>{kContainerConnectionFailed});
        // A new search empties the view, and a missing record is told again.
        host->Feed().Clear();
        Flush();
        QCOMPARE(model->rowCount(), 0);
        ResultView()->setCurrentIndex(ResultView()->model()->index(1, 0));
        QCOMPARE(messages.Texts().size(), size_t{2});
    }

    void selectionFollowsBothWaysWithoutEcho() {
        ContainerView* view = Open();
        results->AddReportLine("+++  QOB V7.5a Search Report        +++");
        for (const char* path : {"C:\\X\\ONE", "C:\\X\\TWO", "C:\\X\\THREE"})
            List(path);
        Flush();
        // The result list's side: its line 2 ("C:\X\TWO") selects record 1.
        ResultView()->setCurrentIndex(ResultView()->model()->index(2, 0));
        QCOMPARE(ContainerRow(), 1);
        QVERIFY(view->ListSync());
        // Lets the pending events run, so that a selection echoed back from the container would
        // have had its chance to change the list.
        QTest::qWait(1);
        QCOMPARE(results->Selected(), 2);
        // A report line leaves the container as it is.
        ResultView()->setCurrentIndex(ResultView()->model()->index(0, 0));
        QCOMPARE(ContainerRow(), 1);
        // The container's side: record 2 selects line 3, and the list's selection does not
        // come back to the container.
        view->Container()->Selection()->setCurrentIndex(view->Model()->index(2, 0),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        QTRY_COMPARE(ResultView()->SelectedRow(), 3);
        QCOMPARE(results->Selected(), 3);
        QTRY_VERIFY(client->listActionsEnabled);
        QCOMPARE(ContainerRow(), 2);
        // A click on a record in each of the views does the same.
        for (int command : {ContainerControl::kIconView, ContainerControl::kNameView,
                            ContainerControl::kTextView, ContainerControl::kDetailView}) {
            // The text view clicks record 1 and the other views record 0, so the last two passes
            // each have to move the selection: from 0 to 1, then back to 0.
            const int row = command == ContainerControl::kTextView ? 1 : 0;
            view->Container()->SetView(command);
            QAbstractItemView* shown = view->Container()->CurrentView();
            const QRect cell = shown->visualRect(view->Model()->index(row, 0));
            // Makes sure that the centre of the cell is visible and belongs to the wanted record,
            // so that a failure after the click concerns the selection and not the layout.
            QVERIFY(shown->viewport()->rect().contains(cell.center()));
            QCOMPARE(shown->indexAt(cell.center()).row(), row);
            QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(ContainerRow(), row);
            QTRY_COMPARE(results->Selected(), row + 1);
            QTRY_VERIFY(client->listActionsEnabled);
        }
        // Each record had its line, so no failed connection was reported.
        QVERIFY(messages.Texts().empty());
    }

    void enterOnARecordIsEnterOnItsLine() {
        ContainerView* view = Open();
        for (const char* name : {"A.TXT", "B.TXT"}) {
            Write(name);
            List(std::string("C:\\") + name);
        }
        Flush();
        view->Container()->Selection()->setCurrentIndex(view->Model()->index(1, 0),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        // The selection must reach the result list before the key is pressed, because Enter acts
        // on the line selected there.
        QTRY_VERIFY(client->listActionsEnabled);
        view->Container()->CurrentView()->setFocus();
        QTest::keyClick(view->Container()->CurrentView(), Qt::Key_Return);
        // The window acted on the record's line as on Enter in the list: the editor opens it.
        QTRY_COMPARE(sessions.log.size(), size_t{1});
        QVERIFY2(sessions.log[0].find("B.TXT") != std::string::npos, sessions.log[0].c_str());
        QCOMPARE(results->Selected(), 1);
        QTRY_VERIFY(client->listActionsEnabled);
        QCOMPARE(ContainerRow(), 1);
        QVERIFY(messages.Texts().empty());
    }

    void keysMoveThroughTheCells() {
        ContainerView* view = Open();
        view->resize(600, 400);
        for (int i = 0; i < 100; ++i)
            host->Feed().Add({"C:\\F" + std::to_string(i), 0, 0, {}});
        Flush();
        ContainerGridView* grid = view->Container()->List();
        grid->setFocus();
        // The number of cells in a row depends on the window and font, so the expected rows are
        // worked out from it. With 4 across the keys lead to 0, 1, 5, 4, 99 and again 99: Down on
        // the last record stays there.
        const int across = grid->viewport()->width() / grid->Cell().width();
        // With a single cell across, Right and Down would move alike and the test would prove
        // nothing.
        QVERIFY(across > 1);
        const std::pair<Qt::Key, int> moves[] = {{Qt::Key_Home, 0},          {Qt::Key_Right, 1},
                                                 {Qt::Key_Down, 1 + across}, {Qt::Key_Left, across},
                                                 {Qt::Key_End, 99},          {Qt::Key_Down, 99}};
        for (auto [key, row] : moves) {
            QTest::keyClick(grid, key);
            QCOMPARE(grid->currentIndex().row(), row);
        }
        // The view has to scroll along with the current record, which ends at the far end of the
        // list.
        QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(grid->currentIndex())));
    }

    void removePathMatchesTheWholePath() {
        ContainerView* view = Open();
        // "X\A" is the beginning of both other names, so a match by prefix would take their
        // records as well.
        for (const char* name : {"X\\A.BAK", "X\\A", "X\\AB"}) {
            Write(name);
            List(std::string("C:\\") + name);
        }
        Flush();
        // The delete button on line "C:\X\A" deletes that file; its record goes, and only its.
        results->Select(1);
        // Tells the window that the line was clicked, so the delete command that follows works on
        // the selected line, "C:\X\A".
        client->Control(ids::kResultList, ids::kNotifyClicked);
        client->Command(ids::kDeleteButton);
        QVERIFY(!Exists("X\\A"));
        QCOMPARE(view->Model()->rowCount(), 2);
        QCOMPARE(view->Model()->Path(0), std::string("C:\\X\\A.BAK"));
        QCOMPARE(view->Model()->Path(1), std::string("C:\\X\\AB"));
        host->RemovePath("C:\\X\\A"); // gone already
        // Text that is not the path of a record leaves the records alone too.
        host->RemovePath("Line: 5");
        QCOMPARE(view->Model()->rowCount(), 2);
    }

    void closingDuringASearchIsRefused() {
        ContainerView* view = Open();
        List("C:\\A.TXT");
        Flush();
        engine->run.Running = true;
        // With a search running the view stays visible and gives its message instead of closing.
        view->close();
        QVERIFY(view->isVisible());
        QCOMPARE(messages.Texts(), std::vector<std::string>{kStopSearchFirst});
        engine->run.Running = false;
        view->close();
        // The view goes away through the event loop, so the host may still return it just after
        // close.
        QTRY_VERIFY(!host->View());
        QVERIFY(!host->Feed().IsOpen());
        // Opened again: a new, empty window that takes records again.
        ContainerView* again = Open();
        QVERIFY(again);
        // The earlier line is still in the result list, but its record went with the first window.
        QCOMPARE(again->Model()->rowCount(), 0);
        QVERIFY(host->Feed().IsOpen());
    }

    void f1ShowsItsHelpPanel() {
        std::vector<int> panels;
        // The guard is declared after the vector and so goes first, which means the handler cannot
        // be called with a reference to a vector that is gone.
        const auto guard = InstallSeam(ProgramDialog::SetHelpHandler,
                                       [&panels](int panel) { panels.push_back(panel); });
        ContainerView* view = Open();
        view->activateWindow();
        // The key is sent only once the window is active; the panel number expected is the view's
        // dialog id.
        QVERIFY(QTest::qWaitForWindowActive(view));
        QTest::keyClick(view->Container()->CurrentView(), Qt::Key_F1);
        QCOMPARE(panels, std::vector<int>{122});
    }
};

// Supplies main with an application object; the moc file is included after it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(ContainerViewTest)
#include "container_view_test.moc"
