// Placing controls from dialog-unit rectangles.
#include "gui/control_placement.h"

#include <QVariant>

namespace qob {
namespace {

constexpr char kRectProperty[] = "qobRect";
constexpr char kAnchorProperty[] = "qobAnchor";

void Place(QWidget* control, int parentHeight) {
    QVariant v = control->property(kRectProperty);
    // Without a recorded rectangle the control stays where it is, so PlaceChildren can pass
    // children that were never given one.
    if (!v.isValid()) return;
    QRect top = ToTopDown(PlacedRect(control), parentHeight);
    // The cut comes after the flip to top-down, so the top edge stays put and only the lower part,
    // the room for the list, is given up.
    if (control->property(kAnchorProperty).toInt() == static_cast<int>(Anchor::TopPart)) {
        int h = std::min(top.height(), control->sizeHint().height());
        top.setHeight(h);
    }
    control->setGeometry(top);
}

} // namespace

void SetDialogRect(QWidget* control, const DialogUnits& units, int x, int y, int cx, int cy,
                   Anchor anchor) {
    BottomUpRect r = DialogToPixels(units, x, y, cx, cy);
    // This QRect only carries the four numbers: its y still counts upwards, and PlacedRect unpacks
    // it again. Both properties must be set before Place, which reads them.
    control->setProperty(kRectProperty, QRect(r.x, r.y, r.cx, r.cy));
    control->setProperty(kAnchorProperty, static_cast<int>(anchor));
    // A control without a parent has no height to be flipped against; its record waits for a later
    // PlaceChildren.
    if (control->parentWidget()) Place(control, control->parentWidget()->height());
}

BottomUpRect PlacedRect(const QWidget* control) {
    QRect r = control->property(kRectProperty).toRect();
    return {r.x(), r.y(), r.width(), r.height()};
}

void PlaceChildren(QWidget* parent) {
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child)) Place(w, parent->height());
}

} // namespace qob
