// Bubble help over the main window: the text of the control under the resting pointer (after
// the delay, or on a tick of the pointer timer), nothing over controls without a text, the
// bubble gone when the pointer leaves, a click or the window's deactivation, and registering
// and leaving.
#include "gui/bubble_help.h"
#include "gui/control_lookup.h"
#include "platform/scoped_seam.h"
#include "shell/ui/main_frame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

using namespace qob;

class BubbleHelpTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindowEngine> engine_;
    std::unique_ptr<MainFrame> frame_;
    ClientWindow* client_ = nullptr;
    QPoint pointer_;
    ScopeExit restorePointer_;

    // The pointer comes to rest over the middle of a widget (or a point of the client).
    void MoveTo(QWidget* w, QPoint at = {}) {
        pointer_ = w->mapToGlobal(at.isNull() ? w->rect().center() : at);
        QMouseEvent move(QEvent::MouseMove, client_->mapFromGlobal(pointer_), pointer_,
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(client_, &move);
    }

private slots:
    void init() {
        restorePointer_ = InstallSeam(SetPointerPosition, [this] { return pointer_; });
        engine_ = std::make_unique<MainWindowEngine>();
        engine_->presentDrives = [] { return std::string("CD"); };
        frame_ = std::make_unique<MainFrame>(*engine_);
        client_ = frame_->Client();
        frame_->resize(800, 480);
        frame_->show();
        QApplication::setActiveWindow(frame_.get());
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        StartBubbleHelp(client_);
    }
    void cleanup() {
        StopBubbleHelp(client_);
        frame_.reset();
        engine_.reset();
        restorePointer_.Run();
    }

    void textOfTheControlUnderThePointer_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("search button") << 1006 << "Start a search.";
        QTest::newRow("search path box") << 1005 << "Enter a searchpath.";
        QTest::newRow("show icons") << 1050 << "Show icon with file name.";
        QTest::newRow("environment box") << 1020 << "Search environment (PATH, LIBPATH...) .";
        QTest::newRow("files label") << 1033 << "Enter text to search for.";
        QTest::newRow("search label") << 1025 << "";
        QTest::newRow("result list") << 1001 << "";
    }
    void textOfTheControlUnderThePointer() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QWidget* control = FindControl(client_, id);
        // The entry field of a combination box stands for the box.
        if (auto* box = qobject_cast<QComboBox*>(control)) {
            MoveTo(box->lineEdit());
        } else {
            MoveTo(control);
        }
        TickBubbleHelp(client_);
        QCOMPARE(BubbleText(), text);
        QCOMPARE(BubbleControl(), text.isEmpty() ? nullptr : control);
        QCOMPARE(BubblePopup() != nullptr, !text.isEmpty());
    }

    void bubbleAfterTheDelayAndItsEnd() {
        QWidget* button = FindControl(client_, 1024);
        MoveTo(button);
        QTRY_COMPARE_WITH_TIMEOUT(BubbleText(), QString("Select a searchpath."), 20000);
        QWidget* popup = BubblePopup();
        QVERIFY(popup && popup->isVisible());
        // A shaped popup whose lower left corner is at the pointer.
        QVERIFY(!popup->mask().isEmpty() && popup->mask() != QRegion(popup->rect()));
        QVERIFY(!popup->mask().contains(QPoint(popup->width() - 1, 0)));
        QCOMPARE(popup->geometry().bottomLeft() + QPoint(0, 1), pointer_);
        QVERIFY(!popup->isActiveWindow() && popup->focusPolicy() == Qt::NoFocus);

        // Still over the button: it stays; moved away: it goes on the next tick.
        TickBubbleHelp(client_);
        QVERIFY(popup->isVisible());
        MoveTo(client_, QPoint(2, 2));
        QVERIFY(!popup->isVisible() && BubbleText().isEmpty());

        // A click, and the window going inactive, take it away too.
        QWidget* more = FindControl(client_, 1045);
        MoveTo(more);
        TickBubbleHelp(client_);
        QCOMPARE(BubbleText(), QString("Enter more file patterns."));
        QVERIFY(popup->isVisible());
        QTest::mouseClick(more, Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        TickBubbleHelp(client_);
        QVERIFY(popup->isVisible());
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(frame_.get(), &deactivate);
        QVERIFY(!popup->isVisible());
    }

    void registeringAndLeaving() {
        QVERIFY(BubbleHelpRegistered(client_));
        StopBubbleHelp(client_);
        QVERIFY(!BubbleHelpRegistered(client_));
        QVERIFY(!client_->hasMouseTracking());
        MoveTo(FindControl(client_, 1006));
        TickBubbleHelp(client_);
        QVERIFY(!BubbleControl());
        StopBubbleHelp(client_); // twice: nothing

        // A window that goes while registered leaves by itself.
        auto other = std::make_unique<QWidget>();
        StartBubbleHelp(other.get());
        StartBubbleHelp(other.get());
        QVERIFY(BubbleHelpRegistered(other.get()));
        const QWidget* gone = other.get();
        other.reset();
        QVERIFY(!BubbleHelpRegistered(gone));
    }
};

QTEST_MAIN(BubbleHelpTest)
#include "bubble_help_test.moc"
