// The text strings 2-5 dialog: its legend of the meta characters, each string's boxes as its
// text allows, the Hex box rewriting the texts and switching the field's filter, what Ok,
// Cancel and Reset keep, the replacement loop refusal, and string 1, which it reads and resets on
// the real main window (the two views of that string stay in step).
#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "search/ui/text_strings_dialog.h"
#include "shell/profile.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace qob;
using D = TextStringsDialog;

namespace {

// The default type suits callers that ask only for what every QWidget has, as Enabled does; the
// others name the class whose methods they call.
template <class T = QWidget> T* Ctl(const QWidget* parent, int id) {
    return FindControl<T>(parent, id);
}
// QAbstractButton is the common base of check boxes and radio buttons, so one helper reads both
// kinds.
bool Checked(const QWidget* parent, int id) {
    return Ctl<QAbstractButton>(parent, id)->isChecked();
}
bool Enabled(const QWidget* parent, int id) {
    return Ctl(parent, id)->isEnabled();
}
// As with a user's click, a check box toggles, so a second Click takes the first one back, and a
// disabled button ignores it.
void Click(const QWidget* parent, int id) {
    Ctl<QAbstractButton>(parent, id)->click();
}

} // namespace

// The dialogs that Open builds work on the members below, so a test can prepare spec before
// opening and read what was kept after Ok or Cancel.
class TextStringsDialogTest : public QObject {
    Q_OBJECT

    RecordingMessageService messages;
    std::unique_ptr<Profile> profile;
    TextSearchSpec spec;
    MetaCharSet meta;

    // Uses show() and not exec(), so control returns at once and the test itself drives the open
    // dialog; how it ended is then read from result(). The dialog must not outlive the fixture's
    // members.
    std::unique_ptr<D> Open(QWidget* string1Window = nullptr, bool excluded = false) {
        auto dialog = std::make_unique<D>(spec, meta, Settings(*profile), messages, string1Window,
                                          excluded, nullptr);
        dialog->show();
        return dialog;
    }
    // Replaces the whole text in one step and sends no key events. Where the filtering of single
    // keys matters, the tests use QTest::keyClicks instead.
    void Type(QWidget* dialog, int id, const char* text) {
        Ctl<QLineEdit>(dialog, id)->setText(QString::fromLatin1(text));
    }

private slots:
    // Qt Test runs this before each test function, so no text, flag, message or profile entry
    // carries over from one test to the next.
    void init() {
        messages.Clear();
        profile = Profile::InMemory();
        spec = TextSearchSpec();
        meta = MetaCharSet();
    }

    void legendShowsTheCharactersOfTheProfile() {
        // Has to come before Open: the characters are taken from the profile as the dialog opens,
        // which also fills meta, as the next check shows.
        Settings(*profile).WriteMetaChar("Joker", '+');
        auto dialog = Open();
        QCOMPARE(meta.Joker, '+');
        QCOMPARE(Ctl<QLabel>(dialog.get(), D::kLegend1)->text(),
                 QString("Alpha   | @ | ASCII        | / |     Alphanum | % | Wildcard | ? | "
                         "Escape | \\ |"));
        QCOMPARE(Ctl<QLabel>(dialog.get(), D::kLegend2)->text(),
                 QString("Numeric | # | Not ASCII    | > | Not Alphanum | ! | Joker    | + |"));
        QCOMPARE(Ctl<QLabel>(dialog.get(), D::kLegend3)->text(),
                 QString("Start l.| ^ | Start repeat | { | Start range  | [ |          |   |"));
        QCOMPARE(Ctl<QLabel>(dialog.get(), D::kLegend4)->text(),
                 QString("End line| $ | End repeat   | } | End range    | ] |          |   |"));
        QCOMPARE(dialog->windowTitle(), QString("QOB V7.5a search text strings 2 - 5"));
    }

    void boxesFollowTheTextAndEachOther() {
        auto dialog = Open();
        QWidget* d = dialog.get();
        const int slot = 2;
        // Or is on even while the text is empty, when the other boxes and the replacement field
        // are still locked.
        QVERIFY(Checked(d, D::OrId(slot)));
        for (int id : {D::AndId(slot), D::NotId(slot), D::CaseId(slot), D::HexId(slot),
                       D::RegexId(slot), D::ReplaceId(slot)})
            QVERIFY(!Enabled(d, id));
        Type(d, D::SearchId(slot), "abc");
        QVERIFY(Enabled(d, D::CaseId(slot)) && Enabled(d, D::HexId(slot)) &&
                Enabled(d, D::ReplaceId(slot)));
        Click(d, D::CaseId(slot));
        QVERIFY(!Enabled(d, D::HexId(slot)));
        // Case goes off again before Regex is tried, so that only Regex can be what locks Hex in
        // the next check.
        Click(d, D::CaseId(slot));
        Click(d, D::RegexId(slot));
        QVERIFY(!Enabled(d, D::HexId(slot)));
        Click(d, D::RegexId(slot));

        // Hex rewrites both texts and the fields then take only hexadecimal digits.
        Type(d, D::ReplaceId(slot), "Z");
        Click(d, D::HexId(slot));
        // Each character becomes two upper-case digits: a, b, c are 61, 62, 63, and Z is 5A.
        QCOMPARE(Ctl<QLineEdit>(d, D::SearchId(slot))->text(), QString("616263"));
        QCOMPARE(Ctl<QLineEdit>(d, D::ReplaceId(slot))->text(), QString("5A"));
        QVERIFY(!Enabled(d, D::CaseId(slot)) && !Enabled(d, D::RegexId(slot)));
        auto* field = Ctl<QLineEdit>(d, D::SearchId(slot));
        field->setFocus();
        // Puts the cursor behind the last digit with nothing selected, so the typed keys append
        // and replace nothing.
        field->end(false);
        ResetRecordedBeeps();
        // The x is refused with one beep and the 4 is taken, which leaves seven digits: an odd
        // number is allowed while typing.
        QTest::keyClicks(field, "x4");
        QCOMPARE(field->text(), QString("6162634"));
        QCOMPARE(RecordedBeeps().count, 1);
        Click(d, D::HexId(slot));
        QCOMPARE(Ctl<QLineEdit>(d, D::ReplaceId(slot))->text(), QString("Z"));
        // Emptying the text takes the replacement and the boxes with it.
        Type(d, D::SearchId(slot), "");
        QVERIFY(!Enabled(d, D::ReplaceId(slot)) && !Enabled(d, D::NotId(slot)));
        // Nothing of it reached the record.
        QVERIFY(spec.Slots[2].Text.empty());
        QCOMPARE(spec.Slots[2].Hex, 0);
    }

    void okKeepsTheStringsCancelKeepsTheRecord() {
        spec.Slots[1].Text = "keep";
        // The slot is filled by hand here, so this follows the new text and precedes the dialog
        // that reads the slot.
        RefreshSlotText(spec, 1, meta);
        {
            auto dialog = Open();
            QWidget* d = dialog.get();
            QCOMPARE(Ctl<QLineEdit>(d, D::SearchId(1))->text(), QString("keep"));
            Type(d, D::SearchId(1), "changed");
            Click(d, D::kUseValues);
            Click(d, D::kCancel);
            QCOMPARE(spec.Slots[1].Text, std::string("keep"));
            QCOMPARE(spec.UseSelectedValues, 0);
        }
        // Works on the same record, in which slot 1 still holds "keep" after the cancelled edit.
        auto dialog = Open();
        QWidget* d = dialog.get();
        Type(d, D::SearchId(3), "word");
        Click(d, D::AndId(3));
        Click(d, D::NotId(3));
        Click(d, D::WordId(3));
        Click(d, D::AllId(1));
        Click(d, D::kUseValues);
        Click(d, D::kOk);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const StringSlot& s = spec.Slots[3];
        QCOMPARE(s.Text, std::string("word"));
        QCOMPARE(s.InUse, 1);
        QCOMPARE(s.Link, 1);
        // Three flags of 0 or 1 add up to 3 only if each of them is set.
        QCOMPARE(s.AndSelected + s.Not + s.Word, 3);
        QCOMPARE(s.OrSelected, 0);
        // Nobody touched And or Or for this string, so it keeps the initial Or, stored as 2, where
        // the And of slot 3 is stored as 1.
        QCOMPARE(spec.Slots[1].Link, 2);
        QCOMPARE(spec.Slots[1].All, 1);
        QCOMPARE(spec.UseSelectedValues, 1);
        // Only slots 1 and 3 hold text, yet the count is 4: it reaches through the last used slot,
        // 3 + 1, with the empty slots 0 and 2 included.
        QCOMPARE(ComputeStringCount(spec), 4);
    }

    void aReplacementThatLoopsKeepsTheDialogOpen() {
        auto dialog = Open();
        QWidget* d = dialog.get();
        Type(d, D::SearchId(2), "AB");
        // Without Case the two are compared in upper case: XABY contains AB, so each replacement
        // would produce the searched string anew. Compared as typed, xaby does not contain AB.
        Type(d, D::ReplaceId(2), "xaby");
        Click(d, D::kUseValues);
        Click(d, D::kOk);
        QCOMPARE(messages.Texts().size(), size_t(1));
        QVERIFY(messages.Texts()[0].rfind("The string to be searched for is fully contained", 0) ==
                0);
        QVERIFY(dialog->isVisible());
        // A refused Ok writes nothing to the record, neither the strings nor the flag for using
        // them, while the fields keep their text for the next try.
        QVERIFY(spec.Slots[2].Text.empty());
        QCOMPARE(spec.UseSelectedValues, 0);
        // With Case on the upper-cased copies no longer contain each other.
        Click(d, D::CaseId(2));
        Click(d, D::kOk);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(spec.Slots[2].ReplaceOn, 1);
    }

    void duplicateOrExtremesSearchEmptiesAndLocksTheStrings() {
        spec.Slots[4].Text = "gone";
        spec.Slots[4].ReplaceText = "too";
        RefreshSlotText(spec, 4, meta);
        auto dialog = Open(nullptr, true);
        // Starts at 1 because slot 0 is string 1, which belongs to the main window.
        for (int slot = 1; slot < kSlotCount; ++slot) {
            QVERIFY(Ctl<QLineEdit>(dialog.get(), D::SearchId(slot))->text().isEmpty());
            QVERIFY(!Enabled(dialog.get(), D::SearchId(slot)));
        }
        QVERIFY(Ctl<QLineEdit>(dialog.get(), D::ReplaceId(4))->text().isEmpty());
    }

    void stringOneIsTheMainWindowsOwn() {
        MainWindowEngine engine;
        // Set before the frame is built on the engine, so the test does not depend on the drives
        // of the machine.
        engine.presentDrives = [] { return std::string("C"); };
        MainFrame frame(engine);
        frame.show();
        ClientWindow* client = frame.Client();
        // The text has to come before the clicks: with string 1 empty its boxes are disabled, and
        // clicking them would do nothing.
        Ctl<QLineEdit>(client, 1003)->setText("Needle");
        Ctl<QLineEdit>(client, 1044)->setText("pin");
        Click(client, 1009); // Word
        Click(client, 1008); // All
        Click(client, 1048); // Hex: the texts become digits, Case and Regex off
        QCOMPARE(Ctl<QLineEdit>(client, 1003)->text(), QString("4E6565646C65"));

        {
            // Ok takes string 1 as the main window shows it.
            TextSearchSpec& text = engine.text;
            // The record now disagrees with the window, where Word is still checked. The 1 found
            // after Ok can therefore only have come from the window.
            text.Slots[0].Word = 0;
            D dialog(text, engine.meta, Settings(*profile), messages, client, false, nullptr);
            dialog.show();
            Click(&dialog, D::kOk);
            QCOMPARE(text.Slots[0].Word, 1);
            QCOMPARE(text.Slots[0].Hex, 1);
            QCOMPARE(text.Slots[0].Case, 1); // a hexadecimal string keeps its Case
            // The fields show digits, while the slot also holds the bytes they stand for: 4E 65 65
            // 64 6C 65 is Needle.
            QCOMPARE(text.Slots[0].HexBytes, std::string("Needle"));
        }
        {
            // Reset empties string 1 on the main window: its fields, boxes and slot together.
            D dialog(engine.text, engine.meta, Settings(*profile), messages, client, false,
                     nullptr);
            dialog.show();
            // Reset acts on the main window at once, without waiting for Ok, so its effects are
            // checked while the dialog is still open.
            Click(&dialog, D::kReset);
            QVERIFY(dialog.isVisible());
            for (int id : {1003, 1044})
                QVERIFY(Ctl<QLineEdit>(client, id)->text().isEmpty());
            for (int id : {1013, 1009, 1048, 1030, 1008, 1031}) {
                QVERIFY(!Checked(client, id));
                QVERIFY(!Enabled(client, id)); // as an empty string 1 has them
            }
            const StringSlot& s0 = engine.text.Slots[0];
            QCOMPARE(s0.InUse + s0.Hex + s0.Word + s0.All + s0.ReplaceOn, 0);
            QVERIFY(s0.Text.empty() && s0.HexBytes.empty());
            Click(&dialog, D::kCancel);
        }
        // Typed again, string 1 is plain text with its boxes usable.
        ResetRecordedBeeps();
        // Neither g, h nor the blank is a hexadecimal digit, so a filter left over from the Hex
        // box would beep and drop them. The text reaches the slot as it is typed, with no dialog
        // involved.
        QTest::keyClicks(Ctl<QLineEdit>(client, 1003), "g h");
        QCOMPARE(RecordedBeeps().count, 0);
        QCOMPARE(engine.text.Slots[0].Text, std::string("g h"));
        QVERIFY(Enabled(client, 1048) && Enabled(client, 1013));
        QVERIFY(messages.Texts().empty());
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TextStringsDialogTest)
#include "text_strings_dialog_test.moc"
