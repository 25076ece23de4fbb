// Reading layout tables.
#include "gui/control_layout.h"

#include <algorithm>
#include <cstdlib>

namespace qob {

// atoi stops at the first character that is not a digit, so "#12" gives 12, while "#" and "#x"
// give 0, the same answer as a text without "#".
int IconNumber(const char* text) {
    if (!text || text[0] != '#') return 0;
    return std::atoi(text + 1);
}

const ControlLayout* FindLayoutEntry(std::span<const ControlLayout> controls, int id,
                                     ControlKind kind) {
    for (const ControlLayout& entry : controls)
        if (entry.id == id && entry.kind == kind) return &entry;
    return nullptr;
}

LayoutExtent ExtentOf(std::span<const ControlLayout> controls) {
    // Starting at 0 makes an empty table 0 by 0 and keeps entries left of or below the origin from
    // giving a negative extent.
    LayoutExtent extent{0, 0};
    for (const ControlLayout& entry : controls) {
        extent.cx = std::max(extent.cx, entry.x + entry.cx);
        extent.cy = std::max(extent.cy, entry.y + entry.cy);
    }
    return extent;
}

} // namespace qob
