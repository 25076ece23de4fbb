// Places child controls from rectangles in dialog units, counted from the parent's lower edge,
// and keeps them there when the parent changes its height (they stay at their distance from the
// bottom, as the layout tables mean it).
#pragma once

#include "gui/dialog_units.h"

#include <QWidget>

namespace qob {

enum class Anchor {
    Whole,   // the control fills its rectangle
    TopPart, // a drop-down box: the rectangle includes its list; the control takes its top part
};

// Records the control's rectangle (dialog units) and places it at once.
void SetDialogRect(QWidget* control, const DialogUnits& units, int x, int y, int cx, int cy,
                   Anchor anchor = Anchor::Whole);

// The recorded pixel rectangle (bottom-up), or an empty one when the control has none.
BottomUpRect PlacedRect(const QWidget* control);

// Moves every child with a recorded rectangle to its place for the parent's current height.
void PlaceChildren(QWidget* parent);

} // namespace qob
