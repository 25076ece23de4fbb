// The display text of result lines: valid UTF-8 as it is, anything else in code page 850.
#include "system/code_page_850.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

struct LineCase {
    const char* name;
    std::string bytes;
    std::string text; // UTF-8
};

TEST(CodePage850, LinesShowAsUtf8OrCodePage850) {
    const LineCase cases[] = {
        {"ascii", "C:\\DIR\\FILE.TXT", "C:\\DIR\\FILE.TXT"},
        {"utf-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"latin-1", "caf\xE9", "caf\xC3\x9A"},                                   // 0xE9 is U+00DA
        {"box drawing", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"}, // U+2554 2550 2557
        {"first and last", std::string("\x80\xFF", 2), "\xC3\x87\xC2\xA0"},      // U+00C7, U+00A0
        {"overlong", "\xC0\x80", "\xE2\x94\x94\xC3\x87"},                        // U+2514, U+00C7
        {"surrogate", "\xED\xA0\x80", "\xC3\x9D\xC3\xA1\xC3\x87"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC2\xB6\xC3\x89\xC3\x87\xC3\x87"},
        {"cut short", "ab\xE2\x82", "ab\xC3\x94\xC3\xA9"},
        // One byte that is not UTF-8 turns the whole line into code page 850.
        {"mixed", "\xC3\xA9\xE9", "\xE2\x94\x9C\xC2\xAE\xC3\x9A"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(LineTextAsUtf8(c.bytes), c.text) << c.name;
}

TEST(CodePage850, EveryByteIsACharacter) {
    EXPECT_EQ(CodePage850Char('A'), U'A');
    EXPECT_EQ(CodePage850Char(0x9F), U'\u0192');
    EXPECT_EQ(CodePage850Char(0xD5), U'\u0131');
    EXPECT_EQ(CodePage850Char(0xF2), U'\u2017');
    for (int b = 0x80; b <= 0xFF; ++b) {
        EXPECT_GE(CodePage850Char(static_cast<unsigned char>(b)), 0xA0u) << b;
        EXPECT_NE(CodePage850Char(static_cast<unsigned char>(b)), 0xFFFDu) << b;
    }
}

} // namespace
} // namespace qob
