// Small text helpers shared by every part of the program: printf-style formatting, ASCII
// upper-casing, digit grouping, path splitting, quoting and blank trimming.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qob {

// printf into a std::string (any length).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Upper-cases ASCII a-z only; every other byte stays.
void UpperCaseAscii(std::string& text);
std::string UpperCasedAscii(std::string_view text);
// Upper-cases every letter of a UTF-8 text by its Unicode capital (a with diaeresis to A with
// diaeresis); bytes that are not part of a valid character stay as they are.
std::string UpperCasedCharacters(std::string_view text);

// The text cut at its first NUL, and at most limit characters.
std::string LimitText(std::string_view text, size_t limit);

// The value in decimal with groupSeparator between groups of three digits (decimalChar stands
// for "." in the text). Returns "UtMakeNumber ERROR" (and leaves output as it was) when the
// grouped text would be too long.
std::string UtMakeNumber(std::string& output, int32_t value, char groupSeparator, char decimalChar);
// The same for sizes and totals beyond 32 bits.
std::string UtMakeNumber(std::string& output, uint64_t value, char groupSeparator,
                         char decimalChar);
// Convenience: the grouped text alone.
std::string GroupedNumber(int64_t value, char groupSeparator);

// Removes the last path element: the text from the last "\" (else the last ":") on is cut;
// a text with neither stays as it is.
void CutAtLastSeparator(std::string& path);
// The text after the last "\", or after the last ":" when there is no "\", or the whole text.
std::string NamePart(std::string_view path);
// text becomes quote + text + quote.
void QuoteWith(std::string& text, char quote);
// Removes leading and trailing blanks (the blank character only).
void TrimBlanks(std::string& text);

} // namespace qob
