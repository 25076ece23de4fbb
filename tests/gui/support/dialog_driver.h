// Answering a modal dialog from a test: act runs on the dialog once it is open (the dialog runs
// its own event loop meanwhile), and its buttons are pressed as the user presses them.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace qob::test {

template <class D> class WhenOpen {
public:
    explicit WhenOpen(std::function<void(D*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                timer_.stop();
                act_(d);
            }
        });
        timer_.start(5);
    }

private:
    std::function<void(D*)> act_;
    QTimer timer_;
};

// Presses the dialog's OK (accepting) button.
inline void PressOk(QDialog* d) {
    auto* buttons = d->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
            QVERIFY(b->isEnabled());
            b->click();
            return;
        }
    QFAIL("no OK button");
}

inline void PressHelp(QDialog* d) {
    auto* buttons = d->findChild<QDialogButtonBox*>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Help));
    buttons->button(QDialogButtonBox::Help)->click();
}

} // namespace qob::test
