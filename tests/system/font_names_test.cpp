// The program's font names: "points.face" split into its size and face.
#include "system/font_names.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

TEST(FontNames, PointsAndFace) {
    struct Case {
        const char* text;
        int points;
        const char* face;
    } cases[] = {
        {"8.Courier", 8, "Courier"},
        {"10.System Monospaced", 10, "System Monospaced"},
        {"Helv", 0, "Helv"},         // no size
        {".Tms Rmn", 0, "Tms Rmn"},  // an empty size
        {"x.Courier", 0, "Courier"}, // a size that is no number
        {"12.Face.Bold", 12, "Face.Bold"},
    };
    for (const Case& c : cases) {
        const FontNameSize named = ParseFontNameSize(c.text);
        EXPECT_EQ(named.points, c.points) << c.text;
        EXPECT_EQ(named.face, c.face) << c.text;
    }
}

} // namespace
} // namespace qob
