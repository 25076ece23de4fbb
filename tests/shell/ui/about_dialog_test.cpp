// The About dialog: its texts, its closing, and the record that its animation has run.
#include "gui/control_lookup.h"
#include "shell/ui/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace qob;

// Shows an About dialog twice, ending it once through its button and once by closing the window.
// Both dialogs get the same animated variable by reference, which reads 1 once the first has been
// shown.
class AboutDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheTitleAndClosesWithOkOrTheFrame() {
        std::int32_t animated = 0;
        AboutDialog dialog(animated);
        QCOMPARE(dialog.windowTitle(), QString("About QOB V7.4"));
        QCOMPARE(dialog.DialogId(), 100);
        QCOMPARE(FindControl<QLabel>(&dialog, AboutDialog::kTitle)->text(),
                 QString("Text+File searcher Command maker QOB V7.5a"));
        QCOMPARE(FindControl<QLabel>(&dialog, AboutDialog::kVersion)->text(),
                 QString("Version 7.5a"));
        auto* ok = FindControl<QPushButton>(&dialog, AboutDialog::kOk);
        QCOMPARE(ok->text(), QString("&Ok!"));
        dialog.show();
        // The variable started at 0, so the 1 was written by the dialog, at the latest while being
        // shown.
        QCOMPARE(animated, 1);
        ok->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        AboutDialog again(animated);
        again.show();
        again.close();
        QVERIFY(!again.isVisible());
        // Closing the frame gives Accepted too, where a plain QDialog would report Rejected.
        QCOMPARE(again.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
