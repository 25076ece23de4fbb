// The hit lines put together by hand give the texts printf gives.
#include "search/hit_lines.h"

#include <gtest/gtest.h>

#include "system/text_utils.h"

namespace qob {
namespace {

// Builds each line twice, with the hand-written formatter and with FormatText, and expects equal
// text. Nested loops pair the values, so each field is tried short and overlong beside the others.
TEST(HitLines, DescriptionAndDisplayLineAsPrintfWritesThem) {
    // Zero matters because precision 0 prints it as blanks. The large values outgrow their fields,
    // which must widen and not cut digits.
    const unsigned long values[] = {0, 1, 9, 10, 255, 4095, 65535, 99999999, 123456789012UL};
    for (unsigned long line : values) {
        for (unsigned long offset : values) {
            std::string hex = FormatText("%6.0lx", offset);
            UpperCaseAscii(hex);
            std::string got;
            FormatHitDescription(got, line, offset);
            EXPECT_EQ(got, FormatText("%s %4.0lu  at Offset (DEC/HEX): %8.0lu / %s", "Line:", line,
                                      offset, hex.c_str()));
        }
    }
    // The columns are three characters wide: 999 fills them, 1000 overflows, and -5 adds a sign.
    const int64_t columns[] = {0, 3, 12, 999, 1000, 123456, -5};
    for (int64_t start : columns) {
        for (bool truncated : {false, true}) {
            std::string got;
            FormatDisplayLine(got, "=>", start, start + 4, truncated, "text \r here");
            EXPECT_EQ(got, FormatText("%s%3s%3s %s%s", "=>", std::to_string(start).c_str(),
                                      std::to_string(start + 4).c_str(),
                                      truncated ? "Truncated! " : "", "text \r here"));
        }
    }
}

} // namespace
} // namespace qob
