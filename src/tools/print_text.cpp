// UTF-8 decoding with the code page 850 fallback for printed text.
#include "tools/print_text.h"

#include "system/code_page_850.h"

namespace qob {
namespace {

// 0x01 to 0x1F as the signs of the font, 0x00 as a blank.
constexpr char32_t kControlSigns[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// True for 0x80 to 0xBF, the bytes whose top two bits are 10.
bool Continuation(std::uint8_t b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

// The two special cases come first: bytes below 0x20 index the 32 signs directly, and 0x7F has a
// sign of its own. The rest goes to the general table.
char32_t Cp850Char(std::uint8_t byte) {
    if (byte < 0x20) return kControlSigns[byte];
    if (byte == 0x7F) return 0x2302;
    return CodePage850Char(byte);
}

PrintChar DecodePrintChar(const std::uint8_t* text, std::size_t available) {
    PrintChar c;
    if (available == 0) return c;
    const std::uint8_t lead = text[0];
    std::uint8_t low = 0, high = 0;
    const int n = Utf8SequenceLength(lead, low, high);
    // The length is compared with available before text[1] is read, so a sequence cut off by the
    // end never reads past it. The second byte has to lie in the range given for this lead, which
    // can be narrower than that of a plain continuation.
    if (n > 1 && static_cast<std::size_t>(n) <= available && text[1] >= low && text[1] <= high) {
        bool valid = true;
        for (int i = 2; i < n; ++i)
            valid = valid && Continuation(text[i]);
        if (valid) {
            // The mask keeps the lead's payload bits, and each continuation adds six more. For E2
            // 82 AC, n is 3 and the mask 0x0F: 0x2, then 0x82, then 0x20AC.
            char32_t code = lead & (0x7F >> n);
            for (int i = 1; i < n; ++i)
                code = (code << 6) | (text[i] & 0x3F);
            c.code = code;
            c.length = static_cast<std::uint8_t>(n);
            return c;
        }
    }
    // Only the lead is consumed here, so decoding resumes at the very next byte: C3 41 gives the
    // code page sign for C3 and then an A.
    c.byte = lead;
    c.code = Cp850Char(lead);
    c.length = 1;
    return c;
}

// For a text ending in E2 82, back 1 sees a continuation and back 2 finds the lead, which asks for
// three bytes; the answer is 2.
std::size_t CutUtf8Tail(const std::uint8_t* text, std::size_t length) {
    // A cut sequence has its lead byte among the last three bytes and no more than the lead
    // asks for after it, each of them a fitting continuation.
    for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
        const std::uint8_t b = text[length - back];
        if (Continuation(b)) continue;
        std::uint8_t low = 0, high = 0;
        const int n = Utf8SequenceLength(b, low, high);
        // The last character is already complete, or this byte begins no longer sequence, so there
        // is nothing to wait for.
        if (n <= static_cast<int>(back)) return 0;
        // A second byte outside the lead's range can't become valid with more input, so these
        // bytes are not held back.
        if (back >= 2 && (text[length - back + 1] < low || text[length - back + 1] > high))
            return 0;
        return back;
    }
    // Reached for an empty text or when the bytes looked at are all continuations.
    return 0;
}

// Writes at out[length] and moves length on by one to four. No terminator is added and the room is
// not checked, so the caller must have four bytes free.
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
