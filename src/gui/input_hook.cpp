// The input hook as an application event filter.
#include "gui/input_hook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qob {
namespace {

// The first receiver of a key event: the focus widget, or the window when none has the focus
// (the event then goes on to the parents; they are not the control the key was pressed on).
bool FirstReceiver(QObject* watched) {
    if (!watched->isWidgetType()) return false;
    QWidget* focus = QApplication::focusWidget();
    return focus ? watched == focus : static_cast<QWidget*>(watched)->isWindow();
}

bool WithoutCtrlOrAlt(const QKeyEvent* key) {
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

InputHook::InputHook(Actions actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)) {
    qApp->installEventFilter(this);
}

InputHook::~InputHook() {
    if (qApp) qApp->removeEventFilter(this);
}

bool InputHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || !WithoutCtrlOrAlt(key) || !FirstReceiver(watched)) return false;
    Key which = Key::None;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        which = Key::Tab;
    else if (key->key() == Qt::Key_Return)
        which = Key::Enter;
    if (which == Key::None) return false;

    if (type == QEvent::KeyPress) {
        pressed_ = which;
        pressedOn_ = watched;
        return false;
    }
    const bool pressedHere = pressed_ == which && pressedOn_ == watched;
    pressed_ = Key::None;
    pressedOn_ = nullptr;
    if (!pressedHere) return false;
    if (which == Key::Enter)
        Post(actions_.clickFocused);
    else if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
        Post(actions_.focusPrevious);
    else
        Post(actions_.focusNext);
    return false;
}

void InputHook::Post(const std::function<void()>& action) {
    if (action) QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);
}

} // namespace qob
