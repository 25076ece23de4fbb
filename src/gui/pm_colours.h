// The colour indexes of the graphics interface that the program names, and their colours here.
#pragma once

#include <QColor>

namespace qob {

enum PmColour : int {
    kClrWhite = -2,
    kClrBlack = -1,
    kClrBackground = 0, // the default window background
    kClrBlue = 1,
    kClrRed = 2,
    kClrPink = 3,
    kClrGreen = 4,
    kClrCyan = 5,
    kClrYellow = 6,
    kClrNeutral = 7,
    kClrDarkGray = 8,
    kClrDarkBlue = 9,
    kClrDarkRed = 10,
    kClrDarkPink = 11,
    kClrDarkGreen = 12,
    kClrDarkCyan = 13,
    kClrBrown = 14,
    kClrPaleGray = 15,
};

// The colour of an index; kClrBackground and unknown indexes give the window background.
QColor ColourOf(int index);

} // namespace qob
