// UTF-8 decoding with the code page 850 fallback for printed text.
#include "tools/print_text.h"

namespace qob {
namespace {

// 0x01 to 0x1F as the signs of the font, 0x00 as a blank.
constexpr char32_t kControlSigns[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t kUpperHalf[128] = {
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

bool Continuation(std::uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// Length of the sequence a lead byte starts (0: not a lead byte), and the range its second byte
// must lie in (no overlong forms, no surrogates, nothing above U+10FFFF).
int SequenceLength(std::uint8_t lead, std::uint8_t& low, std::uint8_t& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        return 4;
    }
    return 0;
}

} // namespace

char32_t Cp850Char(std::uint8_t byte) {
    if (byte < 0x20) return kControlSigns[byte];
    if (byte == 0x7F) return 0x2302;
    if (byte < 0x80) return byte;
    return kUpperHalf[byte - 0x80];
}

PrintChar DecodePrintChar(const std::uint8_t* text, std::size_t available) {
    PrintChar c;
    if (available == 0) return c;
    const std::uint8_t lead = text[0];
    std::uint8_t low = 0, high = 0;
    const int n = lead < 0x80 ? 1 : SequenceLength(lead, low, high);
    if (n > 1 && static_cast<std::size_t>(n) <= available && text[1] >= low && text[1] <= high) {
        bool valid = true;
        for (int i = 2; i < n; ++i)
            valid = valid && Continuation(text[i]);
        if (valid) {
            char32_t code = lead & (0x7F >> n);
            for (int i = 1; i < n; ++i)
                code = (code << 6) | (text[i] & 0x3F);
            c.code = code;
            c.length = static_cast<std::uint8_t>(n);
            return c;
        }
    }
    c.byte = lead;
    c.code = Cp850Char(lead);
    c.length = 1;
    return c;
}

std::size_t CutUtf8Tail(const std::uint8_t* text, std::size_t length) {
    // A cut sequence has its lead byte among the last three bytes and no more than the lead
    // asks for after it, each of them a fitting continuation.
    for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
        const std::uint8_t b = text[length - back];
        if (Continuation(b)) continue;
        std::uint8_t low = 0, high = 0;
        const int n = b < 0x80 ? 1 : SequenceLength(b, low, high);
        if (n <= static_cast<int>(back)) return 0;
        if (back >= 2 && (text[length - back + 1] < low || text[length - back + 1] > high))
            return 0;
        return back;
    }
    return 0;
}

void AppendUtf8(char32_t code, char* out, std::size_t& length) {
    if (code < 0x80) {
        out[length++] = static_cast<char>(code);
    } else if (code < 0x800) {
        out[length++] = static_cast<char>(0xC0 | (code >> 6));
        out[length++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out[length++] = static_cast<char>(0xE0 | (code >> 12));
        out[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[length++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out[length++] = static_cast<char>(0xF0 | (code >> 18));
        out[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[length++] = static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace qob
