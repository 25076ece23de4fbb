// A whole search through the main window: a drive mapped to a temporary tree, the pattern
// typed, Search pressed, the result list read back when the search has ended.
#include "gui/control_lookup.h"
#include "gui/qt_message_service.h"
#include "gui/result_list_model.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "search/content_search_sinks.h"
#include "search/search_threads.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_search_window.h"
#include "shell/ui/text_field_user.h"
#include "system/window_services.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

using namespace qob;
namespace fs = std::filesystem;

// The search window that can hold the driver where it shows slot 0's prepared text, until the
// test lets it go: what the main thread does meanwhile meets the driver at that point.
class HoldingSearchWindow : public MainSearchWindow {
public:
    using MainSearchWindow::MainSearchWindow;

    void HoldAtSlotText() { hold_ = true; }
    // The main thread waits (boundedly) until the driver is held.
    bool WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    void SetSlotText(int slot, std::string_view text) override {
        if (hold_) {
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(60), [&] { return released_; });
        }
        MainSearchWindow::SetSlotText(slot, text);
    }

private:
    std::atomic<bool> hold_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// The main window with the real search threads behind it, on drive C:. Every box of the window
// and of the search is collected and answered with OK; the rig stops and waits for a search it
// started before its parts go.
struct Rig {
    std::vector<MessageBox> boxes;
    ScopeExit restoreBoxes = CollectBoxes(boxes);
    RecordingWindowServices windows;
    MainWindowEngine engine;
    ResultList results{engine.run.Stops, WindowMessages()};
    ContentSearchSinks content;
    std::unique_ptr<SearchThreads> threads;
    std::function<void()> afterStart; // runs on the main thread right after a thread started
    MainFrame frame{Wire()};
    HoldingSearchWindow window{*frame.Client()};

    Rig() {
        threads = std::make_unique<SearchThreads>([this] {
            MainWindowEngine& e = engine;
            SearchServices s{
                e.inputs,   e.text, e.extOptions, e.patterns,       e.attributes, e.meta, e.working,
                e.extremes, e.run,  *e.results,   WindowMessages(), window,       {}};
            content.AttachTo(s.sinks);
            return s;
        });
        threads->SetEndedCallback([client = frame.Client()] { client->SearchThreadEnded(); });
    }
    ~Rig() { frame.Client()->StopAndWaitForSearch(); }

    MainWindowEngine& Wire() {
        engine.results = &results;
        engine.windows = &windows;
        engine.presentDrives = [] { return std::string("C"); };
        engine.startSearch = [this](bool dirsOnly) {
            int rc = threads->Start(dirsOnly);
            if (rc == 0 && afterStart) afterStart();
            return rc;
        };
        engine.stopSearch = [this] { threads->RequestStop(); };
        engine.joinSearch = [this] { threads->Join(); };
        return engine;
    }

    static ScopeExit CollectBoxes(std::vector<MessageBox>& boxes) {
        SetMessageResponder([&boxes](const MessageBox& box) {
            boxes.push_back(box);
            return MessageButton::Ok;
        });
        return ScopeExit([] { SetMessageResponder({}); });
    }

    // Search pressed; true once the window has seen the search end.
    bool Search() {
        FindControl<QPushButton>(frame.Client(), 1006)->click();
        return QTest::qWaitFor([&] { return !frame.Client()->SearchActive(); }, 20000) &&
               !engine.run.Running && !threads->Alive();
    }

    std::vector<std::string> FileLines() const {
        std::vector<std::string> found;
        for (const std::string& line : results.Lines())
            if (IsFileNameLine(line)) found.push_back(line);
        return found;
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const MessageBox& box : boxes)
            texts.push_back(box.text);
        return texts;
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
        Rig rig;
        rig.windows.OpenDialog(kClipboardTitle, {"Use+Quit!", "Use!", "Quit"});
        MainWindowEngine& engine = rig.engine;
        ResultList& results = rig.results;
        ClientWindow* client = rig.frame.Client();
        rig.frame.show();

        FindControl<QLineEdit>(client, 1004)->setText("*.txt");
        FindControl<QLineEdit>(client, 1003)->setText("gamma");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        QVERIFY(FindControl(client, 1006)->isEnabled());
        QVERIFY(rig.Search());
        QVERIFY(FindControl(client, 1004)->isEnabled());

        std::vector<std::string> lines = results.Lines();
        QCOMPARE(rig.FileLines(), (std::vector<std::string>{"C:\\sub\\c.txt"}));
        QCOMPARE(lines.front(), std::string("+++  QOB V7.5a Search Report        +++"));
        // The view shows every line with the end of the search, the first one current, and the
        // counters their final values.
        QCOMPARE(client->ResultModel()->rowCount(), int(lines.size()));
        QCOMPARE(FindControl<QAbstractItemView>(client, 1001)->currentIndex().row(), 0);
        const std::pair<int, int32_t> counters[] = {{1036, engine.run.EntriesSeen.load()},
                                                    {1037, engine.run.FilesFound.load()},
                                                    {1040, engine.run.ContentFiles.load()},
                                                    {1041, engine.run.FilesDone.load()}};
        for (const auto& [id, value] : counters)
            QCOMPARE(FindControl<TextFieldUser>(client, id)->Text(), QString::number(value));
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
        // The field shows the text as the search looked for it.
        QCOMPARE(FindControl<QLineEdit>(client, 1003)->text(), QString("GAMMA"));
        // The clipboard dialog's Use buttons were off while the search ran and are on again.
        std::vector<std::string> useSwitches;
        for (const auto& s : rig.windows.Switches())
            if (s.dialogTitle == kClipboardTitle)
                useSwitches.push_back(s.controlText + (s.on ? " on" : " off"));
        QCOMPARE(useSwitches, (std::vector<std::string>{"Use+Quit! off", "Use! off", "Use+Quit! on",
                                                        "Use! on"}));
        QVERIFY(rig.windows.Enabled(kClipboardTitle, "Use!"));
        QCOMPARE(engine.records->clipboardPattern.useEnabled.load(), 1);
        QCOMPARE(rig.BoxTexts(), std::vector<std::string>{});
    }

    // The driver upper-cases a text that is not case-sensitive before it shows it; whatever the
    // window does after the start must not put the typed lower-case text back under it.
    void lowerCaseTextFoundWhenTheDriverPreparesFirst() {
        Rig rig;
        ClientWindow* client = rig.frame.Client();
        rig.window.HoldAtSlotText();
        bool held = false;
        rig.afterStart = [&] { held = rig.window.WaitUntilHeld(); };
        // However the test leaves, the driver goes on.
        const ScopeExit release([&] { rig.window.Release(); });
        FindControl<QLineEdit>(client, 1004)->setText("*.txt");
        FindControl<QLineEdit>(client, 1003)->setText("gamma");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        FindControl<QPushButton>(client, 1006)->click();
        rig.window.Release();
        QVERIFY(held);
        QVERIFY(QTest::qWaitFor([&] { return !client->SearchActive(); }, 20000));
        QCOMPARE(rig.FileLines(), std::vector<std::string>{"C:\\sub\\c.txt"});
        QCOMPARE(rig.BoxTexts(), std::vector<std::string>{});
    }

    void directoryNameSearchFromTheWindow() {
        Rig rig;
        ClientWindow* client = rig.frame.Client();
        FindControl<QCheckBox>(client, 1010)->click();
        FindControl<QLineEdit>(client, 1004)->setText("su*");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        QVERIFY(rig.Search());
        QCOMPARE(rig.FileLines(), std::vector<std::string>{"C:\\sub"});
        QCOMPARE(rig.results.ResultKind(), std::string("Directories"));
        QCOMPARE(FindControl<QLabel>(client, 1033)->text(), QString("Dirs:"));
        // "Dirs only" is still ticked: what it excludes stays off.
        QVERIFY(!FindControl(client, 1003)->isEnabled() && !FindControl(client, 1015)->isEnabled());
        QCOMPARE(rig.BoxTexts(), std::vector<std::string>{});
    }

    // The directory or file being read shows in the first status line, the one that reads
    // "Currently searching at..." between searches; the second stays for the tools' own texts.
    void currentlySearchingShowsInTheFirstStatusLine() {
        Rig rig;
        ClientWindow* client = rig.frame.Client();
        rig.window.SetCurrentlySearching("C:\\sub\\*.*");
        QTRY_COMPARE(FindControl<QLabel>(client, 1029)->text(), QString("C:\\sub\\*.*"));
        QCOMPARE(FindControl<QLabel>(client, 1049)->text(), QString());
    }

    void environmentSearchFromTheWindow() {
        setenv("QOBTESTDIRS", (root + "/sub").c_str(), 1);
        const ScopeExit unset([] { unsetenv("QOBTESTDIRS"); });
        Rig rig;
        ClientWindow* client = rig.frame.Client();
        FindControl<QCheckBox>(client, 1021)->click();
        FindControl<QComboBox>(client, 1020)->setEditText("QOBTESTDIRS");
        FindControl<QLineEdit>(client, 1004)->setText("*.txt");
        QVERIFY(FindControl(client, 1006)->isEnabled()); // no drive needed
        QVERIFY(rig.Search());
        QCOMPARE(rig.FileLines(), std::vector<std::string>{"C:\\sub\\c.txt"});
        QVERIFY(!FindControl(client, 1015)->isEnabled() && !FindControl(client, 1010)->isEnabled());
        QVERIFY(!FindControl(client, 1002)->isEnabled() && !FindControl(client, 1005)->isEnabled());
        QCOMPARE(rig.BoxTexts(), std::vector<std::string>{});
    }

    void stopEndsARunningSearch() {
        // A tree big enough to be still walking when Stop is pressed.
        for (int d = 0; d < 40; ++d)
            for (int f = 0; f < 50; ++f)
                Write("big/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "text\n");
        Rig rig;
        MainWindowEngine& engine = rig.engine;
        ClientWindow* client = rig.frame.Client();
        FindControl<QLineEdit>(client, 1004)->setText("*");
        FindControl<QLineEdit>(client, 1003)->setText("text");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        FindControl<QPushButton>(client, 1006)->click();
        FindControl<QPushButton>(client, 1012)->click();
        QVERIFY(engine.run.Stops.Search);
        QVERIFY(!FindControl(client, 1012)->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return !client->SearchActive(); }, 20000));
        QVERIFY(!engine.run.Running && !rig.threads->Alive());
        QVERIFY(FindControl(client, 1012)->isEnabled() && FindControl(client, 1004)->isEnabled());
        QVERIFY(client->SystemCloseEnabled());
        QCOMPARE(rig.BoxTexts(), std::vector<std::string>{});
    }
};

QTEST_MAIN(SearchEndToEndTest)
#include "search_end_to_end_test.moc"
