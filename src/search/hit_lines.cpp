/*
 * Builds the two kinds of hit text by appending padded numbers and fixed words to a string the
 * caller owns. Both public functions begin with assign, which drops the old content, so one string
 * can serve hit after hit. Unsigned numbers go straight to AppendNumber; columns go through
 * AppendSigned, which adds the minus sign.
 */
#include "search/hit_lines.h"

namespace qob {

namespace {

// value in the base, right-aligned in width; with no digits for 0 when zeroBlank (a precision
// of 0 in printf).
void AppendNumber(std::string& out, uint64_t value, unsigned base, size_t width, bool zeroBlank) {
    // Digits are written backwards from the end; 64 bits need at most 20 in base 10, the smallest
    // base used here.
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    if (value != 0 || !zeroBlank) {
        do {
            const auto d = static_cast<unsigned>(value % base);
            *--p = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
            value /= base;
        } while (value != 0);
    }
    const auto n = static_cast<size_t>(end - p);
    // Width is a minimum: longer numbers are written in full.
    if (n < width) out.append(width - n, ' ');
    out.append(p, n);
}

void AppendSigned(std::string& out, int64_t value, size_t width) {
    if (value >= 0) {
        AppendNumber(out, static_cast<uint64_t>(value), 10, width, false);
        return;
    }
    std::string magnitude = "-";
    // Negating as unsigned also works for the lowest int64_t, whose magnitude does not fit the
    // signed type.
    AppendNumber(magnitude, uint64_t{0} - static_cast<uint64_t>(value), 10, 0, false);
    if (magnitude.size() < width) out.append(width - magnitude.size(), ' ');
    out += magnitude;
}

} // namespace

void FormatHitDescription(std::string& out, unsigned long line, unsigned long offset) {
    out.assign("Line: ");
    AppendNumber(out, line, 10, 4, true);
    out += "  at Offset (DEC/HEX): ";
    AppendNumber(out, offset, 10, 8, true);
    out += " / ";
    AppendNumber(out, offset, 16, 6, true);
}

void FormatDisplayLine(std::string& out, std::string_view marker, int64_t startColumn,
                       int64_t endColumn, bool truncated, std::string_view text) {
    // The text must not be a view into out, which is overwritten here before text is appended.
    out.assign(marker);
    AppendSigned(out, startColumn, 3);
    AppendSigned(out, endColumn, 3);
    out += ' ';
    if (truncated) out += "Truncated! ";
    out += text;
}

} // namespace qob
