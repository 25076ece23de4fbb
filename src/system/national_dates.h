// Dates typed in the national order: the ten-character template of a date field (blanks with
// the separator between day, month and year), where each part stands in it, and the packed file
// date (FDATE) a typed date stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qob {

struct NationalSettings;

inline constexpr int kDateTextLength = 10;

// Where the parts of a date stand in its ten characters.
struct DateLayout {
    std::string blank; // the empty template: "  %c  %c    ", or "    %c  %c  " year first
    int monthStart = 0;
    int dayStart = 0;
    int yearStart = 0;
    // Whether the template holds a digit (not a separator) at this position.
    bool DigitAt(int position) const;
};

// The layout of a date order (0 month-day-year, 1 day-month-year, 2 year-month-day; any other
// reads as 1) with this separator.
DateLayout DateLayoutFor(std::uint16_t dateOrder, char separator);
DateLayout DateLayoutFor(const NationalSettings& settings);

// The order of the parts as a hint for the user, such as "DD.MM.YYYY".
std::string DateLayoutHint(std::uint16_t dateOrder, char separator);

// The packed date (day bits 0-4, month 5-8, year - 1980 9-15) of a day that exists in the years
// 1980 to 2107; nullopt for any other.
std::optional<std::uint16_t> PackFileDate(unsigned year, unsigned month, unsigned day);

// The packed date of a typed date text. Each part is read as its digits (blanks before them
// skipped); a part without digits, a day that does not exist and a year outside 1980 to 2107
// give nullopt.
std::optional<std::uint16_t> PackDateText(std::string_view text, const DateLayout& layout);

// Typing into a date field: a digit typed at position p of the text overwrites the character
// there, and the cursor moves behind it and over a separator that follows. A digit is refused
// where no day or month can begin with it (a day's first digit above 3, a month's above 1), where
// the two digits cannot make a day or month (3 then above 1, 1 then above 2 for a month, 0 after
// a blank or 0), at or behind the end, and where the template holds a separator. Returns the new
// cursor position, or nullopt when refused (the text is then unchanged).
std::optional<int> TypeDateDigit(const DateLayout& layout, std::string& text, int p, char digit);

// A whole text (pasted or dropped) typed into a date field from position p: its digits as typed
// one by one, a separator where the cursor stands on one or has just jumped over one. Anything
// else, or a refused digit, refuses the whole text and leaves the text unchanged.
std::optional<int> TypeDateText(const DateLayout& layout, std::string& text, int p,
                                std::string_view typed, char separator);

} // namespace qob
