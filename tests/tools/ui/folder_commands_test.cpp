// The results folder from the main window: the fill button's thread over the result list, the
// "WPS Folder" box deciding whether a search takes the folder along, and dialog 129 from the
// Config menu.
#include "gui/control_lookup.h"
#include "gui/support/dialog_driver.h"
#include "platform/scoped_seam.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"
#include "tools/folder_objects.h"
#include "tools/support/folder_tree.h"
#include "tools/ui/folder_commands.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace qob;

// Each test drives a freshly built main window by sending it commands and toggling its controls,
// then checks the messages recorded, the links made on disk and the directories handed to the
// opener. init builds the engine first, then the result list, the folder and the frame that work
// on it, and cleanup takes them down with the engine near the end. Filling runs on a thread of its
// own, so the tests poll with QTRY, which keeps the event loop running, and join the thread before
// they read what it left.
class FolderCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::FolderTree> tree;
    RecordingMessageService messages;
    std::unique_ptr<MainWindowEngine> engine;
    std::unique_ptr<ResultList> results;
    std::unique_ptr<WindowFolder> folder;
    std::unique_ptr<MainFrame> frame;
    std::vector<std::string> opened;
    // Taken from the frame in init and not owned here, so it must not be used between cleanup and
    // the next init.
    ClientWindow* client = nullptr;

private slots:
    void init() {
        messages.Clear();
        opened.clear();
        tree = std::make_unique<testing::FolderTree>();
        tree->Dir("desk");
        tree->Write("data/A.TXT", "alpha");
        engine = std::make_unique<MainWindowEngine>();
        // The list is made from the engine's own stop state and the engine then gets a plain
        // pointer to it, so the engine must exist first.
        results = std::make_unique<ResultList>(engine->run.Stops, messages);
        engine->results = results.get();
        engine->messages = &messages;
        engine->presentDrives = [] { return std::string("C"); };
        // This opener only notes the directory, so no desktop window appears and a test can count
        // how often the folder was opened.
        folder = std::make_unique<WindowFolder>(
            [this](const std::string& dir) { opened.push_back(dir); });
        frame = std::make_unique<MainFrame>(*engine);
        client = frame->Client();
        RegisterFolderCommands(engine->commands, *client, *folder, WpsDialogSources{});
        WpsFolderSettings& settings = engine->records->wpsFolderSettings;
        settings.folderPath = testing::FolderTree::Dos("desk");
        // Emptying the old folder means the title stays kReusedFolderTitle, which lets the tests
        // name the folder's path in advance.
        settings.folderBehaviour = kEmptyOldFolder;
        settings.objectBehaviour = kShadowObjects;
        frame->show();
    }
    void cleanup() {
        // A fill still running works with the objects released below, so its thread has to end
        // before the first of them goes.
        folder->Fill().Join();
        frame.reset();
        folder.reset();
        results.reset();
        engine.reset();
        tree.reset();
    }

    void theFillButtonFillsTheFolderOnItsThread() {
        results->AddReportLine("Runtime Start: Date: 01.02.2026 Time:  10:00:00:00 ");
        results->AddResultLine(testing::FolderTree::Dos("data/A.TXT"));
        client->Command(ids::kFolder);
        QTRY_COMPARE(messages.Texts(),
                     std::vector<std::string>{"Search results folder successfully created."});
        // The success message can arrive before the thread has finished, so the counters and the
        // link are read only after the join.
        folder->Fill().Join();
        const WpsFolderSettings& settings = engine->records->wpsFolderSettings;
        QCOMPARE(settings.filling.load(), 0);
        QCOMPARE(settings.stopFilling.load(), 0);
        const std::string in = std::string("desk/") + kReusedFolderTitle;
        QVERIFY(tree->IsLink(in + "/A.TXT"));
        // The whole vector is compared, so a second opening of the same folder would fail here
        // too.
        QCOMPARE(opened, std::vector<std::string>{tree->Path(in)});
        // The buttons are back once the thread has told the window.
        QTRY_VERIFY(FindControl<QPushButton>(client, ids::kFolder)->isEnabled());
        QVERIFY(FindControl(client, ids::kStopButton)->isEnabled());
        QVERIFY(!FindControl(client, ids::kSearchButton)->isEnabled()); // no drive chosen

        // After Cancel in the dialog there is no folder to fill.
        engine->records->wpsFolderSettings.folderPath.clear();
        // Without this the earlier success text would still be in the list and the comparison
        // below could not match.
        messages.Clear();
        client->Command(ids::kFolder);
        QTRY_COMPARE(messages.Texts(),
                     std::vector<std::string>{"I can't open the search results folder."});
    }

    void theBoxDecidesWhetherASearchTakesTheFolder() {
        SearchSinks sinks;
        folder->AttachTo(sinks, *client);
        // AttachTo looks at the box when it is called: with the box off it leaves both lists of
        // the sinks empty.
        QVERIFY(sinks.reported.empty() && sinks.stages.empty());
        // The fill button and the box share the id kFolder, so the widget type given to
        // FindControl decides which one is found.
        FindControl<QCheckBox>(client, ids::kFolder)->click();
        QVERIFY(client->desktopFolder);
        folder->AttachTo(sinks, *client);
        // The first call added nothing to these same sinks, so the single entry in each list comes
        // from the second call.
        QCOMPARE(sinks.reported.size(), size_t{1});
        QCOMPARE(sinks.stages.size(), size_t{1});
    }

    // A directory tool's run reaches the same folder from its own thread, on while the box is.
    void aToolRunUsesTheWindowsFolder() {
        ToolFolder& tools = folder->ForTools();
        auto onTheToolsThread = [&](bool& on) {
            std::atomic<bool> done = false;
            std::thread run([&] {
                on = tools.SwitchedOn();
                if (on && tools.Prepare()) {
                    tools.AddObject(testing::FolderTree::Dos("data"));
                    tools.Finish();
                }
                // Set last, so once the window's thread sees it, the value of on and the work in
                // the folder are complete.
                done = true;
            });
            // A failed QTRY_VERIFY returns from the lambda at once, and destroying a std::thread
            // that was not joined ends the program. The guard joins on that way out as well.
            struct Joined {
                std::thread& thread;
                ~Joined() { thread.join(); }
            } joined{run};
            // The tool waits for the window's thread, which answers while it waits here.
            QTRY_VERIFY(done);
        };
        // Starts as true so that the check for false proves the thread really wrote its answer.
        bool on = true;
        onTheToolsThread(on);
        QVERIFY(!on);
        FindControl<QCheckBox>(client, ids::kFolder)->click();
        onTheToolsThread(on);
        QVERIFY(on);
        const std::string in = std::string("desk/") + kReusedFolderTitle;
        QVERIFY(tree->IsLink(in + "/data"));
        // One entry after two runs: the run with the box off opened nothing.
        QCOMPARE(opened, std::vector<std::string>{tree->Path(in)});
    }

    // Without xdg-open (a machine without a desktop) the folder is made and filled all the same.
    void aMissingXdgOpenLeavesTheFolderUsable() {
        const char* old = std::getenv("PATH");
        // Copied because setenv may invalidate the pointer getenv returned. The flag had keeps an
        // unset PATH apart from an empty one.
        const std::string previous = old ? old : "";
        // A failed QVERIFY leaves the method early, and the tests that follow still need the old
        // PATH.
        const ScopeExit restore([previous, had = old != nullptr] {
            if (had)
                setenv("PATH", previous.c_str(), 1);
            else
                unsetenv("PATH");
        });
        tree->Dir("empty-bin");
        setenv("PATH", tree->Path("empty-bin").c_str(), 1);
        ResultsFolder desktop(DesktopOpener());
        QVERIFY(
            desktop.Prepare({testing::FolderTree::Dos("desk"), kCreateNewFolder, kShadowObjects},
                            "Runtime Start: Date: 01.02.2026 Time:  10:00:00:00 "));
        desktop.Add(testing::FolderTree::Dos("data/A.TXT"));
        desktop.Finish();
        QCOMPARE(desktop.ObjectsMade(), std::uint64_t{1});
        // HostPath is absolute while the tree takes paths below its root. With the root "/tmp/x"
        // of 6 characters, substr(7) drops "/tmp/x/" and leaves the part from "desk" on.
        QVERIFY(tree->IsLink(desktop.HostPath().substr(tree->Root().size() + 1) + "/A.TXT"));
    }

    void theConfigMenuOpensDialog129() {
        QCOMPARE(engine->commands.DialogOfCommand(ids::kWpsConfigCommand), ids::kWpsDialog);
        bool seen = false;
        // Set up before the command, because the dialog has already been answered and closed when
        // Command returns.
        test::WhenOpen<WpsFolderDialog> cancel([&seen](WpsFolderDialog* dialog) {
            seen = true;
            FindControl<QPushButton>(dialog, WpsFolderDialog::kCancel)->click();
        });
        client->Command(ids::kWpsConfigCommand);
        QVERIFY(seen);
        // Cancel clears the path that init had set, the state in which the fill button reports
        // that it can't open the folder.
        QVERIFY(engine->records->wpsFolderSettings.folderPath.empty());
    }
};

QTEST_MAIN(FolderCommandsTest)
#include "folder_commands_test.moc"
