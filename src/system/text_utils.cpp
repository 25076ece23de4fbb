// Small text helpers: formatting, upper-casing, digit grouping, path pieces.
#include "system/text_utils.h"

#include <cstdarg>
#include <cstdio>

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

std::string LimitText(std::string_view text, size_t limit) {
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (text.size() > limit) text = text.substr(0, limit);
    return std::string(text);
}

std::string UtMakeNumber(std::string& output, int32_t value, char groupSeparator,
                         char decimalChar) {
    std::string digits = std::to_string(value);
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
