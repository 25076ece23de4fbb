// The dialogs' common behaviour: commands by id, the close key and the frame's close as the Cancel
// button, the entry controls' alarm and focus request, the help panel of the dialog's id.
#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "gui/program_dialog.h"
#include "platform/scoped_seam.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qob;

namespace {

// Drives a small dialog through clicks, keys, a window close and posted messages, and compares
// what reached its handlers. SampleDialog appends each call of OnCommand, OnControl and OnMessage
// to a public vector, which the tests read afterwards in order. The beep record lies outside the
// dialog, so a test that counts alarms resets it first.
class SampleDialog : public ProgramDialog {
public:
    explicit SampleDialog(QWidget* reference) : ProgramDialog(109, reference) {
        auto* ok = new QPushButton("~Ok", this);
        auto* cancel = new QPushButton("Cancel", this);
        auto* box = new QCheckBox("Hidden", this);
        auto* edit = new QLineEdit(this);
        SetControlId(ok, 1);
        SetControlId(cancel, 2);
        SetControlId(box, 3020);
        SetControlId(edit, 3030);
        // Command 2 now stands for Escape and for closing the frame, so both end in OnCommand(2)
        // as a click on the button would.
        SetCloseCommand(2);
        ConnectControls();
    }
    std::vector<int> commands, controls;
    std::vector<std::pair<int, int>> messages;

protected:
    void OnCommand(int id) override {
        commands.push_back(id);
        // 0 is QDialog::Rejected. Without this call the command would only be recorded and the
        // dialog would stay visible.
        if (id == 2) done(0);
    }
    void OnControl(int id) override { controls.push_back(id); }
    bool OnMessage(int message, int param1) override {
        messages.emplace_back(message, param1);
        return true;
    }
};

} // namespace

class ProgramDialogTest : public QObject {
    Q_OBJECT
private slots:
    void commandsAndClosing() {
        QWidget main;
        main.resize(600, 400);
        main.show();
        SampleDialog dialog(&main);
        dialog.show();
        FindControl<QPushButton>(&dialog, 1)->click();
        FindControl<QCheckBox>(&dialog, 3020)->click();
        // The push button lands in commands and the check box in controls; neither click shows up
        // in both.
        QCOMPARE(dialog.commands, std::vector<int>{1});
        QCOMPARE(dialog.controls, std::vector<int>{3020});
        QTest::keyClick(&dialog, Qt::Key_Escape); // the close key is Cancel
        QCOMPARE(dialog.commands, (std::vector<int>{1, 2}));
        QVERIFY(!dialog.isVisible());
    }

    void closingTheFrameIsCancel() {
        SampleDialog dialog(nullptr);
        dialog.show();
        dialog.close(); // the Cancel button decides, and it closes the dialog
        QCOMPARE(dialog.commands, std::vector<int>{2});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void entryControlMessageSoundsTheAlarmAndMovesTheFocus() {
        SampleDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        FindControl<QCheckBox>(&dialog, 3020)->setFocus();
        ResetRecordedBeeps();
        PostDialogMessage(&dialog, kWmUser, 3030);
        QTRY_COMPARE(RecordedBeeps().count, 1);
        QWidget* edit = FindControl(&dialog, 3030);
        QTRY_VERIFY(edit->hasFocus() || QApplication::focusWidget() == edit);
        // Other private messages go to the dialog's own handling, without an alarm.
        PostDialogMessage(&dialog, kWmUser + 5, 7);
        // Exactly one entry: the earlier kWmUser message for 3030 was used up by the base class
        // and did not reach OnMessage.
        QTRY_COMPARE(dialog.messages, (std::vector<std::pair<int, int>>{{kWmUser + 5, 7}}));
        QCOMPARE(RecordedBeeps().count, 1);
    }

    void alarmAndFocusAndHelp() {
        SampleDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ResetRecordedBeeps();
        dialog.AlarmAndFocus(3030);
        // The alarm is compared at once because it sounds within the call, while the focus may
        // need the event loop and is polled.
        QCOMPARE(RecordedBeeps().count, 1);
        QTRY_VERIFY(FindControl(&dialog, 3030)->hasFocus() ||
                    QApplication::focusWidget() == FindControl(&dialog, 3030));
        int panel = -1;
        // The handler writes to panel by reference, so panel is declared first and outlives the
        // guard.
        const auto help = InstallSeam(ProgramDialog::SetHelpHandler,
                                      std::function<void(int)>([&](int p) { panel = p; }));
        dialog.ShowHelp();
        // 109 is the id SampleDialog gave to the base constructor.
        QCOMPARE(panel, 109);
    }
};

QTEST_MAIN(ProgramDialogTest)
#include "program_dialog_test.moc"
