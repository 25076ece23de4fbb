// Dialog units of the default font and the conversion of control rectangles to pixels. Positions
// are counted from the lower left corner of the parent, as the layout tables give them.
#pragma once

#include <QFont>
#include <QRect>

namespace qob {

// The two measures of a font that dialog units are made of: the average character width and the
// character height (maximum baseline extent), both in pixels.
struct DialogUnits {
    int charWidth = 8;
    int charHeight = 16;
};

// A rectangle in pixels with y counted upwards from the parent's lower edge.
struct BottomUpRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool operator==(const BottomUpRect&) const = default;
};

// Measures a font; without an argument the application's default font.
DialogUnits MeasureDialogUnits(const QFont& font);
DialogUnits MeasureDefaultDialogUnits();

// (x, y, cx, cy) in dialog units to pixels: x*w/4, y*h/8, cx*w/4, cy*h/8, each an integer division.
BottomUpRect DialogToPixels(const DialogUnits& units, int x, int y, int cx, int cy);

// The same rectangle in the top-down coordinates of a parent that is parentHeight pixels high.
QRect ToTopDown(const BottomUpRect& rect, int parentHeight);
BottomUpRect ToBottomUp(const QRect& rect, int parentHeight);

} // namespace qob
