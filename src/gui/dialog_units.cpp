// Dialog units: measuring the default font and converting layout rectangles.
#include "gui/dialog_units.h"

#include "gui/fonts.h"

#include <QApplication>

namespace qob {

DialogUnits MeasureDialogUnits(const QFont& font) {
    const FontMeasures measures = MeasureFont(font);
    DialogUnits units;
    // At least 1, so that a font reporting a zero measure cannot shrink every rectangle to
    // nothing.
    units.charWidth = std::max(1, measures.aveCharWidth);
    units.charHeight = std::max(1, measures.maxBaselineExt);
    return units;
}

DialogUnits MeasureDefaultDialogUnits() {
    return MeasureDialogUnits(QApplication::font());
}

BottomUpRect DialogToPixels(const DialogUnits& units, int x, int y, int cx, int cy) {
    // Multiplying first keeps the fraction: 3 units at width 6 give 18 / 4 = 4, while 3 / 4 first
    // would give 0. Position and size are rounded separately, so adjoining rectangles can be a
    // pixel apart.
    return {x * units.charWidth / 4, y * units.charHeight / 8, cx * units.charWidth / 4,
            cy * units.charHeight / 8};
}

QRect ToTopDown(const BottomUpRect& rect, int parentHeight) {
    // In a parent 100 high, y 10 and cy 20 give a top edge of 100 - 10 - 20 = 70.
    return QRect(rect.x, parentHeight - rect.y - rect.cy, rect.cx, rect.cy);
}

BottomUpRect ToBottomUp(const QRect& rect, int parentHeight) {
    return {rect.x(), parentHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

} // namespace qob
