// Code page 850 and the display text of result lines.
#include "system/code_page_850.h"

#include <cstdint>

namespace qob {
namespace {

// Bytes 0x80 to 0xFF of code page 850.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// True for 0x80 to 0xBF, the bytes whose top two bits are 10.
bool Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

// The table starts at byte 0x80, hence the subtraction: 0x84 reads entry 4, U+00E4.
char32_t CodePage850Char(unsigned char byte) {
    return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

// Both range ends are written before any return, so they are set even when the result is 0 or 1,
// where they mean nothing.
int Utf8SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;  // no overlong forms
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
        return 4;
    }
    // Left over are 0x80 to 0xC1, which includes the continuation bytes, and 0xF5 to 0xFF.
    return 0;
}

// Surrogates and values above U+10FFFF are not checked here, so the caller must keep them out.
// U+00E4 gives 0xC3 0xA4: its upper bits (3) go into the lead byte, its low six (0x24) into the
// second.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Empty input is valid.
bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char low = 0, high = 0; // the allowed range of the second byte
        const std::size_t length = static_cast<std::size_t>(Utf8SequenceLength(p[i], low, high));
        if (length == 0) return false;
        if (length > 1) {
            // The length test must come first, as it keeps a sequence cut off at the end from
            // being read past it. The second byte is fully tested here, so the loop below starts
            // at the third.
            if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
            for (std::size_t k = 2; k < length; ++k)
                if (!Continuation(p[i + k])) return false;
        }
        i += length;
    }
    return true;
}

// The choice is made for the whole line: a single invalid byte sends its valid sequences through
// code page 850 too. With a stray 0x84 in the line, 0xC3 0xA4 shows as U+251C U+00F1 instead of
// U+00E4.
std::string LineTextAsUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // Only an estimate, since box-drawing characters take three bytes each; the string grows if
    // needed.
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        AppendUtf8(out, CodePage850Char(static_cast<unsigned char>(c)));
    return out;
}

} // namespace qob
