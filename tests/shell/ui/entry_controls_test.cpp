// The entry controls made by the builder's factory: what typed and pasted keys leave in each of
// them and how often the alarm sounds, the date field's cursor, the mouse and the drop, and the
// main window's search field, which keeps Alt+s from starting a search and takes only
// hexadecimal digits while Hex is ticked.
#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "gui/dialog_builder.h"
#include "gui/fonts.h"
#include "platform/scoped_seam.h"
#include "shell/ui/entry_control_factory.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/ud_date.h"
#include "shell/ui/ud_hex.h"
#include "shell/ui/ud_numeric.h"
#include "system/national_formats.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

using namespace qob;

namespace {

// Builds four entry fields from a layout table in a fresh host window for each test and feeds them
// keys, pastes, drops and mouse clicks. Most checks compare the text left in the field with the
// number of recorded beeps, since refused input shows up in both. The date texts rely on the
// national settings being overridden before the first host is built. The last test drops the host
// and works on the search field of real main windows instead.
constexpr unsigned E = kStyleAutoScroll | kStyleMargin | kStyleTabStop;

// The class name in a row decides which control the factory makes; the row without one becomes an
// ordinary line edit. The last number is the text limit, and the 10 of the date field is the
// length of its mask: 2+1+2+1+4.
constexpr ControlLayout kFields[] = {
    {1, ControlKind::EntryField, "", E, 4, 40, 80, 8, "UDNumeric", nullptr, 9},
    {2, ControlKind::EntryField, "", E, 4, 28, 80, 8, "UDHex", nullptr, 8},
    {3, ControlKind::EntryField, "", E, 4, 16, 80, 8, "UDDate", nullptr, 10},
    {4, ControlKind::EntryField, "", E, 4, 4, 80, 8},
};

// One step typed into a field: characters, or a key with modifiers.
struct Step {
    // Type() looks at chars first, so key and modifiers count only while this is empty.
    QString chars;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
Step Chars(const char* text) {
    return {QString::fromUtf8(text)};
}
Step Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {QString(), key, modifiers};
}

} // namespace

// Lets QTest carry the step lists through addColumn and QFETCH. It has to stand at global scope
// and before the first use of the type in them.
Q_DECLARE_METATYPE(std::vector<Step>)

class EntryControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    // Read through the factory's callback whenever a field asks, so a test may change it after
    // init() has built the controls.
    bool hexOn = false;
    // Holds the undo of the settings override from initTestCase() until cleanupTestCase() runs it.
    ScopeExit national;

    QLineEdit* Field(int id) { return FindControl<QLineEdit>(host.get(), id); }

    // Types the steps into the field; the beeps they sounded.
    int Type(QLineEdit* field, const std::vector<Step>& steps) {
        field->setFocus();
        // Resetting here makes the result cover this call alone; beeps from earlier input in the
        // same test are not counted.
        ResetRecordedBeeps();
        for (const Step& step : steps) {
            if (!step.chars.isEmpty())
                QTest::keyClicks(field, step.chars);
            else
                QTest::keyClick(field, step.key, step.modifiers);
        }
        return RecordedBeeps().count;
    }

private slots:
    void initTestCase() {
        // Fixes the dot as date separator, so that expected texts such as "31.12." do not depend
        // on the machine's locale.
        national = InstallSeam(SetNationalSettingsOverride,
                               std::optional<NationalSettings>(NationalSettings{1, '.', ':', 1}));
        // The override takes effect for the controls through this read, so it must come after the
        // installation and before init() builds a date field.
        ReadNationalSettings();
    }
    void cleanupTestCase() {
        national.Run();
        // Reads the settings once more after the override is gone, so the pinned values do not
        // linger.
        ReadNationalSettings();
    }

    void init() {
        hexOn = false;
        host = std::make_unique<QWidget>();
        host->resize(400, 200);
        BuildControls(host.get(), kFields, {8, 16},
                      EntryControlFactory([this](int id) { return id == 2 && hexOn; }));
        host->show();
        // Key clicks and focus changes need an active window, so no test starts before this one
        // is.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        // Rows without clipboard text leave the clipboard alone, so text from an earlier test must
        // not survive to this point.
        QApplication::clipboard()->clear();
    }
    void cleanup() { host.reset(); }

    void factoryMakesTheClassesWithTheirLimits() {
        QVERIFY(qobject_cast<UdNumeric*>(Field(1)));
        QVERIFY(qobject_cast<UdHex*>(Field(2)));
        QVERIFY(qobject_cast<UdDate*>(Field(3)));
        QVERIFY(!qobject_cast<EntryControl*>(Field(4)));
        QCOMPARE(Field(1)->maxLength(), 9);
        QCOMPARE(Field(2)->maxLength(), 8);
        QCOMPARE(Field(3)->text(), QString("  .  .    "));
        // Both families come out of font lookup, so the check does not name the font the platform
        // really supplies.
        QCOMPARE(Field(2)->font().family(), FontFromNameSize("10.System Monospaced").family());
    }

    void typedAndPastedKeys_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        const auto paste = Key(Qt::Key_V, Qt::ControlModifier);
        const auto shiftInsert = Key(Qt::Key_Insert, Qt::ShiftModifier);
        QTest::newRow("numeric: minus at the start")
            << 1 << false << "" << std::vector{Chars("-12")} << "-12" << 0;
        // The 1 is taken, the minus behind it is refused with a beep, and the 2 still goes in:
        // typed characters are judged one by one.
        QTest::newRow("numeric: minus after a digit")
            << 1 << false << "" << std::vector{Chars("1-2")} << "12" << 1;
        QTest::newRow("numeric: minus typed at the start afterwards")
            << 1 << false << "" << std::vector{Chars("5"), Key(Qt::Key_Home), Chars("-")} << "-5"
            << 0;
        QTest::newRow("numeric: blank and letter")
            << 1 << false << "" << std::vector{Chars("1 a2")} << "12" << 2;
        QTest::newRow("numeric: Alt+letter goes to the field")
            << 1 << false << "" << std::vector{Chars("7"), Key(Qt::Key_S, Qt::AltModifier)} << "7"
            << 1;
        // Nine digits fill the field to its limit; the tenth, the 0, is refused with one beep.
        QTest::newRow("numeric: past the limit")
            << 1 << false << "" << std::vector{Chars("1234567890")} << "123456789" << 1;
        QTest::newRow("numeric: pasted digits")
            << 1 << false << "345" << std::vector{Chars("12"), paste} << "12345" << 0;
        // A paste is judged as a whole. The minus would land inside 123-4, so none of it goes in
        // and the alarm sounds once, not per character.
        QTest::newRow("numeric: pasted minus inside")
            << 1 << false << "3-4" << std::vector{Chars("12"), shiftInsert} << "12" << 1;
        // 2 characters present plus 8 pasted make 10, over the limit of 9. The paste is refused
        // rather than cut to the 7 that would fit.
        QTest::newRow("numeric: pasted over the limit")
            << 1 << false << "12345678" << std::vector{Chars("12"), paste} << "12" << 1;
        QTest::newRow("hex on: digits and letters")
            << 2 << true << "" << std::vector{Chars("0Af")} << "0Af" << 0;
        QTest::newRow("hex on: blank and g")
            << 2 << true << "" << std::vector{Chars("1 g2")} << "12" << 2;
        // One blank is enough to refuse the whole text, although the other four characters are
        // hexadecimal digits.
        QTest::newRow("hex on: pasted non-digits")
            << 2 << true << "12 ab" << std::vector{paste} << "" << 1;
        QTest::newRow("hex on: pasted digits")
            << 2 << true << "c0DE" << std::vector{paste} << "c0DE" << 0;
        QTest::newRow("hex off: anything")
            << 2 << false << "" << std::vector{Chars("g h!")} << "g h!" << 0;
        // The pair \r\n gives one blank, as the single \n does, so the result has 5 characters and
        // fits the limit of 8.
        QTest::newRow("hex off: pasted lines become one")
            << 2 << false << "a\r\nb\nc" << std::vector{paste} << "a b c" << 0;
        // The 3 can still become 30 or 31 and is taken at once; the 2 would complete day 32 and is
        // refused, leaving the second place blank.
        QTest::newRow("date: day 32 refused at the 2")
            << 3 << false << "" << std::vector{Chars("32")} << "3 .  .    " << 1;
        QTest::newRow("date: day 31 and the month")
            << 3 << false << "" << std::vector{Chars("3112")} << "31.12.    " << 0;
        QTest::newRow("date: month 13 refused at the 3")
            << 3 << false << "" << std::vector{Chars("0113")} << "01.1 .    " << 1;
        QTest::newRow("date: letters, blanks and Ctrl+X refused")
            << 3 << false << ""
            << std::vector{Chars("a "), Key(Qt::Key_X, Qt::ControlModifier), Chars("1")}
            << "1 .  .    " << 3;
        // After 0102 the cursor is at 6. The first Backspace takes it over the dot to 4, the
        // second to 3, where the 1 overwrites the 0 of the month: 02 becomes 12.
        QTest::newRow("date: Backspace moves left, deletes nothing")
            << 3 << false << ""
            << std::vector{Chars("0102"), Key(Qt::Key_Backspace), Key(Qt::Key_Backspace),
                           Chars("1")}
            << "01.12.    " << 0;
        QTest::newRow("date: Delete and Insert refused")
            << 3 << false << ""
            << std::vector{Chars("01"), Key(Qt::Key_Delete), Key(Qt::Key_Insert)} << "01.  .    "
            << 2;
        QTest::newRow("date: pasted whole date")
            << 3 << false << "24.12.2023" << std::vector{paste} << "24.12.2023" << 0;
        // The day 41 spoils the whole paste: the mask stays blank, with a single beep.
        QTest::newRow("date: pasted impossible day")
            << 3 << false << "41.12.2023" << std::vector{paste} << "  .  .    " << 1;
    }

    void typedAndPastedKeys() {
        QFETCH(int, id);
        QFETCH(bool, hex);
        QFETCH(QString, clipboard);
        QFETCH(std::vector<Step>, steps);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        // init() has already built the field with hexOn false; the callback sees the new value
        // when the keys arrive.
        hexOn = hex;
        if (!clipboard.isEmpty()) QApplication::clipboard()->setText(clipboard);
        QCOMPARE(Type(Field(id), steps), beeps);
        QCOMPARE(Field(id)->text(), text);
    }

    void dateCursorJumpsOverSeparators() {
        QLineEdit* date = Field(3);
        Type(date, {Chars("31")});
        QCOMPARE(date->cursorPosition(), 3); // behind the first dot
        QTest::keyClick(date, Qt::Key_Left);
        // The cursor was at 3 and the dot is at index 2, so Left goes straight to the second day
        // digit at 1. Right makes the same jump back.
        QCOMPARE(date->cursorPosition(), 1);
        QTest::keyClick(date, Qt::Key_Right);
        QCOMPARE(date->cursorPosition(), 3);
        Type(date, {Chars("12")});
        QCOMPARE(date->cursorPosition(), 6);
        QTest::keyClick(date, Qt::Key_Backspace);
        QCOMPARE(date->cursorPosition(), 4);
        // Typing at the end is refused.
        QTest::keyClick(date, Qt::Key_End);
        // The year is still blank, yet the digit is refused, because with the cursor behind the
        // last place there is nothing to overwrite.
        QCOMPARE(Type(date, {Chars("1")}), 1);
        QCOMPARE(date->text(), QString("31.12.    "));
    }

    void dateMouseButtons() {
        QLineEdit* date = Field(3);
        Type(date, {Chars("3112")});
        ResetRecordedBeeps();
        QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(date->width() - 4, 4));
        // The click lands near the right edge and the cursor was at 6 after typing, so 0 shows
        // that the click position is not used.
        QCOMPARE(date->cursorPosition(), 0);
        QTest::mouseClick(date, Qt::RightButton);
        QTest::mouseClick(date, Qt::MiddleButton);
        // Right and middle button give two beeps each; the left click before them adds none.
        QCOMPARE(RecordedBeeps().count, 4); // each press and release
        QVERIFY(!date->findChild<QMenu*>());
    }

    void droppedAndContextMenuTextFollowsTheRules() {
        // Sends the enter event before the drop, the order a real drag has, and reports whether
        // the field accepted the drop.
        auto drop = [](QLineEdit* field, const QString& text) {
            QMimeData data;
            data.setText(text);
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            QDropEvent event(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &event);
            return event.isAccepted();
        };
        ResetRecordedBeeps();
        QVERIFY(!drop(Field(1), "12x"));
        QCOMPARE(Field(1)->text(), QString());
        QVERIFY(drop(Field(1), "12"));
        QCOMPARE(Field(1)->text(), QString("12"));
        // The one beep belongs to the refused "12x"; the accepted "12" was silent.
        QCOMPARE(RecordedBeeps().count, 1);

        // The context menu's Paste takes the paste keys' way.
        QApplication::clipboard()->setText("9 9");
        QLineEdit* numeric = Field(1);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    numeric->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(numeric, &menuEvent);
        QMenu* menu = numeric->findChild<QMenu*>();
        QVERIFY(menu);
        // Paste is the sixth of the standard entries (undo, redo, a separator, cut, copy).
        QVERIFY(menu->actions().size() > 5);
        menu->actions()[5]->trigger();
        menu->close();
        // The blank in "9 9" makes the numeric field refuse the paste, so the dropped 12 stays and
        // the beep count goes from 1 to 2.
        QCOMPARE(numeric->text(), QString("12"));
        QCOMPARE(RecordedBeeps().count, 2);
    }

    void mainSearchFieldKeepsAcceleratorsAwayAndFollowsHex() {
        // The host would otherwise still be an open window beside the main frame, which has to
        // become the active one. cleanup() may reset the empty pointer again.
        host.reset();
        MainWindowEngine engine;
        int starts = 0;
        engine.presentDrives = [] { return std::string("C"); };
        engine.startSearch = [&](bool) {
            ++starts;
            return 0;
        };
        {
            // The inner scope destroys the frame before the engine it refers to, and before the
            // second frame is shown.
            MainFrame frame(engine);
            frame.show();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            ClientWindow* client = frame.Client();
            FindControl<QLineEdit>(client, 1004)->setText("*");
            FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
            auto* search = FindControl<UdHex>(client, 1003);
            QVERIFY(search && FindControl<UdHex>(client, 1044));
            search->setFocus();
            QTest::keyClick(search, Qt::Key_S, Qt::AltModifier);
            QCOMPARE(starts, 0);
            // Elsewhere Alt+s is the search.
            FindControl<QLineEdit>(client, 1004)->setFocus();
            QTest::keyClick(FindControl<QLineEdit>(client, 1004), Qt::Key_S, Qt::AltModifier);
            QCOMPARE(starts, 1);
            // The stub only counts starts and never finishes a search, so the test clears the flag
            // and reports the end itself while the frame still exists.
            engine.run.Running = false;
            client->EndOfSearch();
        }
        {
            MainWindowEngine engine2;
            MainFrame frame(engine2);
            frame.show();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            ClientWindow* client = frame.Client();
            auto* search = FindControl<UdHex>(client, 1003);
            search->setText("AB");
            FindControl<QCheckBox>(client, 1048)->click();
            // Ticking Hex rewrites the text as its character codes: A is 41 and B is 42 in
            // hexadecimal.
            QCOMPARE(search->text(), QString("4142"));
            search->setFocus();
            // Puts the cursor at the end without selecting, so the next digit is appended instead
            // of replacing the text.
            search->end(false);
            ResetRecordedBeeps();
            QTest::keyClicks(search, "g4");
            // The g is refused with the one beep and the 4 is appended. Five digits are an odd
            // number, which the field allows while typing.
            QCOMPARE(search->text(), QString("41424"));
            QCOMPARE(RecordedBeeps().count, 1);
        }
    }
};

QTEST_MAIN(EntryControlsTest)
#include "entry_controls_test.moc"
