// The main window driven through its real widgets: layout, accelerators, search start and stop,
// the check boxes of the search inputs, the state operations and the close handling.
#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "gui/control_placement.h"
#include "gui/main_thread_call.h"
#include "gui/pm_colours.h"
#include "gui/qt_message_service.h"
#include "platform/scoped_seam.h"
#include "shell/startup.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_window_layout.h"
#include "shell/ui/text_field_user.h"
#include "tools/ui/print_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <thread>

using namespace qob;

namespace {

// The window's boxes, collected and answered: OK boxes with OK, questions as told.
class AnsweringMessages : public MessageService {
public:
    // Kept in the order in which they were shown; tests read them by index or take the last one.
    std::vector<MessageBox> boxes;
    // No by default, so a question that a test did not expect is declined.
    MessageButton answer = MessageButton::No;

    MessageButton Show(const MessageBox& box) override {
        boxes.push_back(box);
        return box.buttons == MessageButtons::Ok ? MessageButton::Ok : answer;
    }
    // Passed on so that RecordedBeeps() counts it. Without qob:: the name would find this method
    // again and the call would never end.
    void Beep(int frequencyHz, int durationMs) override {
        qob::Beep(static_cast<unsigned>(frequencyHz), static_cast<unsigned>(durationMs));
    }
};

} // namespace

// Each test gets a new engine and frame from init(), with a message service that answers by itself
// and a startSearch that only counts. Widgets are operated as a user would, or commands are sent
// to the client window, and then both the widgets and the engine's data are checked, since the two
// have to agree. A started search has no thread behind it, so it goes on until the test reports
// its end.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowEngine> engine;
    // Declared after the engine it was built on, so that it would also be destroyed first.
    std::unique_ptr<MainFrame> frame;
    ClientWindow* client = nullptr;
    // Counts calls of the startSearch set in init(); a test that installs its own callback does
    // not move it.
    int starts = 0;
    AnsweringMessages messages;
    // Short names for the members of messages. They have to be declared after it, because members
    // are initialised in order of declaration.
    std::vector<MessageBox>& boxes = messages.boxes;
    MessageButton& answer = messages.answer;

    // Looks in the fixture's own window only; tests that build a second frame call FindControl
    // themselves. The type also picks between controls that share an id, such as the push button
    // and the check box 1060.
    template <class T = QWidget> T* Ctl(int id) { return FindControl<T>(client, id); }
    bool Enabled(int id) { return Ctl(id)->isEnabled(); }

    // Supplies the two things an ordinary search needs. With the drives "ABCD" item 2 is C. Going
    // through the widgets lets the window pass the values on to the engine and enable the Search
    // button.
    void TypePatternAndPickDrive() {
        Ctl<QLineEdit>(1004)->setText("*.TXT");
        Ctl<QListWidget>(1002)->item(2)->setSelected(true);
    }

private slots:
    void init() {
        // Shell() is shared by all tests and outlives them; a count left over would make the next
        // exit check refuse.
        Shell().spoolThreadCount = 0;
        starts = 0;
        boxes.clear();
        answer = MessageButton::No;
        engine = std::make_unique<MainWindowEngine>();
        engine->messages = &messages;
        // Four letters make four list entries: index 0 is A, 2 is C and 3 is D. Later index checks
        // rely on this.
        engine->presentDrives = [] { return std::string("ABCD"); };
        // Returning 0 reports a successful start. No thread is made, so a test that wants the
        // search to finish calls SearchThreadEnded() itself.
        engine->startSearch = [this](bool) {
            ++starts;
            return 0;
        }; // stays running
        frame = std::make_unique<MainFrame>(*engine);
        client = frame->Client();
        frame->resize(800, 480);
        frame->show();
        frame->activateWindow();
        // Qt delivers shortcuts only to the active window, so the key tests would fail without
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        // Done last, so that beeps made while the window was created are not counted.
        ResetRecordedBeeps();
    }

    void cleanup() {
        // Many tests leave a search marked as running. As no thread will end it, the mark is
        // removed before the frame goes.
        engine->run.Running = false;
        frame.reset();
        engine.reset();
    }

    void everyControlSitsAtItsPlaceFromTheBottom() {
        const ControlSpec* search = FindControlSpec(1006, ControlKind::PushButton);
        QVERIFY(search);
        // The units are given by hand here, so this check of the conversion does not depend on the
        // units the window works with.
        QCOMPARE(DialogToPixels({8, 16}, search->x, search->y, search->cx, search->cy),
                 (BottomUpRect{648, 340, 44, 38}));
        const DialogUnits units = client->Units();
        for (const ControlSpec& entry : MainWindowControls()) {
            if (entry.kind == ControlKind::ComboBox) continue; // only the field part is shown
            bool found = false;
            // An id can belong to more than one control, so it is enough that one of them sits at
            // the wanted place.
            for (QWidget* w : FindControls(client, entry.id)) {
                // The layout measures from the bottom edge and Qt from the top, so the client's
                // height is needed to turn one into the other.
                QRect want = ToTopDown(DialogToPixels(units, entry.x, entry.y, entry.cx, entry.cy),
                                       client->height());
                found = found || w->geometry() == want;
            }
            QVERIFY2(found, qPrintable(QString("control %1").arg(entry.id)));
        }
        QCOMPARE(FindControls(client, 1025).size(), 2);
        QVERIFY(FindControl<QPushButton>(client, 1060) && FindControl<QCheckBox>(client, 1060));
    }

    void menuCarriesIdsTextsAndMnemonics() {
        QCOMPARE(client->MenuItem(501)->text(), QString("Exit\tAlt+F3"));
        QCOMPARE(client->MenuItem(514)->text(), QString("Date &Size"));
        QCOMPARE(client->MenuItem(516)->text(), QString("Text strings  2-5"));
        QCOMPARE(client->Submenu(517)->title(), QString("Extended search"));
        // Commands of the dialogs and tools go to whoever provides them.
        std::vector<int> commands;
        // These handlers are added after the frame exists, so a command has to be looked up when
        // it is given and not when the menu is built.
        for (int id : {513, 1057, 1058})
            engine->commands.AddCommand(id, [&](int command) { commands.push_back(command); });
        client->MenuItem(513)->trigger();
        QTest::keyClick(frame.get(), Qt::Key_I, Qt::AltModifier);
        QTest::keyClick(frame.get(), Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(commands, (std::vector<int>{513, 1057, 1058}));
    }

    void twoQuickAltSStartOneSearchAndBeepOnce() {
        TypePatternAndPickDrive();
        QVERIFY(Enabled(1006));
        // The first press starts the search; the second finds it running and must neither start
        // another nor beep.
        QTest::keyClick(frame.get(), Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(frame.get(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(starts, 1);
        QCOMPARE(RecordedBeeps().count, 1);
        QCOMPARE(RecordedBeeps().lastHertz, 440u);
        QVERIFY(engine->run.Running);
        QVERIFY(!Enabled(1004) && !Enabled(1002));
        QVERIFY(!client->MenuItem(514)->isEnabled());
        // Alt+S (upper case) is the stop command, a different key.
        QTest::keyClick(frame.get(), Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
        // Only the request is set: the search itself is over when its thread reports the end. The
        // Stop button goes off so that it is not asked twice.
        QVERIFY(engine->run.Stops.Search);
        QVERIFY(!Enabled(1012));
        QCOMPARE(starts, 1);
    }

    void searchRefusedWithoutPatternAndDrive() {
        // The button is normally off without a pattern and a drive. The command is sent directly
        // to reach the checks made at the start itself, which report both gaps, the pattern first,
        // instead of ending at the first one.
        Ctl<QPushButton>(1006)->setEnabled(true);
        client->Command(1006);
        QCOMPARE(starts, 0);
        QCOMPARE(boxes.size(), size_t(2));
        QCOMPARE(boxes[0].text, std::string("No DOS search pattern has been specified!"));
        QCOMPARE(boxes[1].text, std::string("Select a drive to search!"));
    }

    void startFailureLeavesTheWindowUsable() {
        // Any value but 0 is a failed start, and the number appears in the message. The callback
        // is replaced after creation, so it is read at each start.
        engine->startSearch = [](bool) { return 8; };
        TypePatternAndPickDrive();
        client->Command(1006);
        QVERIFY(!engine->run.Running);
        QCOMPARE(boxes.back().text,
                 std::string("Can't start thread Drives_Select_Proc. Returncode is 8"));
        // A failed start has to undo what starting switched off, or the user would be left with a
        // window that can neither search nor close.
        QVERIFY(Enabled(1004) && client->MenuItem(514)->isEnabled() &&
                client->SystemCloseEnabled());
    }

    void stopWhileIdleResetsTheFields() {
        TypePatternAndPickDrive();
        Ctl<QLineEdit>(1003)->setText("abc");
        Ctl<QLineEdit>(1044)->setText("xyz");
        Ctl<QComboBox>(1005)->setEditText("DIR");
        // The same command that stops a running search clears the inputs when none is running.
        client->Command(1012);
        for (int id : {1004, 1003, 1044})
            QVERIFY(Ctl<QLineEdit>(id)->text().isEmpty());
        QVERIFY(Ctl<QComboBox>(1005)->currentText().isEmpty());
        QVERIFY(Ctl<QListWidget>(1002)->selectedItems().isEmpty());
        // The engine's drive selection is cleared together with the list's, as the next search
        // reads the engine's.
        QCOMPARE(engine->inputs.Drives.SelectedCount(), 0);
        QVERIFY(!Enabled(1006));
        QVERIFY(Enabled(1004) && Enabled(1002) && Enabled(1024));
        QVERIFY(!Enabled(1057) && !Enabled(1058)); // the tools wait for a search to end
        QVERIFY(!Enabled(1020)); // the environment field follows the Environment box
    }

    void stopWhileIdleKeepsTheEnvironmentRules() {
        Ctl<QCheckBox>(1021)->click();
        Ctl<QComboBox>(1020)->setEditText("PATH");
        // The reset empties the name field but leaves the Environment box ticked, so the field
        // stays on and the drive, path and Dirs only inputs stay off.
        client->Command(1012);
        QVERIFY(Ctl<QComboBox>(1020)->currentText().isEmpty());
        QVERIFY(Enabled(1020) && !Enabled(1002) && !Enabled(1005) && !Enabled(1010));
    }

    void allDrivesSelectsFromTheThirdEntry() {
        Ctl<QCheckBox>(1032)->click();
        // Of A, B, C and D the first two are left out, which gives entries 2 and 3 and a count of
        // 2.
        QCOMPARE(engine->inputs.Drives.SelectedCount(), 2);
        QVERIFY(engine->inputs.Drives.IsSelected(2) && engine->inputs.Drives.IsSelected(3));
        QVERIFY(Enabled(1006));
        Ctl<QCheckBox>(1032)->click();
        QCOMPARE(engine->inputs.Drives.SelectedCount(), 0);
        QVERIFY(!Enabled(1006));
    }

    void allDrivesSelectsCWhenTheListBeginsWithIt() {
        MainWindowEngine other;
        other.messages = &messages;
        // Here entry 0 is already C, so nothing is skipped and all three entries are selected.
        other.presentDrives = [] { return std::string("CDE"); };
        MainFrame otherFrame(other);
        FindControl<QCheckBox>(otherFrame.Client(), 1032)->click();
        QCOMPARE(other.inputs.Drives.SelectedCount(), 3);
        QVERIFY(other.inputs.Drives.IsSelected(0));
        QVERIFY(FindControl(otherFrame.Client(), 1006)->isEnabled());
    }

    // While a search runs nothing on the window may change what it reads.
    void stringOptionsStayOffWhileASearchRuns() {
        TypePatternAndPickDrive();
        Ctl<QLineEdit>(1003)->setText("ab");
        Ctl<QLineEdit>(1044)->setText("cd");
        client->Command(1006);
        QVERIFY(client->SearchActive());
        for (int id : {1013, 1009, 1048, 1008, 1031, 1030, 1003, 1044, 1046, 1047})
            QVERIFY2(!Enabled(id), qPrintable(QString("control %1").arg(id)));
        QVERIFY(!client->MenuItem(516)->isEnabled());
        // Even a notification the program sends itself leaves the fields and the slot alone.
        Ctl<QCheckBox>(1048)->setChecked(true);
        // setChecked() emits no clicked(), so the notification is sent by hand. The box is ticked
        // by now, and still the handler must not rewrite "ab" or set Hex while the search may be
        // reading the slot.
        client->Control(1048, ids::kNotifyClicked);
        Ctl<QCheckBox>(1013)->setChecked(true);
        client->Control(1013, ids::kNotifyClicked);
        QCOMPARE(Ctl<QLineEdit>(1003)->text(), QString("ab"));
        QCOMPARE(Ctl<QLineEdit>(1044)->text(), QString("cd"));
        QVERIFY(!engine->text.Slots[0].Hex && !engine->text.Slots[0].Case);
        QCOMPARE(engine->text.Slots[0].Text, std::string("ab"));
        QVERIFY(!Enabled(1044) && !Enabled(1013));
    }

    // After a search the enabling agrees with the boxes that are still ticked.
    void enablingAfterASearchFollowsTheBoxes_data() {
        QTest::addColumn<int>("box"); // 0: none
        // Ids expected to be disabled after the search; the column "on" holds those expected to be
        // enabled.
        QTest::addColumn<QList<int>>("off");
        QTest::addColumn<QList<int>>("on");
        // Directories have no contents to search, so the text and replace fields stay off while
        // pattern, drives and path come back.
        QTest::newRow("Dirs only") << 1010 << QList<int>{1015, 1014, 1003, 1044, 1046, 1047}
                                   << QList<int>{1004, 1002, 1005, 1010, 1024};
        // Here the drives and the path stay off, but the texts are searched and so come back.
        QTest::newRow("Environment") << 1021 << QList<int>{1002, 1005, 1015, 1010}
                                     << QList<int>{1004, 1003, 1044, 1014, 1020, 1046};
        QTest::newRow("neither") << 0 << QList<int>{1020}
                                 << QList<int>{1002, 1005, 1015, 1014, 1003, 1044,
                                               1046, 1047, 1010, 1013, 1009};
    }
    void enablingAfterASearchFollowsTheBoxes() {
        QFETCH(int, box);
        QFETCH(QList<int>, off);
        QFETCH(QList<int>, on);
        Ctl<QLineEdit>(1004)->setText("*.TXT");
        // An environment search needs no drive, and ticking its box would switch the list off in
        // any case.
        if (box != 1021) Ctl<QListWidget>(1002)->item(2)->setSelected(true);
        if (box) Ctl<QCheckBox>(box)->click();
        // With Dirs only ticked the text fields are disabled, so only the other rows fill them.
        if (box != 1010) {
            Ctl<QLineEdit>(1003)->setText("abc");
            Ctl<QLineEdit>(1044)->setText("x");
        }
        client->Command(1006);
        QCOMPARE(starts, 1);
        // Plays the part of the search thread reporting its end. The window may deal with it in a
        // later event, hence the waiting check in the next line.
        client->SearchThreadEnded();
        QTRY_VERIFY(!client->SearchActive());
        QVERIFY(!engine->run.Running && client->SystemCloseEnabled());
        for (int id : off)
            QVERIFY2(!Enabled(id), qPrintable(QString("control %1 is on").arg(id)));
        for (int id : on)
            QVERIFY2(Enabled(id), qPrintable(QString("control %1 is off").arg(id)));
    }

    void uncheckingCaseSensitiveUpperCasesTheText() {
        Ctl<QLineEdit>(1003)->setText("abc");
        QVERIFY(Enabled(1013) && Enabled(1044));
        // Ticking the box leaves the text as typed and shuts out the hex box, as the two options
        // exclude each other.
        Ctl<QCheckBox>(1013)->click();
        QVERIFY(engine->text.Slots[0].Case);
        QVERIFY(!Enabled(1048));
        // Without case the text is turned to upper case, "abc" into "ABC", and the hex box is
        // available again.
        Ctl<QCheckBox>(1013)->click();
        QCOMPARE(Ctl<QLineEdit>(1003)->text(), QString("ABC"));
        QVERIFY(Enabled(1048));
        // The slot's options depend on its text: once that is empty there is nothing for them to
        // act on.
        Ctl<QLineEdit>(1003)->clear();
        QVERIFY(!Enabled(1013) && !Enabled(1044));
    }

    void hexBoxRewritesTheTexts() {
        Ctl<QLineEdit>(1003)->setText("AB");
        Ctl<QLineEdit>(1044)->setText("C");
        // Each character becomes two hex digits: A is 41 and B is 42, so "AB" reads 4142. The
        // replacement "C" is converted along with it and becomes 43.
        Ctl<QCheckBox>(1048)->click();
        QCOMPARE(Ctl<QLineEdit>(1003)->text(), QString("4142"));
        QCOMPARE(Ctl<QLineEdit>(1044)->text(), QString("43"));
        QVERIFY(engine->text.Slots[0].Hex && engine->text.Slots[0].InUse);
        QVERIFY(!Enabled(1013) && !Enabled(1031));
        // Unticking has to bring back exactly the characters that were there, in both fields.
        Ctl<QCheckBox>(1048)->click();
        QCOMPARE(Ctl<QLineEdit>(1003)->text(), QString("AB"));
        QCOMPARE(Ctl<QLineEdit>(1044)->text(), QString("C"));
        QVERIFY(Enabled(1013) && Enabled(1031));
    }

    void dirsOnlyEmptiesTheTextsAndTheExtendedMenu() {
        Ctl<QLineEdit>(1003)->setText("abc");
        Ctl<QLineEdit>(1044)->setText("x");
        Ctl<QCheckBox>(1010)->click();
        QVERIFY(Ctl<QLineEdit>(1003)->text().isEmpty() && Ctl<QLineEdit>(1044)->text().isEmpty());
        // A submenu is enabled through the action that opens it, so that one is checked and not
        // its entries.
        QVERIFY(!client->Submenu(517)->menuAction()->isEnabled());
        QVERIFY(!Enabled(1003) && !Enabled(1046) && !Enabled(1015));
        Ctl<QCheckBox>(1010)->click();
        QVERIFY(client->Submenu(517)->menuAction()->isEnabled() && Enabled(1003));
    }

    void environmentToggle() {
        // Set on a finished window: the names are asked for when the box is ticked, which puts two
        // entries into the field.
        engine->configSettingNames = [] { return std::vector<std::string>{"PATH", "HELP"}; };
        Ctl<QCheckBox>(1021)->click();
        QVERIFY(!Enabled(1002) && !Enabled(1005) && !Enabled(1010) && !Enabled(1015));
        // Search is possible here with neither a pattern nor a drive. Box 1015 is ticked by the
        // program and locked, and unticking Environment takes the setting back, as NoSubdirs shows
        // below.
        QVERIFY(Enabled(1006) && Enabled(1020) && Ctl<QCheckBox>(1015)->isChecked());
        QCOMPARE(Ctl<QComboBox>(1020)->count(), 2);
        // The general enabling must not switch on what the Environment box holds off.
        client->EnableSearchControls(true);
        QVERIFY(!Enabled(1015) && !Enabled(1010));
        Ctl<QCheckBox>(1021)->click();
        QVERIFY(Enabled(1002) && !Enabled(1020) && !Enabled(1006) && !engine->inputs.NoSubdirs);
    }

    void excludeFollowsThePattern() {
        Ctl<QLineEdit>(1004)->setText("*.C");
        QVERIFY(Enabled(1014));
        Ctl<QCheckBox>(1014)->click();
        QVERIFY(engine->inputs.Exclude);
        // Emptying the pattern has to untick the box and clear the engine's flag as well.
        // Disabling the box alone would leave an exclusion in force that the user can no longer
        // change.
        Ctl<QLineEdit>(1004)->clear();
        QVERIFY(!Enabled(1014) && !Ctl<QCheckBox>(1014)->isChecked() && !engine->inputs.Exclude);
    }

    void countersAndTheirMarks() {
        Ctl<QLineEdit>(1003)->setText("abc");
        // With a text to look for, the status reset shows the counters 1039 and 1040.
        client->ResetStatus();
        QVERIFY(Ctl(1040)->isVisibleTo(client) && Ctl(1039)->isVisibleTo(client));
        // Enlarging the list hides the inputs but keeps the Search button. Of the two controls
        // with the id 1060 the check box goes and the push button stays, which is why each is
        // looked up by its type.
        Ctl<QCheckBox>(1061)->click();
        QVERIFY(!Ctl(1004)->isVisibleTo(client) && Ctl(1006)->isVisibleTo(client));
        QVERIFY(!FindControl<QCheckBox>(client, 1060)->isVisibleTo(client));
        QVERIFY(FindControl<QPushButton>(client, 1060)->isVisibleTo(client));
        client->ResetStatus();
        QVERIFY(!Ctl(1040)->isVisibleTo(client)); // hidden with the big list, content search or not
        Ctl<QCheckBox>(1061)->click();
        QVERIFY(Ctl(1004)->isVisibleTo(client));
        // The list must return to its exact normal place, which is given here in dialog units and
        // converted as the layout is.
        QCOMPARE(PlacedRect(Ctl(1001)), DialogToPixels(client->Units(), 60, 4, 260, 114));

        // Marking sets the two counters to different colours and shows 0; unmarking must turn all
        // four fields black again.
        client->MarkCountersActive(true);
        QCOMPARE(Ctl<TextFieldUser>(1036)->ControlData().foreground, int(kClrDarkRed));
        QCOMPARE(Ctl<TextFieldUser>(1037)->ControlData().foreground, int(kClrDarkGreen));
        QCOMPARE(Ctl<TextFieldUser>(1037)->Text(), QString("0"));
        client->MarkCountersActive(false);
        for (int id : {1036, 1037, 1040, 1041})
            QCOMPARE(Ctl<TextFieldUser>(id)->ControlData().foreground, int(kClrBlack));
    }

    void duplicateAndExtremesExcludeEachOther() {
        // Set in the records directly, as an accepted dialog would leave it, so the marks have to
        // be brought up to date by hand.
        engine->records->duplicateSearchState.enabled = 1;
        client->UpdateCriteriaMarks();
        client->EnableSearchMenus(false);
        // Switching everything back on must respect the exclusion: while 532 is ticked, 534 stays
        // off.
        client->EnableSearchMenus(true);
        QVERIFY(client->MenuItem(532)->isChecked() && client->MenuItem(532)->isEnabled());
        QVERIFY(!client->MenuItem(534)->isEnabled());
        client->SetDuplicateMode(true);
        QVERIFY(!Enabled(1003) && !Enabled(1010));
    }

    void endOfSearchFromAWorkerThread() {
        TypePatternAndPickDrive();
        client->Command(1006);
        QVERIFY(engine->run.Running && !client->SystemCloseEnabled());
        // Qt widgets may be used only on the main thread, so each of these calls has to hand its
        // work over to it. They come in the order in which a search ends, with the thread's own
        // end last.
        std::thread worker([this] {
            client->MarkCountersActive(true);
            client->ResetStatus();
            client->EndOfSearch();
            client->SearchThreadEnded();
        });
        // The event loop has to run before the join. If the main thread joined first and one of
        // the calls waited for it, neither could go on.
        QTRY_VERIFY(!engine->run.Running && !client->SearchActive());
        worker.join();
        QVERIFY(Enabled(1004) && Enabled(1006) && Enabled(1012) && client->SystemCloseEnabled());
        QVERIFY(client->MenuItem(514)->isEnabled());
    }

    void closeIsImpossibleDuringASearch() {
        TypePatternAndPickDrive();
        client->Command(1006);
        // close() returns false when the window declines. Here it does so silently, without the
        // question that Alt+F3 asks.
        QVERIFY(!frame->close());
        QVERIFY(frame->isVisible());
        QVERIFY(boxes.empty());
        // Alt+F3 still asks; answered No the program goes on.
        QTest::keyClick(frame.get(), Qt::Key_F3, Qt::AltModifier);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, std::string("Are you sure you wish to exit QOB V7.5a?"));
        QCOMPARE(boxes[0].caption, std::string("Exit"));
        QVERIFY(boxes[0].icon == MessageIcon::Critical);
        QVERIFY(frame->isVisible() && !Shell().exitRequested);
    }

    void exitCheckRefusals_data() {
        QTest::addColumn<int>("spooling");
        QTest::addColumn<bool>("filling");
        QTest::addColumn<QString>("text");
        QTest::newRow("one spooler") << 1 << false
                                     << "You have 1 thread open which spools the search results. "
                                        "Run QOB V7.5a until the spooling is done.";
        // Filling is on as well, but the message speaks of the spoolers: they are checked first.
        // The wording changes with the count, from "1 thread open which spools" to "3 threads open
        // which spool".
        QTest::newRow("three spoolers") << 3 << true
                                        << "You have 3 threads open which spool the search "
                                           "results. Run QOB V7.5a until the spooling is done.";
        // Without spoolers the check gets as far as the folder and refuses because of it.
        QTest::newRow("folder filling")
            << 0 << true << QString::fromLatin1(kFolderFillingRefusal.data());
    }
    void exitCheckRefusals() {
        QFETCH(int, spooling);
        QFETCH(bool, filling);
        QFETCH(QString, text);
        Shell().spoolThreadCount = spooling;
        engine->records->wpsFolderSettings.filling = filling;
        Ctl<QLineEdit>(1004)->setText("*.TXT");
        // A refusal returns false after one box and one low beep of 50 Hz.
        QVERIFY(!client->ExitCheck());
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(QString::fromStdString(boxes[0].text), text);
        QCOMPARE(RecordedBeeps().lastHertz, 50u);
        QVERIFY(Shell().exitRequested);
        // Nothing was released: the window works on.
        QCOMPARE(Ctl<QListWidget>(1002)->count(), 4);
        QVERIFY(!engine->run.Stops.Search);
        Shell().spoolThreadCount = 0;
        engine->records->wpsFolderSettings.filling = 0;
    }

    void modelessDialogsAreMadeOnce() {
        int made = 0;
        // The factory runs only when no window for this id exists; made counts how often that
        // happens.
        engine->commands.AddModelessDialog(121, [&]() -> QWidget* {
            ++made;
            auto* w = new QWidget(nullptr, Qt::Window);
            w->setWindowTitle("121");
            // Closing destroys the window, so the command registry must not hold on to the old
            // pointer.
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
        QWidget* first = client->ShowModeless(121);
        QVERIFY(first && first->isVisible());
        first->showMinimized();
        // A second command returns the same window and also brings it back from its minimised
        // state.
        QCOMPARE(client->ShowModeless(121), first);
        QCOMPARE(made, 1);
        QVERIFY(!first->isMinimized());
        first->close(); // gone: the next command makes a new one
        // Qt deletes a closed window in a later event, so the call is repeated until the factory
        // has run a second time.
        QTRY_VERIFY(client->ShowModeless(121) != nullptr && made == 2);
        // The window has no parent to delete it. The call returns the one that is already there,
        // so nothing new is made.
        delete client->ShowModeless(121);
    }

    void printingTheResultList() {
        ResultList results(engine->run.Stops, messages);
        engine->results = &results;
        PrintCommandServices printing;
        // The start fails on purpose, so no print thread comes into being, and 12 can be found
        // again in the message.
        printing.startList = [](PrintSettings&, const ResultList&, PrintThreads&,
                                const OutputPrintServices&) { return 12; };
        RegisterPrintCommands(engine->commands, *client, printing);
        std::vector<int> dialogs;
        // Both dialogs are replaced by functions that note their id and return true, which counts
        // as accepted.
        for (int id : {105, 125})
            engine->commands.AddModalDialog(id, [&dialogs, id] {
                dialogs.push_back(id);
                return true;
            });
        client->Command(1053);
        QCOMPARE(dialogs, std::vector<int>{125});
        // An accepted criteria dialog updates the menu's check marks.
        engine->patterns.UsePatterns = 1;
        FindControl<QPushButton>(client, 1045)->click();
        QCOMPARE(dialogs.back(), 105);
        QVERIFY(client->MenuItem(515)->isChecked());
        QVERIFY(Enabled(1014)); // patterns 2-5 in use: Exclude is possible without a pattern
        const PrintSettings& print = engine->records->printSettings;
        QCOMPARE(print.documentName, std::string("QOB V7.5a search results"));
        // The heading ends with the current date, so only its fixed beginning is compared.
        QVERIFY(print.heading.rfind("QOB V7.5a Output Print Date: ", 0) == 0);
        QCOMPARE(boxes.back().text,
                 std::string("Can't start thread Print_Output_Lbox_Proc. Returncode is 12"));
        // results is a local of this test and is gone before cleanup() destroys the frame, so the
        // engine must not keep its address.
        engine->results = nullptr;
    }

    void folderFillingThatCannotStart() {
        // Returns 8 only if the filling flag is already set, so the 8 in the message proves that
        // the flag goes up before the start. After the failure it has to be 0 again, or later
        // fills and the exit would be refused.
        engine->startFolderFilling = [this] {
            return engine->records->wpsFolderSettings.filling ? 8 : 0;
        };
        FindControl<QPushButton>(client, 1060)->click();
        QCOMPARE(boxes.back().text,
                 std::string("Can't start thread FillWpsFolder_Proc. Returnncode is 8"));
        QCOMPARE(engine->records->wpsFolderSettings.filling.load(), 0);
    }

    // A second press while a fill goes on (its button goes off only when the fill's own call
    // arrives) starts nothing and keeps a Stop pressed meanwhile.
    void aFillPressWhileFillingKeepsTheStop() {
        int starts = 0;
        // The comma counts the call and then returns 0, a successful start. This starts is a local
        // that hides the fixture's counter.
        engine->startFolderFilling = [&starts] { return ++starts, 0; };
        WpsFolderSettings& folder = engine->records->wpsFolderSettings;
        folder.filling = 1;
        folder.stopFilling = 1;
        // A failing QCOMPARE returns from the test at once; this clears the flags on that path
        // too, before cleanup() takes the frame down.
        const ScopeExit reset([&folder] {
            folder.filling = 0;
            folder.stopFilling = 0;
        });
        auto* fill = FindControl<QPushButton>(client, 1060);
        QVERIFY(fill->isEnabled());
        fill->click();
        QCOMPARE(starts, 0);
        QCOMPARE(folder.stopFilling.load(), 1);
    }

    void restoredFieldsTakeEffect() {
        MainWindowEngine restored;
        restored.presentDrives = [] { return std::string("ABCD"); };
        // Restoring happens while a frame is created, so the test needs its own engine and frame;
        // the fixture's are already made.
        restored.restoreSearchFields = [](MainWindowEngine& e, int32_t& icons, int32_t& folder) {
            e.inputs.Pattern = "*.CPP";
            e.inputs.Drives.SetSelected(2, true);
            e.text.Slots[0].Text = "find";
            // Only the two texts are set. That the slot is in use and replaces has to be worked
            // out from them by the window, as the checks below show.
            e.text.Slots[0].ReplaceText = "replace";
            icons = 1;
            folder = 0;
        };
        MainFrame other(restored);
        ClientWindow* c = other.Client();
        QCOMPARE(FindControl<QLineEdit>(c, 1004)->text(), QString("*.CPP"));
        QCOMPARE(FindControl<QLineEdit>(c, 1044)->text(), QString("replace"));
        QVERIFY(restored.text.Slots[0].InUse && restored.text.Slots[0].ReplaceOn);
        QVERIFY(FindControl<QListWidget>(c, 1002)->item(2)->isSelected());
        QVERIFY(FindControl(c, 1006)->isEnabled());
        QVERIFY(FindControl<QCheckBox>(c, 1050)->isChecked() && c->showIcons);
    }

    void pickingAHistoryPathSelectsItsDrive() {
        engine->pathHistory.SetEntries({"D:\\WORK\\SRC", "C:\\TEMP"});
        auto* box = Ctl<QComboBox>(1005);
        QCOMPARE(box->count(), 2);
        // C is selected beforehand, so the pick has to replace the selection and not just add D.
        Ctl<QListWidget>(1002)->item(2)->setSelected(true);
        box->setCurrentIndex(0);
        // Changing the index in code does not emit activated(), which Qt sends only for a user's
        // choice, so it is emitted here.
        emit box->activated(0);
        QTRY_COMPARE(box->currentText(), QString("WORK\\SRC"));
        QCOMPARE(engine->inputs.Drives.SelectedCount(), 1);
        // D:\WORK\SRC belongs to entry 3 of "ABCD"; the field keeps only the part below the drive.
        QVERIFY(engine->inputs.Drives.IsSelected(3));
        QVERIFY(Ctl<QListWidget>(1002)->item(3)->isSelected() &&
                !Ctl<QListWidget>(1002)->item(2)->isSelected());
        QVERIFY(Enabled(1006));
    }

    // The keys act when they are released (the focus moves once the key has been delivered).
    void focusRingSkipsWhatCannotTakeTheFocus() {
        // Asks Qt anew at each call, since the focus moves between the checks.
        auto focused = [] { return QApplication::focusWidget(); };
        QCOMPARE(focused(), Ctl(1024));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTRY_COMPARE(focused(), Ctl(1005));
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QTRY_COMPARE(focused(), Ctl(1024));
        // Backwards from the first entry wraps to the last one.
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QTRY_COMPARE(focused(), Ctl(1061));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTRY_COMPARE(focused(), Ctl(1024));
        // The disabled environment field is passed over.
        Ctl(1021)->setFocus();
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTRY_COMPARE(focused(), Ctl(1050));
        // Enter toggles the focused check box as a click does.
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(Ctl<QCheckBox>(1050)->isChecked() && client->showIcons);
        // The empty result list and the disabled slot options and line actions are passed over.
        Ctl(1032)->setFocus();
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTRY_COMPARE(ControlId(focused()), 1016);
        // Once the search can start, the Search button takes its turn.
        TypePatternAndPickDrive();
        // Called directly and not through a key, so the focus has moved by the time the call
        // returns and no waiting is needed.
        client->FocusPrevious();
        QCOMPARE(focused(), Ctl(1006));
        client->ClickFocused();
        QCOMPARE(starts, 1);
    }

    void enterActsOnlyWhereItWasPressed() {
        // Tab out of the search path field stores it in the history, as confirming it does:
        // without a drive selected that is refused with a message.
        auto* path = Ctl<QComboBox>(1005);
        path->setFocus();
        path->setEditText("WORK");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), Ctl(1004));
        // The refusal comes once, and the focus still moves on to the pattern field.
        QCOMPARE(boxes.size(), size_t(1));
        QVERIFY(boxes[0].text.starts_with("You didn't specify a drive to search on."));
        TypePatternAndPickDrive();
        // Enter in a dialog: the dialog's focus is not in the ring, the main window's stays.
        QDialog dialog(frame.get());
        auto* inDialog = new QPushButton("b", &dialog);
        // Otherwise QDialog would press this button on Enter by itself.
        inDialog->setAutoDefault(false);
        // The Search button is enabled and has the main window's focus, so an Enter wrongly passed
        // on from the dialog would show as a start.
        Ctl(1006)->setFocus();
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        inDialog->setFocus();
        QTest::keyClick(inDialog, Qt::Key_Return);
        // Key actions can be carried out after the key was delivered. Without emptying the event
        // queue the count of 0 would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(starts, 0);
        dialog.close();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        // Pressed on another control (as when Enter closed a message box), released on the
        // Search button: nothing.
        Ctl(1045)->setFocus();
        QTest::keyPress(Ctl(1045), Qt::Key_Return);
        Ctl(1006)->setFocus();
        QTest::keyRelease(Ctl(1006), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(starts, 0);
        // Pressed and released there: one search.
        QTest::keyClick(Ctl(1006), Qt::Key_Return);
        QTRY_COMPARE(starts, 1);
        // One more round of events, to catch a second start that the same key press might have
        // queued.
        QCoreApplication::processEvents();
        QCOMPARE(starts, 1);
    }

    void listActionsAndSearchPathPostedFromAWorker() {
        std::thread worker([&] {
            client->SetListActions(false);
            client->PostSearchPath("D:\\WORK\\SRC");
        });
        // The main thread handles no events while it joins, so both calls must only post their
        // work and return. If either waited for the main thread, the test would hang here.
        worker.join();
        QTRY_VERIFY(!client->listActionsEnabled);
        QTRY_COMPARE(Ctl<QComboBox>(1005)->currentText(), QString("WORK\\SRC"));
        client->SetListActions(true);
        QTRY_VERIFY(client->listActionsEnabled);
        client->PostSearchPath("D:\\"); // the drive alone leaves the field empty
        QTRY_COMPARE(Ctl<QComboBox>(1005)->currentText(), QString());
    }

    void rebootWaitsForAnAcceptedExit() {
        int reboots = 0;
        engine->reboot = [&] { ++reboots; };
        // One open spooler makes the exit check refuse, although the reboot question is answered
        // Yes.
        Shell().spoolThreadCount = 1;
        answer = MessageButton::Yes;
        QTest::keyClick(frame.get(), Qt::Key_R, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(boxes.size(), size_t(2));
        QCOMPARE(boxes[0].text, std::string("Do you really want to reboot your system?"));
        QCOMPARE(boxes[0].defaultButton, MessageButton::No);
        QVERIFY(boxes[1].text.find("1 thread open which spools") != std::string::npos);
        // The wish to reboot outlives the refusal, but nothing is rebooted while the spooler is
        // still at work.
        QVERIFY(frame->isVisible() && Shell().rebootRequested);
        QCOMPARE(reboots, 0);
        Shell().spoolThreadCount = 0;
        // With the spooler gone the exit is accepted, and it is this call that carries out the
        // remembered reboot, once.
        QVERIFY(client->ExitCheck());
        QCOMPARE(reboots, 1);
        // The flag is in the shared Shell() and init() does not reset it; left set, it would turn
        // the next test's exit into a reboot.
        Shell().rebootRequested = false;
    }

    void acceptedExitWaitsForTheWorkerAndSaves() {
        bool saved = false;
        std::string savedPattern;
        std::vector<int> position;
        engine->saveWindowPos = [&](int x, int y, int cx, int cy) { position = {x, y, cx, cy}; };
        frame->ApplyPosition({120, 90, 640, 420});
        // Reading the position back first makes sure that the frame really sits where it was put
        // before the saved values are judged.
        MainFrame::Position placed = frame->CurrentPosition();
        QCOMPARE(std::vector<int>({placed.x, placed.y, placed.cx, placed.cy}),
                 std::vector<int>({120, 90, 640, 420}));
        engine->saveSearchFields = [&](MainWindowEngine& e, int32_t, int32_t) {
            saved = true;
            savedPattern = e.inputs.Pattern;
        };
        // A search that ends when it is asked to stop, needing the main thread as it ends.
        std::thread worker;
        // Atomic because the worker writes it and the main thread reads it.
        std::atomic<bool> ended{false};
        // The worker starts only when a stop is asked for, so the search ends during the exit
        // check and not before it.
        engine->stopSearch = [&] {
            worker = std::thread([&] {
                client->EndOfSearch();
                ended = true;
                client->SearchThreadEnded();
            });
        };
        int joins = 0;
        // A std::thread can be joined only once; a second join would throw, so the number of calls
        // is checked too.
        engine->joinSearch = [&] {
            ++joins;
            worker.join();
        };
        TypePatternAndPickDrive();
        // Replaces the "*.TXT" typed by the helper, so the saved pattern has to be the one in the
        // field last.
        Ctl<QLineEdit>(1004)->setText("*.C");
        client->Command(1006);
        QVERIFY(client->SearchActive());
        // While it waits, the exit check has to go on handling events, because the ending worker
        // needs the main thread. It may return only after the end was reported, the thread joined
        // and the fields saved.
        QVERIFY(client->ExitCheck());
        QVERIFY(ended && saved && !client->SearchActive());
        QCOMPARE(joins, 1);
        QVERIFY(!worker.joinable());
        QCOMPARE(savedPattern, std::string("*.C"));
        QCOMPARE(position, std::vector<int>({120, 90, 640, 420})); // pixels, as placed
        // An accepted exit empties the drive list; after a refused one it still has its four
        // entries.
        QCOMPARE(Ctl<QListWidget>(1002)->count(), 0);
    }

    void noSearchStartsWhileTheExitWaitsForATool() {
        // A tool thread that ends only when the test says so; while the exit check waits for
        // it the window dispatches, and the user presses Search.
        struct HeldTool {
            bool alive = true;
            bool stopAsked = false;
            void RequestStop() { stopAsked = true; }
            bool Alive() const { return alive; }
            // There is no thread behind this tool, so there is nothing to wait for.
            void Join() {}
        };
        HeldTool& tool = client->Tools().Make<HeldTool>();
        const std::function<void()> ended = client->Tools().EndedNotice();
        TypePatternAndPickDrive();
        QVERIFY(Enabled(1006));
        bool pressed = false;
        // Posted before the exit check begins, so it runs only once that check handles events
        // while waiting for the tool. alive has to be false before ended() is called, so that the
        // tool is found finished when the notice arrives.
        PostToMainThread([&] {
            client->Command(1006);
            pressed = true;
            tool.alive = false;
            ended();
        });
        QVERIFY(client->ExitCheck());
        // pressed shows that the command really came during the wait; without it a count of 0
        // starts would say nothing.
        QVERIFY(pressed && tool.stopAsked);
        // The records went with the exit: nothing may have started on them.
        QCOMPARE(starts, 0);
        QVERIFY(!client->SearchActive() && !engine->run.Running);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
