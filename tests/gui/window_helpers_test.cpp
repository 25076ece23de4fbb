// Dialog placement on the screen, controls of other dialogs by title, check box colours.
#include "gui/control_lookup.h"
#include "gui/qt_window_services.h"
#include "gui/window_helpers.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace qob;

// Checks the dialog helpers against real widgets: where a dialog lands on the screen, buttons
// switched through their dialog's title, check box colours and the wait pointer. Two tests call
// the helpers from a second thread while the main thread keeps dispatching events, and read the
// plain result variables only after joining that thread. The wait pointer and the installed window
// services outlast a single call, so the tests that set them also put them back.
class WindowHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void placement_data() {
        QTest::addColumn<QRect>("reference");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("expected");
        // Screen 1000 x 800, dialog 300 x 200.
        QTest::newRow("centred") << QRect(100, 100, 500, 400) << 1 << QPoint(200, 200);
        // Centring gives x = 800 + (400 - 300) / 2 = 850, which is pulled back to 1000 - 300 = 700
        // so that the whole dialog stays visible.
        QTest::newRow("right edge") << QRect(800, 100, 400, 400) << 1 << QPoint(700, 200);
        // Centring gives x = -300 + (200 - 300) / 2 = -350, raised to 0.
        QTest::newRow("left of the screen") << QRect(-300, 100, 200, 400) << 1 << QPoint(0, 200);
        QTest::newRow("above the screen") << QRect(100, -400, 400, 300) << 1 << QPoint(150, 0);
        QTest::newRow("top left") << QRect(120, 80, 500, 400) << 3 << QPoint(120, 80);
        // Mode 3 takes the reference's corner, but y = 700 would overrun the screen, so it becomes
        // 800 - 200 = 600.
        QTest::newRow("top left at the bottom")
            << QRect(120, 700, 500, 400) << 3 << QPoint(120, 600);
    }
    void placement() {
        QFETCH(QRect, reference);
        QFETCH(int, mode);
        QFETCH(QPoint, expected);
        QCOMPARE(PlacedPosition(QSize(1000, 800), reference, QSize(300, 200), PlaceMode(mode)),
                 expected);
    }

    void enableByTitleFromAWorker() {
        QDialog other, dialog;
        other.setWindowTitle("QOB V7.5a Directory Deleter");
        dialog.setWindowTitle("QOB V7.5a Directory Report");
        auto* otherRun = new QPushButton("Run", &other);
        auto* run = new QPushButton("Run", &dialog);
        auto* clear = new QPushButton("Clear", &dialog);
        other.show();
        dialog.show();
        bool result = false;
        std::thread worker(
            [&] { result = EnableByTitle("QOB V7.5a Directory Report", "Run", false); });
        // The disabled button ends this loop. Joining the worker first would stop event
        // dispatching, and a call that waits for the main thread would then never return.
        while (!worker.joinable() || run->isEnabled()) {
            QCoreApplication::processEvents();
            if (!run->isEnabled()) break;
        }
        worker.join();
        QVERIFY(result);
        QVERIFY(!run->isEnabled());
        QVERIFY(otherRun->isEnabled() && clear->isEnabled());
        QVERIFY(EnableByTitle("QOB V7.5a Directory Report", "Run", true));
        QVERIFY(run->isEnabled());
        QVERIFY(!EnableByTitle("QOB V7.5a Clipboard", "Run", false));
        QVERIFY(!EnableByTitle("QOB V7.5a Directory Report", "Quit", false));
    }

    void checkBoxColourShowsTheState() {
        QWidget dialog;
        auto* box = new QCheckBox("Size", &dialog);
        SetControlId(box, 3001);
        box->setChecked(true);
        CheckBoxColour(&dialog, 3001);
        QCOMPARE(box->palette().color(QPalette::WindowText), QColor(0, 146, 85));
        box->setChecked(false);
        CheckBoxColour(&dialog, 3001);
        QCOMPARE(box->palette().color(QPalette::WindowText), QColor(226, 5, 5));
    }

    void engineServicesFromAWorker() {
        QDialog dialog;
        dialog.setWindowTitle("QOB V7.5a Clipboard");
        auto* use = new QPushButton("Use!", &dialog);
        auto* useQuit = new QPushButton("Use+Quit!", &dialog);
        dialog.show();
        SetWindowServices(&WindowServicesOfWindows());
        std::atomic<bool> done = false;
        bool pointerDuringPass = false;
        std::thread worker([&] {
            {
                // The inner block destroys this guard before done is set, so the pointer is
                // already restored when the main thread sees done.
                WaitPointer pointer;
                pointerDuringPass = WaitPointerShown();
                EnableClipboardUseButtons(Windows(), false);
            }
            done = true;
        });
        QTRY_VERIFY(done.load());
        worker.join();
        SetWindowServices(nullptr);
        QVERIFY(pointerDuringPass);
        QVERIFY(!WaitPointerShown());
        QVERIFY(!use->isEnabled() && !useQuit->isEnabled());
    }

    void waitPointerRestores() {
        SetWaitPointer();
        QVERIFY(WaitPointerShown());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        RestorePointer();
        QVERIFY(!WaitPointerShown());
        // Qt returns a null override cursor only when its stack is empty, so a single restore
        // undid the single set.
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(WindowHelpersTest)
#include "window_helpers_test.moc"
