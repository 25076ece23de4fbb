// Wait pointer, check box colours, controls of other dialogs by title, dialog placement.
#include "gui/window_helpers.h"

#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace qob {
namespace {

// Keeps a nested wait pointer, recolours and switches controls, and works out where a dialog goes.
// Work on widgets and the cursor is handed to RunOnMainThread, and results come back through
// locals captured by reference, so those calls rely on it returning only after the lambda has run.
// The wait depth is touched only inside such lambdas and therefore needs no lock. PlaceDialog
// gathers the rectangles, taking the saved place from the source set by SetSavedMainPlace, and
// leaves the arithmetic to PlacedPosition, which touches no window.
int waitDepth = 0;
std::function<QRect()> savedMainPlace;

QString WindowText(const QWidget* w) {
    // The mnemonic marks are taken out of button texts only, so a caller of EnableByTitle names a
    // button without its '&'.
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().remove('&');
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return w->windowTitle();
}

} // namespace

void SetWaitPointer() {
    RunOnMainThread([] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitDepth;
    });
}

void RestorePointer() {
    RunOnMainThread([] {
        // An extra restore is ignored; without this test it would take away an override cursor
        // that other code had set.
        if (waitDepth == 0) return;
        --waitDepth;
        QApplication::restoreOverrideCursor();
    });
}

bool WaitPointerShown() {
    bool shown = false;
    RunOnMainThread([&] { shown = waitDepth > 0; });
    return shown;
}

void CheckBoxColour(QWidget* dialog, int controlId) {
    RunOnMainThread([&] {
        auto* box = FindControl<QCheckBox>(dialog, controlId);
        if (!box) return;
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText,
                         box->isChecked() ? QColor(0, 146, 85) : QColor(226, 5, 5));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
        box->setPalette(palette);
    });
}

bool EnableByTitle(const QString& dialogTitle, const QString& controlText, bool on) {
    bool done = false;
    RunOnMainThread([&] {
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle().left(254) == dialogTitle) dialog = w;
        if (!dialog) return;
        QWidget* control = nullptr;
        // The search goes through nested children too, so a control inside a group box is found.
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (WindowText(child) == controlText) control = child;
        if (!control) return;
        control->setEnabled(on);
        done = true;
    });
    return done;
}

// Example for centring: screen 1920x1080, reference at (100, 200) sized 800x600, dialog 400x300.
// refY is 280, x is 300, y is 430, and the answer is (300, 350).
QPoint PlacedPosition(const QSize& screen, const QRect& reference, const QSize& dialog,
                      PlaceMode mode) {
    // Counted from the screen's lower edge, as the placement rules are given.
    const int refY = screen.height() - reference.y() - reference.height();
    int x = 0, y = 0;
    if (mode == PlaceMode::AlignTopLeft) {
        x = reference.x();
        y = refY + reference.height() - dialog.height();
    } else {
        x = reference.x() + reference.width() / 2 - dialog.width() / 2;
        y = refY + reference.height() / 2 - dialog.height() / 2;
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x + dialog.width() > screen.width()) x = screen.width() - dialog.width();
    // This comes after the lower limit on purpose: for a dialog taller than the screen y turns
    // negative and the answer's top is 0, which keeps the title bar in view.
    if (y + dialog.height() > screen.height()) y = screen.height() - dialog.height();
    return QPoint(x, screen.height() - y - dialog.height());
}

std::function<QRect()> SetSavedMainPlace(std::function<QRect()> source) {
    return std::exchange(savedMainPlace, std::move(source));
}

void PlaceDialog(QWidget* dialog, QWidget* reference, PlaceMode mode) {
    RunOnMainThread([&] {
        QScreen* screen = dialog->screen() ? dialog->screen() : QApplication::primaryScreen();
        QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
        QRect ref;
        // Without a saved place source this mode falls back to the reference; with no reference
        // either, ref stays empty at (0, 0) and the limits put the dialog in the upper left
        // corner.
        if (mode == PlaceMode::CentreOnSavedMain && savedMainPlace) {
            ref = savedMainPlace();
        } else if (reference) {
            QWidget* top = reference->window();
            // A window counts with its frame; a control inside one has only its own area, turned
            // into screen coordinates.
            ref = reference == top ? top->frameGeometry()
                                   : QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size());
        }
        dialog->move(PlacedPosition(screenSize, ref, dialog->frameGeometry().size(), mode));
    });
}

std::string LocalText(const QString& text, std::size_t limit) {
    std::string s = text.toLocal8Bit().toStdString();
    // The limit is applied after the conversion, since one character may take several bytes.
    if (s.size() > limit) s.resize(limit);
    return s;
}

} // namespace qob
