// The command table: handlers receive the ids they were registered for, unregistered ids do
// nothing, commands open their dialogs; and the main window dispatches through it.
#include "gui/control_lookup.h"
#include "shell/ui/command_table.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_window_ids.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace qob;

class CommandTableTest : public QObject {
    Q_OBJECT
private slots:
    void handlersReceiveTheirIds() {
        CommandTable table;
        std::vector<int> commands;
        std::vector<std::pair<int, int>> notifications;
        table.AddCommands({4711, 4712}, [&](int id) { commands.push_back(id); });
        table.AddNotification(4713, [&](int id, int code) { notifications.push_back({id, code}); });
        QVERIFY(table.RunCommand(4712));
        QVERIFY(table.RunCommand(4711));
        QVERIFY(table.Notify(4713, ids::kNotifyChange));
        QCOMPARE(commands, (std::vector<int>{4712, 4711}));
        QCOMPARE(notifications, (std::vector<std::pair<int, int>>{{4713, ids::kNotifyChange}}));
        // Nothing registered: nothing happens. A command id is no notification and back.
        QVERIFY(!table.RunCommand(4713));
        QVERIFY(!table.Notify(4711, ids::kNotifyClicked));
        QCOMPARE(commands.size(), size_t(2));
        QCOMPARE(notifications.size(), size_t(1));
        // A later registration takes the id over.
        QVERIFY(table.AddCommand(4711, [&](int) { commands.push_back(-1); }));
        table.RunCommand(4711);
        QCOMPARE(commands.back(), -1);
    }

    void commandsOpenTheirDialogs() {
        CommandTable table;
        int runs = 0, accepted = 0;
        bool answer = false;
        table.AddDialogCommand({515, 1045}, 105, [&] { ++accepted; });
        QCOMPARE(table.DialogOfCommand(1045), 105);
        QVERIFY(table.RunCommand(515)); // the dialog is not there yet: nothing opens
        QCOMPARE(accepted, 0);
        table.AddModalDialog(105, [&] {
            ++runs;
            return answer;
        });
        table.RunCommand(1045);
        QCOMPARE(runs, 1);
        QCOMPARE(accepted, 0); // cancelled
        answer = true;
        table.RunCommand(515);
        QCOMPARE(runs, 2);
        QCOMPARE(accepted, 1);

        // A modeless dialog is made once and brought back.
        int made = 0;
        table.AddDialogCommand({1051}, 121);
        table.AddModelessDialog(121, [&]() -> QWidget* {
            ++made;
            return new QWidget(nullptr, Qt::Window);
        });
        table.RunCommand(1051);
        QWidget* shown = table.ShowModeless(121);
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(made, 1);
        delete shown;
        QVERIFY(!table.OpenDialog(4711));
    }

    // A feature registered after the window receives the window's commands and notifications;
    // what nobody registered does nothing.
    void theWindowDispatchesThroughTheTable() {
        MainWindowEngine engine;
        engine.presentDrives = [] { return std::string("C"); };
        MainFrame frame(engine);
        ClientWindow* client = frame.Client();
        std::vector<int> commands;
        std::vector<std::pair<int, int>> notifications;
        engine.commands.AddCommand(ids::kDirSizeButton, [&](int id) { commands.push_back(id); });
        engine.commands.AddNotification(ids::kResultList, [&](int id, int code) {
            notifications.push_back({id, code});
        });
        QPushButton* dirSize = FindControl<QPushButton>(client, ids::kDirSizeButton);
        dirSize->setEnabled(true);
        dirSize->click();
        client->Control(ids::kResultList, ids::kNotifyEnter);
        QCOMPARE(commands, std::vector<int>{ids::kDirSizeButton});
        QCOMPARE(notifications,
                 (std::vector<std::pair<int, int>>{{ids::kResultList, ids::kNotifyEnter}}));
        // The window's own commands are in the same table.
        QVERIFY(engine.commands.HasCommand(ids::kSearchButton));
        QVERIFY(engine.commands.HasNotification(ids::kDirsOnlyBox));
        QCOMPARE(engine.commands.DialogOfCommand(ids::kMoreStringsButton), ids::kTextStringsDialog);
        client->Command(4711);
        client->Control(4711, ids::kNotifyClicked);
        QCOMPARE(commands.size(), size_t(1));
        QCOMPARE(notifications.size(), size_t(1));
    }
};

QTEST_MAIN(CommandTableTest)
#include "command_table_test.moc"
