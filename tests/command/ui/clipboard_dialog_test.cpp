// The clipboard dialog over the application's clipboard and the real main window: what it shows
// of the clipboard, what it takes as string 1 and when it refuses, the text it keeps while
// closed, following the clipboard, its limit, its Use buttons switched by title as a running
// search does, and its command.
#include "command/ui/clipboard_commands.h"
#include "gui/control_lookup.h"
#include "gui/qt_window_services.h"
#include "gui/window_helpers.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"
#include "system/window_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace qob;
using D = ClipboardDialog;

// Each test drives a dialog over a freshly built engine and main window. The checks look at three
// places: the dialog's own text field, the clipboard pattern record inside the engine, and the
// recorded messages. The system clipboard is shared by the whole process, so init() gives it a
// known text before each test.
class ClipboardDialogTest : public QObject {
    Q_OBJECT

    RecordingMessageService messages;
    // Declared before the frame, which is built on a reference to it; the frame has to go first,
    // both here and in cleanup().
    std::unique_ptr<MainWindowEngine> engine;
    std::unique_ptr<MainFrame> frame;
    // Counts calls of the fake font choosers, the one Open() passes as well as the one
    // fontAndCommand() registers.
    int fontChoices = 0;

    ClientWindow* Client() { return frame->Client(); }
    QLineEdit* SearchField() { return FindControl<QLineEdit>(Client(), 1003); }
    // Refers to the record the dialog itself works on, so a test can change a flag under an open
    // dialog and read back what the dialog stored.
    ClipboardPattern& Pattern() { return engine->records->clipboardPattern; }

    // Tests keep the result in a local, so the dialog is destroyed before cleanup() takes down the
    // frame and the engine it was built on.
    std::unique_ptr<D> Open() {
        ClipboardDialogServices services;
        // Stands in for a font dialog: it picks a face and answers true, as if the user had
        // accepted, so no test waits for input.
        services.chooseFont = [this](FontAttrs& font, QWidget*) {
            ++fontChoices;
            font.FaceName = "Courier";
            return true;
        };
        auto dialog =
            std::make_unique<D>(Pattern(), engine->text, Client(), messages, services, Client());
        dialog->show();
        return dialog;
    }
    static QPlainTextEdit* Field(QWidget* dialog) {
        return FindControl<QPlainTextEdit>(dialog, D::kText);
    }
    // Puts the anchor at start and the cursor at end, so Select(d, 0, 4) on "clip text" marks
    // "clip". textCursor() returns a copy, and the selection counts only once setTextCursor()
    // hands it back.
    static void Select(QWidget* dialog, int start, int end) {
        QTextCursor cursor = Field(dialog)->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        Field(dialog)->setTextCursor(cursor);
    }
    // click() runs the button's handlers before it returns, so the effect can be checked on the
    // next line. A disabled button ignores it.
    static void Click(QWidget* dialog, int id) {
        FindControl<QAbstractButton>(dialog, id)->click();
    }

private slots:
    void init() {
        messages.Clear();
        fontChoices = 0;
        engine = std::make_unique<MainWindowEngine>();
        // A fixed answer, set before the frame is built, keeps the window independent of the
        // drives of the machine running the test.
        engine->presentDrives = [] { return std::string("C"); };
        frame = std::make_unique<MainFrame>(*engine);
        frame->show();
        QApplication::clipboard()->setText("clip text");
    }
    // Runs after each test, also after a failed one. The frame goes first because it refers to the
    // engine.
    void cleanup() {
        frame.reset();
        engine.reset();
    }

    void opensWithTheClipboardText() {
        auto dialog = Open();
        QCOMPARE(dialog->windowTitle(), QString("QOB V7.5a Clipboard"));
        QCOMPARE(FindControl<QLabel>(dialog.get(), D::kCount)->text(), QString("1000"));
        QVERIFY(FindControl<QPushButton>(dialog.get(), D::kUseQuit)->isDefault());
        QCOMPARE(Field(dialog.get())->toPlainText(), QString("clip text"));
        // "clip text" is 4 + 1 + 4 = 9 characters, with no terminator counted.
        QCOMPARE(Pattern().textLength, 9);
        QCOMPARE(Pattern().fontReady, 1);
        QVERIFY(messages.Texts().empty());
    }

    void aLongClipboardIsCutToTheLimitSilently() {
        QApplication::clipboard()->setText(QString(20000, 'x'));
        auto dialog = Open();
        QCOMPARE(Field(dialog.get())->toPlainText().size(), qsizetype(10000));
        QCOMPARE(Pattern().textLength, 10000);
        QVERIFY(messages.Texts().empty());
        // The field takes one character more; typing and pasting beyond it are refused with
        // the message.
        Field(dialog.get())->setFocus();
        // At the end of the text, the typed "a" follows the last "x"; the endsWith("xa") check
        // below depends on it.
        Field(dialog.get())->moveCursor(QTextCursor::End);
        QTest::keyClick(Field(dialog.get()), Qt::Key_A);
        QCOMPARE(Field(dialog.get())->toPlainText().size(), qsizetype(10001));
        QVERIFY(messages.Texts().empty());
        // This key would make 10002 characters and is refused with the first message. The paste of
        // "yy" is refused as a whole and gives the second, which is why the limit text is expected
        // twice.
        QTest::keyClick(Field(dialog.get()), Qt::Key_B);
        QApplication::clipboard()->setText("yy");
        Field(dialog.get())->paste();
        QCOMPARE(Field(dialog.get())->toPlainText().size(), qsizetype(10001));
        QVERIFY(Field(dialog.get())->toPlainText().endsWith("xa"));
        const std::string limit = "Textlimit  10001 characters reached. Keystroke not accepted.";
        QCOMPARE(messages.Texts(), (std::vector<std::string>{limit, limit}));
    }

    void noTextKeepsThePreviousTextAndTheCommandSaysSo() {
        Pattern().text = "earlier";
        // The clipboard takes ownership of the data in setMimeData(), so nothing here deletes it.
        auto* data = new QMimeData;
        data->setData("image/png", QByteArray("\x89PNG", 4));
        QApplication::clipboard()->setMimeData(data);
        auto dialog = Open();
        QCOMPARE(Field(dialog.get())->toPlainText(), QString("earlier"));
        QVERIFY(messages.Texts().empty());
        // Showing the dialog was silent with the same clipboard; only opening it through the
        // command reports the missing text.
        dialog->OpenFromCommand();
        QCOMPARE(messages.Texts(),
                 std::vector<std::string>{"Contents in clipboard are not in text format !\n"});
        QCOMPARE(Pattern().edited, 1);
        // Text without characters.
        auto* empty = new QMimeData;
        // The text format is present this time but holds nothing, which gives a different message
        // from the image above.
        empty->setText(QString());
        QApplication::clipboard()->setMimeData(empty);
        dialog->OpenFromCommand();
        QCOMPARE(messages.Texts().back(), std::string("No data in clipboard\n"));
    }

    void takingThePattern() {
        // The field holds 10 + 1 + 6 + 1 + 1200 = 1218 characters, more than Use takes. Each line
        // break becomes one blank, the "\r\n" pair too, so the first 1000 are "first line second "
        // and 982 times "z".
        QApplication::clipboard()->setText("first line\r\nsecond\n" + QString(1200, 'z'));
        auto dialog = Open();
        QWidget* d = dialog.get();
        // Without a selection the first 1000 characters, on one line.
        Click(d, D::kUse);
        QCOMPARE(SearchField()->text().size(), qsizetype(1000));
        QVERIFY(SearchField()->text().startsWith("first line second zz"));
        QCOMPARE(engine->text.Slots[0].InUse, 1);
        QCOMPARE(Pattern().edited, 1);
        QVERIFY(dialog->isVisible());
        // A selection of 1001 characters is refused.
        Select(d, 0, 1001);
        Click(d, D::kUse);
        QCOMPARE(messages.Texts(),
                 std::vector<std::string>{"Only 1000 characters can be selected!\n"});
        QVERIFY(SearchField()->text().startsWith("first line"));
        // In hexadecimal mode nothing is taken.
        Select(d, 0, 5);
        // The selection of five characters is short enough, so the hex flag of the slot is the
        // only reason left for the refusal.
        engine->text.Slots[0].Hex = 1;
        Click(d, D::kUseQuit);
        QCOMPARE(messages.Texts().back(),
                 std::string("To use text from the clipboard, you must switch off the hex search "
                             "mode."));
        QVERIFY(SearchField()->text().startsWith("first line second"));
        QVERIFY(!dialog->isVisible()); // Use+Quit closes all the same
        QCOMPARE(Pattern().edited, 0);
        engine->text.Slots[0].Hex = 0;
        dialog->show();
        // Characters 6 to 9 of "first line" are "line"; the end position 10 is exclusive.
        Select(d, 6, 10);
        Click(d, D::kUseQuit);
        QCOMPARE(SearchField()->text(), QString("line"));
    }

    void cancelEmptiesOnlyWhatItPutThere() {
        {
            auto dialog = Open();
            Select(dialog.get(), 0, 4);
            Click(dialog.get(), D::kUse);
            QCOMPARE(SearchField()->text(), QString("clip"));
            Click(dialog.get(), D::kCancel);
            QVERIFY(SearchField()->text().isEmpty());
            QVERIFY(Pattern().text.empty());
            QCOMPARE(Pattern().edited, 0);
        }
        // This text did not come through the dialog's Use button, so closing the dialog has to
        // leave it alone.
        SearchField()->setText("typed");
        auto dialog = Open();
        dialog->close(); // the frame is Cancel
        QCOMPARE(SearchField()->text(), QString("typed"));
    }

    void theEditedTextReturnsAfterClosing() {
        auto dialog = Open();
        // The text is stored when the window loses activation, so the window must have been active
        // first. Without this wait there might be nothing to leave.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        Field(dialog.get())->setPlainText("my version");
        // Leaving the dialog keeps the user's version.
        frame->activateWindow();
        // Activation changes arrive through the event loop, so the flag is polled instead of read
        // once.
        QVERIFY(QTest::qWaitFor([&] { return Pattern().edited == 1; }));
        dialog->hide();
        QApplication::clipboard()->setText("newer clip");
        dialog->show();
        dialog->OpenFromCommand();
        QCOMPARE(Field(dialog.get())->toPlainText(), QString("my version"));
        QCOMPARE(Pattern().text, std::string("my version"));
    }

    void followsTheClipboardWhenAsked() {
        auto dialog = Open();
        Click(dialog.get(), D::kFollow);
        QCOMPARE(Pattern().followClipboard, 1);
        // Marks the text as the user's own, to show that following replaces even edited text and
        // clears the mark.
        Pattern().edited = 1;
        QApplication::clipboard()->setText("changed");
        QTRY_COMPARE(Field(dialog.get())->toPlainText(), QString("changed"));
        QCOMPARE(Pattern().edited, 0);
        // A second viewer is refused while this one follows.
        ClipboardPattern other;
        D second(other, engine->text, Client(), messages, {}, Client());
        FindControl<QAbstractButton>(&second, D::kFollow)->click();
        QCOMPARE(messages.Texts(),
                 std::vector<std::string>{"There is already a clipboard viewer installed!"});
        Click(dialog.get(), D::kFollow);
        QApplication::clipboard()->setText("not followed");
        QCOMPARE(Field(dialog.get())->toPlainText(), QString("changed"));
    }

    void useButtonsFollowARunningSearch() {
        // As the search window does at a search's start and end: the flags and the buttons by
        // the dialog's title.
        auto dialog = Open();
        Pattern().useEnabled = Pattern().useQuitEnabled = 0;
        EnableClipboardUseButtons(WindowServicesOfWindows(), false);
        QVERIFY(!FindControl(dialog.get(), D::kUse)->isEnabled());
        QVERIFY(!FindControl(dialog.get(), D::kUseQuit)->isEnabled());
        // Sends a real mouse click to the disabled button; string 1 has to stay empty.
        QTest::mouseClick(FindControl<QPushButton>(dialog.get(), D::kUse), Qt::LeftButton);
        QVERIFY(SearchField()->text().isEmpty());
        Pattern().useEnabled = Pattern().useQuitEnabled = 1;
        EnableClipboardUseButtons(WindowServicesOfWindows(), true);
        QVERIFY(FindControl(dialog.get(), D::kUse)->isEnabled());
        Click(dialog.get(), D::kUse);
        QCOMPARE(SearchField()->text(), QString("clip text"));
    }

    void fontAndCommand() {
        RegisterClipboardCommands(engine->commands, *Client(), {[this](FontAttrs& font, QWidget*) {
                                      ++fontChoices;
                                      font.FaceName = "Courier";
                                      return true;
                                  }});
        Client()->Command(1055);
        // This dialog comes from the command registry and not from Open(), so it uses the font
        // chooser registered above. After hiding, the same command shows the same instance again,
        // which the pointer comparison below proves.
        auto* dialog = qobject_cast<D*>(engine->commands.ShowModeless(106));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        Click(dialog, D::kFont);
        QCOMPARE(fontChoices, 1);
        QCOMPARE(Pattern().textFont.FaceName, std::string("Courier"));
        dialog->hide();
        Client()->Command(1055);
        QCOMPARE(engine->commands.ShowModeless(106), static_cast<QWidget*>(dialog));
        QVERIFY(dialog->isVisible());
    }
};

QTEST_MAIN(ClipboardDialogTest)
#include "clipboard_dialog_test.moc"
