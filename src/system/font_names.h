// Fonts named as the program names them, "points.face" ("8.Courier", "10.System Monospaced").
// The windowing layer makes real fonts of them.
#pragma once

#include <string>
#include <string_view>

namespace qob {

struct FontNameSize {
    int points = 0;   // 0 when the text gives no size
    std::string face; // the whole text when it has no "."
};

// Splits "points.face" at its first ".".
FontNameSize ParseFontNameSize(std::string_view text);

} // namespace qob
