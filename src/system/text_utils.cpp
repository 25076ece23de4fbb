// Small text helpers: formatting, upper-casing, digit grouping, path pieces.
#include "system/text_utils.h"

#include "system/code_page_850.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cwctype>
#include <locale.h>

namespace qob {

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return out;
}

void UpperCaseAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string UpperCasedAscii(std::string_view text) {
    std::string out(text);
    UpperCaseAscii(out);
    return out;
}

namespace {

// The Unicode case table of the C.UTF-8 locale, whatever the process's own locale is; null
// where the host has none (then only ASCII letters change).
locale_t UnicodeCaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// Decodes the UTF-8 character at text[at]: its code point and length, or length 0 when the
// bytes there are no valid character.
char32_t DecodeUtf8(std::string_view text, size_t at, size_t& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    unsigned char low = 0, high = 0; // the allowed range of the second byte
    const auto need = static_cast<size_t>(Utf8SequenceLength(p[0], low, high));
    length = 0;
    if (need < 2 || text.size() - at < need || p[1] < low || p[1] > high) return 0;
    char32_t cp = p[0] & (0xFFu >> (need + 1)); // the lead byte's bits
    for (size_t k = 1; k < need; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    length = need;
    return cp;
}

} // namespace

std::string UpperCasedCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const locale_t locale = UnicodeCaseLocale();
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            ++at;
            continue;
        }
        size_t length = 0;
        const char32_t cp = DecodeUtf8(text, at, length);
        if (length == 0 || !locale) {
            // Not a character, or no table to look it up in: the bytes as they are.
            const size_t keep = length ? length : 1;
            out.append(text.substr(at, keep));
            at += keep;
            continue;
        }
        const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale));
        AppendUtf8(out, upper <= 0x10FFFF && !(upper >= 0xD800 && upper <= 0xDFFF) ? upper : cp);
        at += length;
    }
    return out;
}

std::string LimitText(std::string_view text, size_t limit) {
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (text.size() > limit) text = text.substr(0, limit);
    return std::string(text);
}

namespace {

// The grouping of a number's decimal text.
std::string GroupDigits(std::string& output, const std::string& digits, char groupSeparator,
                        char decimalChar) {
    size_t n = digits.size();
    if (n + n / 3 > 176) return "UtMakeNumber ERROR";
    // Walk from the last character to the first, inserting the separator after every third
    // digit (in reverse), never in front of the first character or after a sign or blank.
    std::string reversed;
    int counter = 1;
    for (size_t k = n; k-- > 0;) {
        char c = digits[k];
        if (c == ' ' || c == '.') {
            reversed.push_back(c == '.' ? decimalChar : ' ');
            counter = 1;
            continue;
        }
        reversed.push_back(c);
        if (counter == 3 && k != 0 && digits[k - 1] != ' ' && digits[k - 1] != '+' &&
            digits[k - 1] != '-') {
            reversed.push_back(groupSeparator);
            counter = 0;
        }
        ++counter;
    }
    output.assign(reversed.rbegin(), reversed.rend());
    return output;
}

} // namespace

std::string UtMakeNumber(std::string& output, int32_t value, char groupSeparator,
                         char decimalChar) {
    return GroupDigits(output, std::to_string(value), groupSeparator, decimalChar);
}

std::string UtMakeNumber(std::string& output, uint64_t value, char groupSeparator,
                         char decimalChar) {
    return GroupDigits(output, std::to_string(value), groupSeparator, decimalChar);
}

std::string GroupedNumber(int64_t value, char groupSeparator) {
    std::string digits = std::to_string(value < 0 ? 0 - static_cast<uint64_t>(value) : value);
    std::string out;
    size_t lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    out.append(digits, 0, lead);
    for (size_t k = lead; k < digits.size(); k += 3) {
        out.push_back(groupSeparator);
        out.append(digits, k, 3);
    }
    return value < 0 ? "-" + out : out;
}

void CutAtLastSeparator(std::string& path) {
    size_t at = path.rfind('\\');
    if (at == std::string::npos) at = path.rfind(':');
    if (at != std::string::npos) path.resize(at);
}

std::string NamePart(std::string_view path) {
    size_t at = path.rfind('\\');
    if (at == std::string_view::npos) at = path.rfind(':');
    if (at == std::string_view::npos) return std::string(path);
    return std::string(path.substr(at + 1));
}

void QuoteWith(std::string& text, char quote) {
    text.insert(text.begin(), quote);
    text.push_back(quote);
}

void TrimBlanks(std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

} // namespace qob
