// Hiding the asking window around a standard dialog.
#include "gui/hidden_owner.h"

#include <QApplication>

namespace qob {

// Construction saves the quit setting, turns it off and hides the owner's top-level window;
// Restore, called directly or by the destructor, undoes both once.
HiddenOwner::HiddenOwner(QWidget* owner)
    : window_(owner ? owner->window() : nullptr),
      quitOnLastWindowClosed_(QGuiApplication::quitOnLastWindowClosed()) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (window_ && window_->isVisible()) {
        window_->hide();
        hidden_ = true;
    }
}

void HiddenOwner::Restore() {
    if (restored_) return;
    restored_ = true;
    // The guarded pointer is null if the window was destroyed meanwhile.
    if (hidden_ && window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

} // namespace qob
