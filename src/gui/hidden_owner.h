// The window that asks for a standard dialog is hidden while the dialog is open and shown again
// afterwards. Meanwhile the program must not end because a window closes and none seems left
// (the dialog itself, a message box, the help window): the application's quit on the last
// closed window is off until the owner is back.
#pragma once

#include <QPointer>
#include <QWidget>

namespace qob {

class HiddenOwner {
public:
    // Hides owner's window when it is shown; nothing for a null owner.
    explicit HiddenOwner(QWidget* owner);
    ~HiddenOwner() { Restore(); }
    HiddenOwner(const HiddenOwner&) = delete;
    HiddenOwner& operator=(const HiddenOwner&) = delete;

    // Shows the window again (once) and puts the quit rule back.
    void Restore();

private:
    QPointer<QWidget> window_;
    bool hidden_ = false;
    bool restored_ = false;
    bool quitOnLastWindowClosed_ = true;
};

} // namespace qob
