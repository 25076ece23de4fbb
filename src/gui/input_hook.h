// The input hook: it watches every key the program's windows get and turns the release of Tab,
// Backtab and Enter into three actions for the main window (focus to the next control, to the
// previous one, click the focused one), run once the key event has been delivered. Only a
// release whose press the same control got counts: holding a key repeats nothing, and the Enter
// that closes a message box does not also click the control that gets the focus back. The hook
// never takes an event away from a window.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace qob {

class InputHook : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> focusNext;     // Tab
        std::function<void()> focusPrevious; // Backtab (Shift+Tab)
        std::function<void()> clickFocused;  // Enter
    };

    // Installs the hook on the application; it is removed when the hook goes.
    explicit InputHook(Actions actions, QObject* parent = nullptr);
    ~InputHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Key { None, Tab, Enter };
    void Post(const std::function<void()>& action);

    Actions actions_;
    Key pressed_ = Key::None;
    QPointer<QObject> pressedOn_;
};

} // namespace qob
