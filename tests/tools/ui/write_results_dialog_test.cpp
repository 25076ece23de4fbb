// The write results dialog: its controls, the kept name on opening, what Write, File, Edit,
// Reset and Cancel do, and that it stays open after a write.
#include "gui/control_lookup.h"
#include "system/message_service.h"
#include "tools/ui/write_results_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace qob;
using W = WriteResultsDialog;

namespace {

// What the dialog reads and what it asks for in one test.
struct Sources {
    // Handed out by readFileName, so it is the name a new dialog is expected to open with.
    std::string kept = "C:\\RESULTS.TXT";
    // Call logs in order of arrival; an empty one proves that the matching callback was never run.
    std::vector<std::string> stored, written, edited;
    // An empty optional stands for a cancelled file dialog.
    std::optional<std::string> chosen;
    // Returned by the write callback: with 0 the tests expect Written() to be true, with 1 false.
    int writeAnswer = 0;
    RecordingMessageService messages;

    // The lambdas capture this, so the Sources object must outlive the dialog and stay at the same
    // address. They read the fields when called, so a test can change chosen or writeAnswer after
    // the dialog is built.
    WriteResultsSources Get() {
        WriteResultsSources s;
        s.readFileName = [this] { return kept; };
        s.storeFileName = [this](const std::string& name) { stored.push_back(name); };
        s.write = [this](const std::string& name) {
            written.push_back(name);
            return writeAnswer;
        };
        s.chooseFile = [this](QWidget*) { return chosen; };
        s.editFile = [this](const std::string& name) { edited.push_back(name); };
        s.messages = &messages;
        return s;
    }
};

} // namespace

class WriteResultsDialogTest : public QObject {
    Q_OBJECT

    template <class T = QWidget> static T* Ctl(const QWidget& dialog, int id) {
        return FindControl<T>(&dialog, id);
    }
    static void Type(const QWidget& dialog, const QString& text) {
        Ctl<QLineEdit>(dialog, W::kName)->setText(text);
    }
    // click() runs the connected slots before it returns, so results can be checked on the next
    // line. A disabled button would ignore it.
    static void Press(const QWidget& dialog, int id) { Ctl<QPushButton>(dialog, id)->click(); }

private slots:
    void controlsAndOpening() {
        WriteFileSettings settings;
        Sources sources;
        W dialog(settings, sources.Get(), nullptr);
        QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a Write search results to file"));
        QCOMPARE(dialog.DialogId(), 127);
        QCOMPARE(Ctl<QLabel>(dialog, W::kPrompt)->text(),
                 QString("Enter a filename to which search results are written."));
        const std::pair<int, const char*> buttons[] = {
            {W::kFile, "&File"},     {W::kWrite, "&Write"}, {W::kEdit, "&Edit"},
            {W::kCancel, "&Cancel"}, {W::kReset, "&Reset"}, {W::kHelp, "&Help"}};
        for (auto [id, text] : buttons)
            QCOMPARE(Ctl<QPushButton>(dialog, id)->text(), QString(text));
        QCOMPARE(Ctl<QLineEdit>(dialog, W::kName)->maxLength(), 260);
        // The kept name, in the field and the record.
        QCOMPARE(Ctl<QLineEdit>(dialog, W::kName)->text(), QString("C:\\RESULTS.TXT"));
        // Opening alone must fill the caller's record, before any button is pressed.
        QCOMPARE(settings.fileName, std::string("C:\\RESULTS.TXT"));
    }

    void writeNeedsADriveAndStaysOpen() {
        WriteFileSettings settings;
        Sources sources;
        W dialog(settings, sources.Get(), nullptr);
        // Without this the isVisible() check after the write would fail even if the dialog had not
        // closed.
        dialog.show();
        // A bare name has no drive or path, so Write must show one message and call neither
        // storeFileName nor write.
        Type(dialog, "RESULTS.TXT");
        Press(dialog, W::kWrite);
        QCOMPARE(sources.messages.Texts(),
                 std::vector<std::string>{"You must specify a path and a file name."});
        QVERIFY(sources.stored.empty() && sources.written.empty());

        Type(dialog, "D:\\LISTS\\OUT.TXT");
        Press(dialog, W::kWrite);
        QCOMPARE(sources.stored, std::vector<std::string>{"D:\\LISTS\\OUT.TXT"});
        QCOMPARE(sources.written, std::vector<std::string>{"D:\\LISTS\\OUT.TXT"});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Written());
        // Edit opens the file just written.
        Press(dialog, W::kEdit);
        QCOMPARE(sources.edited, std::vector<std::string>{"D:\\LISTS\\OUT.TXT"});
    }

    void fileResetAndAFailedWrite() {
        WriteFileSettings settings;
        Sources sources;
        // Set before Write is pressed, so that the callback reports a failure.
        sources.writeAnswer = 1;
        W dialog(settings, sources.Get(), nullptr);
        dialog.show();
        sources.chosen = "E:\\DIR\\NAME.TXT";
        Press(dialog, W::kFile);
        QCOMPARE(Ctl<QLineEdit>(dialog, W::kName)->text(), QString("E:\\DIR\\NAME.TXT"));
        QCOMPARE(settings.fileName, std::string("E:\\DIR\\NAME.TXT"));
        sources.chosen.reset(); // the file dialog cancelled: nothing changes
        Press(dialog, W::kFile);
        QCOMPARE(settings.fileName, std::string("E:\\DIR\\NAME.TXT"));
        Press(dialog, W::kWrite);
        QVERIFY(!dialog.Written());
        Press(dialog, W::kReset);
        QVERIFY(Ctl<QLineEdit>(dialog, W::kName)->text().isEmpty());
        QVERIFY(settings.fileName.empty());
        // The one entry comes from Write, which stores the name even though the write then fails.
        // File and Reset change the field and the record but store nothing.
        QCOMPARE(sources.stored.size(), size_t(1));
    }

    void cancelAndTheFrameClose() {
        // The first pass presses Cancel, the second closes the window by its frame; both must end
        // the same way.
        for (bool frame : {false, true}) {
            WriteFileSettings settings;
            Sources sources;
            // Queued before the blocking call below, and fired once that call's event loop runs.
            // The captured frame is still alive then, because the call has not returned.
            QTimer::singleShot(0, this, [&] {
                // RunWriteResultsDialog gives the test no pointer to its dialog, so it is looked
                // up among the visible top-level windows.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<W*>(w); dialog && dialog->isVisible()) {
                        if (frame)
                            dialog->close();
                        else
                            FindControl<QPushButton>(dialog, W::kCancel)->click();
                    }
            });
            // False here means nothing was written, and the untouched logs confirm it.
            QVERIFY(!RunWriteResultsDialog(nullptr, settings, sources.Get()));
            QVERIFY(sources.stored.empty() && sources.written.empty());
        }
    }
};

QTEST_MAIN(WriteResultsDialogTest)
#include "write_results_dialog_test.moc"
