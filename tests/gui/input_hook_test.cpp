// The input hook: the release of Tab, Backtab and Enter acts once, and only when its press was
// seen on the same control; other keys, repeats and combinations with Ctrl do nothing; the
// windows still get every key.
#include "gui/input_hook.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

using namespace qob;

namespace {

// A window that, like the main window, leaves Tab to the hook.
class RingWindow : public QWidget {
protected:
    bool focusNextPrevChild(bool) override { return true; }
};

// Counts the releases of one key a control gets.
class ReleaseCounter : public QObject {
public:
    explicit ReleaseCounter(int key) : key_(key) {}
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == key_)
            ++releases;
        return false;
    }

private:
    int key_;
};

void Release(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(w, &release);
}

} // namespace

class InputHookTest : public QObject {
    Q_OBJECT
private:
    RingWindow window_;
    QPushButton* a_ = nullptr;
    QPushButton* b_ = nullptr;
    int next_ = 0, previous_ = 0, click_ = 0;
    std::unique_ptr<InputHook> hook_;

    std::vector<int> Counts() {
        QCoreApplication::processEvents(); // the actions run once the key has been delivered
        return {next_, previous_, click_};
    }

private slots:
    void initTestCase() {
        a_ = new QPushButton("a", &window_);
        b_ = new QPushButton("b", &window_);
        b_->move(0, 40);
        window_.show();
        QApplication::setActiveWindow(&window_);
        QVERIFY(QTest::qWaitForWindowActive(&window_));
        hook_ = std::make_unique<InputHook>(
            InputHook::Actions{[this] { ++next_; }, [this] { ++previous_; }, [this] { ++click_; }});
    }
    void cleanupTestCase() { hook_.reset(); }
    void init() {
        next_ = previous_ = click_ = 0;
        a_->setFocus();
        QCOMPARE(QApplication::focusWidget(), a_);
    }

    void releasesAct_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<std::vector<int>>("counts");
        QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier)
                             << std::vector<int>{1, 0, 0};
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                                 << std::vector<int>{0, 1, 0};
        QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier)
                               << std::vector<int>{0, 0, 1};
        QTest::newRow("ctrl+tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier)
                                  << std::vector<int>{0, 0, 0};
        QTest::newRow("other key")
            << int(Qt::Key_A) << int(Qt::NoModifier) << std::vector<int>{0, 0, 0};
    }
    void releasesAct() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(std::vector<int>, counts);
        ReleaseCounter seen(key);
        a_->installEventFilter(&seen);
        const auto k = Qt::Key(key);
        const auto m = Qt::KeyboardModifiers(modifiers);
        QTest::keyPress(a_, k, m);
        QCOMPARE(Counts(), (std::vector<int>{0, 0, 0})); // pressing does nothing yet
        QTest::keyRelease(a_, k, m);
        QCOMPARE(Counts(), counts);
        QCOMPARE(seen.releases, 1); // the control still got its key
        // A second release without a press does nothing.
        QTest::keyRelease(a_, k, m);
        QCOMPARE(Counts(), counts);
    }

    void releaseWithoutItsPressHereDoesNothing() {
        // Pressed on another control (a message box's button, say), released here.
        b_->setFocus();
        QTest::keyPress(b_, Qt::Key_Return);
        a_->setFocus();
        QTest::keyRelease(a_, Qt::Key_Return);
        QCOMPARE(Counts(), (std::vector<int>{0, 0, 0}));
        // Held down: the repeated releases do nothing, the last one acts once.
        QTest::keyPress(a_, Qt::Key_Tab);
        Release(a_, Qt::Key_Tab, Qt::NoModifier, true);
        Release(a_, Qt::Key_Tab, Qt::NoModifier, true);
        QCOMPARE(Counts(), (std::vector<int>{0, 0, 0}));
        Release(a_, Qt::Key_Tab, Qt::NoModifier, false);
        QCOMPARE(Counts(), (std::vector<int>{1, 0, 0}));
        // Enter pressed, Tab released: nothing.
        QTest::keyPress(a_, Qt::Key_Return);
        QTest::keyRelease(a_, Qt::Key_Tab);
        QCOMPARE(Counts(), (std::vector<int>{1, 0, 0}));
    }
};

QTEST_MAIN(InputHookTest)
#include "input_hook_test.moc"
