// A whole search through the main window: a drive mapped to a temporary tree, the pattern
// typed, Search pressed, the result list read back when the search has ended.
#include "gui/control_lookup.h"
#include "gui/qt_message_service.h"
#include "gui/result_list_model.h"
#include "platform/drive_table.h"
#include "search/content_search_sinks.h"
#include "search/search_threads.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_search_window.h"
#include "shell/ui/text_field_user.h"
#include "system/window_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace qob;
namespace fs = std::filesystem;

// The main window with the real search threads behind it, on drive C:.
struct Rig {
    MainWindowEngine engine;
    ResultList results{engine.run.Stops, WindowMessages()};
    ContentSearchSinks content;
    std::unique_ptr<SearchThreads> threads;
    MainFrame frame{Wire(engine, results, threads)};
    MainSearchWindow window{*frame.Client()};

    Rig() {
        threads = std::make_unique<SearchThreads>([this] {
            MainWindowEngine& e = engine;
            SearchServices s{
                e.inputs,   e.text, e.extOptions, e.patterns,       e.attributes, e.meta, e.working,
                e.extremes, e.run,  *e.results,   WindowMessages(), window,       {}};
            content.AttachTo(s.sinks);
            return s;
        });
    }
    // A search still running is stopped and waited for before the window goes; the main
    // thread keeps answering its calls meanwhile.
    ~Rig() {
        QEventLoop loop;
        threads->SetEndedCallback(
            [&loop] { QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection); });
        threads->RequestStop();
        if (threads->Alive()) loop.exec();
        threads.reset();
    }

    static MainWindowEngine& Wire(MainWindowEngine& e, ResultList& r,
                                  std::unique_ptr<SearchThreads>& t) {
        e.results = &r;
        e.presentDrives = [] { return std::string("C"); };
        e.startSearch = [&t](bool dirsOnly) { return t->Start(dirsOnly); };
        e.workerAlive = [&t] { return t && t->Alive(); };
        return e;
    }
};

class SearchEndToEndTest : public QObject {
    Q_OBJECT

    std::string root;

    void Write(const std::string& relative, const std::string& text) {
        fs::path p = fs::path(root) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

private slots:
    void initTestCase() {
        char dir[] = "/tmp/qob-e2e-XXXXXX";
        QVERIFY(mkdtemp(dir));
        root = dir;
        Write("a.txt", "alpha\n");
        Write("b.doc", "beta\n");
        Write("sub/c.txt", "gamma\n");
        platform::ClearDrives();
        QVERIFY(platform::MapDrive('C', root));
    }

    void cleanupTestCase() {
        platform::UseDefaultDrives();
        fs::remove_all(root);
    }

    void contentSearchFromTheWindow() {
        std::vector<MessageBox> boxes;
        SetMessageResponder([&](const MessageBox& box) {
            boxes.push_back(box);
            return MessageButton::Ok;
        });
        RecordingWindowServices windows;
        windows.OpenDialog(kClipboardTitle, {"Use+Quit!", "Use!", "Quit"});
        SetWindowServices(&windows);
        Rig rig;
        MainWindowEngine& engine = rig.engine;
        ResultList& results = rig.results;
        ClientWindow* client = rig.frame.Client();
        SearchThreads* threads = rig.threads.get();
        rig.frame.show();

        FindControl<QLineEdit>(client, 1004)->setText("*.txt");
        FindControl<QLineEdit>(client, 1003)->setText("gamma");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        QVERIFY(FindControl(client, 1006)->isEnabled());
        FindControl<QPushButton>(client, 1006)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.run.Running && !threads->Alive(), 20000);
        QTRY_VERIFY(FindControl(client, 1004)->isEnabled());

        std::vector<std::string> lines = results.Lines();
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (IsFileNameLine(line)) found.push_back(line);
        QCOMPARE(found, (std::vector<std::string>{"C:\\sub\\c.txt"}));
        QCOMPARE(lines.front(), std::string("+++  QOB V7.5a Search Report        +++"));
        // The window's view shows the same lines once the batch is handed over.
        client->ResultModel()->Flush();
        QCOMPARE(client->ResultModel()->rowCount(), int(lines.size()));
        // Title, run times and the summary table, then the one matching file with its hit.
        QCOMPARE(lines.size(), size_t(10));
        QCOMPARE(lines[5].substr(lines[5].size() - 2), std::string("C:"));
        QCOMPARE(lines[6], std::string("C:\\sub\\c.txt"));
        QCOMPARE(lines[7], std::string("  1: GAMMA"));
        QVERIFY(lines[8].rfind("Line:    1", 0) == 0);
        QCOMPARE(lines[9], std::string("=>  3  8 gamma"));
        QCOMPARE(FindControl<TextFieldUser>(client, 1037)->Text(), QString("1"));
        QVERIFY(client->SystemCloseEnabled());
        // The clipboard dialog's Use buttons were off while the search ran and are on again.
        std::vector<std::string> useSwitches;
        for (const auto& s : windows.Switches())
            if (s.dialogTitle == kClipboardTitle)
                useSwitches.push_back(s.controlText + (s.on ? " on" : " off"));
        QCOMPARE(useSwitches, (std::vector<std::string>{"Use+Quit! off", "Use! off", "Use+Quit! on",
                                                        "Use! on"}));
        QVERIFY(windows.Enabled(kClipboardTitle, "Use!"));
        QCOMPARE(engine.records->clipboardPattern.useEnabled.load(), 1);
        SetWindowServices(nullptr);
        SetMessageResponder({});
    }

    void directoryNameSearchFromTheWindow() {
        SetMessageResponder([](const MessageBox&) { return MessageButton::Ok; });
        Rig rig;
        MainWindowEngine& engine = rig.engine;
        ResultList& results = rig.results;
        ClientWindow* client = rig.frame.Client();
        SearchThreads* threads = rig.threads.get();
        FindControl<QCheckBox>(client, 1010)->click();
        FindControl<QLineEdit>(client, 1004)->setText("su*");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        FindControl<QPushButton>(client, 1006)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.run.Running && !threads->Alive(), 20000);
        std::vector<std::string> dirs;
        for (const std::string& line : results.Lines())
            if (IsFileNameLine(line)) dirs.push_back(line);
        QCOMPARE(dirs, std::vector<std::string>{"C:\\sub"});
        QCOMPARE(results.ResultKind(), std::string("Directories"));
        QCOMPARE(FindControl<QLabel>(client, 1033)->text(), QString("Dirs:"));
        SetMessageResponder({});
    }

    void environmentSearchFromTheWindow() {
        SetMessageResponder([](const MessageBox&) { return MessageButton::Ok; });
        setenv("QOBTESTDIRS", (root + "/sub").c_str(), 1);
        Rig rig;
        ClientWindow* client = rig.frame.Client();
        FindControl<QCheckBox>(client, 1021)->click();
        FindControl<QComboBox>(client, 1020)->setEditText("QOBTESTDIRS");
        FindControl<QLineEdit>(client, 1004)->setText("*.txt");
        QVERIFY(FindControl(client, 1006)->isEnabled()); // no drive needed
        FindControl<QPushButton>(client, 1006)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.engine.run.Running && !rig.threads->Alive(), 20000);
        std::vector<std::string> found;
        for (const std::string& line : rig.results.Lines())
            if (IsFileNameLine(line)) found.push_back(line);
        QCOMPARE(found, std::vector<std::string>{"C:\\sub\\c.txt"});
        QVERIFY(!FindControl(client, 1015)->isEnabled() && !FindControl(client, 1010)->isEnabled());
        unsetenv("QOBTESTDIRS");
        SetMessageResponder({});
    }

    void stopEndsARunningSearch() {
        // A tree big enough to be still walking when Stop is pressed.
        for (int d = 0; d < 40; ++d)
            for (int f = 0; f < 50; ++f)
                Write("big/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "text\n");
        SetMessageResponder([](const MessageBox&) { return MessageButton::Ok; });
        Rig rig;
        MainWindowEngine& engine = rig.engine;
        ClientWindow* client = rig.frame.Client();
        SearchThreads* threads = rig.threads.get();
        FindControl<QLineEdit>(client, 1004)->setText("*");
        FindControl<QLineEdit>(client, 1003)->setText("text");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        FindControl<QPushButton>(client, 1006)->click();
        FindControl<QPushButton>(client, 1012)->click();
        QVERIFY(engine.run.Stops.Search);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.run.Running && !threads->Alive(), 20000);
        QTRY_VERIFY(FindControl(client, 1012)->isEnabled() &&
                    FindControl(client, 1004)->isEnabled());
        QVERIFY(client->SystemCloseEnabled());
        SetMessageResponder({});
    }
};

QTEST_MAIN(SearchEndToEndTest)
#include "search_end_to_end_test.moc"
