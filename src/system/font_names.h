// Fonts named as the program names them, "points.face" ("8.Courier", "10.System Monospaced"),
// and the host families that stand in for the program's faces. The windowing layer makes real
// fonts of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qob {

struct FontNameSize {
    int points = 0;   // 0 when the text gives no size
    std::string face; // the whole text when it has no "."
};

// Splits "points.face" at its first ".".
FontNameSize ParseFontNameSize(std::string_view text);

// The families to try for a face, in order of preference, the face itself first.
std::vector<std::string> StandInFamilies(std::string_view face);

// The program's fixed-pitch faces ("Courier", "System Monospaced", "System VIO"), in any case.
bool IsMonospacedFace(std::string_view face);

} // namespace qob
