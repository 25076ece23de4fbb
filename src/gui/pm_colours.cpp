// Colour indexes to colours.
#include "gui/pm_colours.h"

#include <QApplication>
#include <QPalette>

namespace qob {

// Turns a colour index into a fixed RGB value through a single switch. Indexes 1 to 6 use channels
// of 0 or 255, and 9 to 14 repeat the same hues at 128: index 2 gives (255, 0, 0) and index 10
// gives (128, 0, 0).
QColor ColourOf(int index) {
    switch (index) {
    case kClrWhite:
        return QColor(255, 255, 255);
    case kClrBlack:
        return QColor(0, 0, 0);
    case kClrBlue:
        return QColor(0, 0, 255);
    case kClrRed:
        return QColor(255, 0, 0);
    case kClrPink:
        return QColor(255, 0, 255);
    case kClrGreen:
        return QColor(0, 255, 0);
    case kClrCyan:
        return QColor(0, 255, 255);
    case kClrYellow:
        return QColor(255, 255, 0);
    // Neutral gives the same black as kClrBlack.
    case kClrNeutral:
        return QColor(0, 0, 0);
    case kClrDarkGray:
        return QColor(128, 128, 128);
    case kClrDarkBlue:
        return QColor(0, 0, 128);
    case kClrDarkRed:
        return QColor(128, 0, 0);
    case kClrDarkPink:
        return QColor(128, 0, 128);
    case kClrDarkGreen:
        return QColor(0, 128, 0);
    case kClrDarkCyan:
        return QColor(0, 128, 128);
    case kClrBrown:
        return QColor(128, 128, 0);
    case kClrPaleGray:
        return QColor(204, 204, 204);
    // Index 0 lands here too; this colour follows the application's palette.
    default:
        return QApplication::palette().color(QPalette::Window);
    }
}

} // namespace qob
