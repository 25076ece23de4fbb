// Date templates by national order and the packing of typed dates.
#include "system/national_dates.h"

#include "system/national_formats.h"
#include "system/text_utils.h"

namespace qob {

namespace {

// The century rule counts within the packed range: 2000 is a leap year, 2100 is not.
bool LeapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1 to 12, because it indexes the table directly.
unsigned DaysInMonth(unsigned year, unsigned month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

// The number written in text[start, start + width): blanks before the digits are skipped, the
// digits end at the first other character. Nullopt when there is no digit.
std::optional<unsigned> PartValue(std::string_view text, int start, int width) {
    // A text cut short before the end of the part has no value, even if some of its digits are
    // there.
    if (start < 0 || static_cast<size_t>(start + width) > text.size()) return std::nullopt;
    std::string_view part = text.substr(static_cast<size_t>(start), static_cast<size_t>(width));
    size_t at = part.find_first_not_of(' ');
    // With width 2, " 5" and "5 " both give 5, while "x5" and two blanks give nullopt.
    if (at == std::string_view::npos || part[at] < '0' || part[at] > '9') return std::nullopt;
    unsigned value = 0;
    for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at)
        value = value * 10 + static_cast<unsigned>(part[at] - '0');
    return value;
}

} // namespace

// A blank in the template marks a digit position, so the separator must not be a blank itself.
// NationalSettingsFromFormats keeps to this by turning a white-space separator into "/".
bool DateLayout::DigitAt(int position) const {
    return position >= 0 && static_cast<size_t>(position) < blank.size() &&
           blank[static_cast<size_t>(position)] == ' ';
}

DateLayout DateLayoutFor(std::uint16_t dateOrder, char separator) {
    DateLayout layout;
    if (dateOrder == 2) {
        // Year first: year at 0 to 3, separators at 4 and 7, month at 5 and 6, day at 8 and 9.
        layout.blank = FormatText("    %c  %c  ", separator, separator);
        layout.yearStart = 0;
        layout.monthStart = 5;
        layout.dayStart = 8;
        return layout;
    }
    // Year last: the two short parts stand at 0 and 3, the year at 6 to 9. Only the order of day
    // and month depends on dateOrder.
    layout.blank = FormatText("  %c  %c    ", separator, separator);
    layout.yearStart = 6;
    layout.monthStart = dateOrder == 0 ? 0 : 3;
    layout.dayStart = dateOrder == 0 ? 3 : 0;
    return layout;
}

DateLayout DateLayoutFor(const NationalSettings& settings) {
    return DateLayoutFor(settings.dateOrder, settings.dateSeparator);
}

std::string DateLayoutHint(std::uint16_t dateOrder, char separator) {
    // A string rather than the char, since adding a char to a literal would move a pointer instead
    // of joining text.
    const std::string sep(1, separator);
    if (dateOrder == 0) return "MM" + sep + "DD" + sep + "YYYY";
    if (dateOrder == 2) return "YYYY" + sep + "MM" + sep + "DD";
    return "DD" + sep + "MM" + sep + "YYYY";
}

std::optional<std::uint16_t> PackFileDate(unsigned year, unsigned month, unsigned day) {
    // The month is checked before DaysInMonth uses it as an index. The year range is what seven
    // bits hold, 1980 + 127 being 2107.
    if (year < 1980 || year > 2107 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    // For 29 February 2024 this is 44 << 9 = 22528, plus 2 << 5 = 64, plus 29, giving 22621.
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::optional<std::uint16_t> PackDateText(std::string_view text, const DateLayout& layout) {
    const std::optional<unsigned> day = PartValue(text, layout.dayStart, 2);
    const std::optional<unsigned> month = PartValue(text, layout.monthStart, 2);
    const std::optional<unsigned> year = PartValue(text, layout.yearStart, 4);
    if (!day || !month || !year) return std::nullopt;
    // The year is taken as written: "24" means the year 24 and is refused by the range check.
    return PackFileDate(*year, *month, *day);
}

std::optional<int> TypeDateDigit(const DateLayout& layout, std::string& text, int p, char digit) {
    const int length = static_cast<int>(layout.blank.size());
    if (digit < '0' || digit > '9' || p < 0 || p >= length || !layout.DigitAt(p))
        return std::nullopt;
    if (text.size() < layout.blank.size()) text.resize(layout.blank.size(), ' ');
    const int d = layout.dayStart, m = layout.monthStart;
    // The first digits of day and month decide which second digits are allowed. Reading them
    // relies on the text having been filled up to the template's length above.
    const char atDay = text[static_cast<size_t>(d)], atMonth = text[static_cast<size_t>(m)];
    if (p == d && digit > '3') return std::nullopt;
    if (p == m && digit > '1') return std::nullopt;
    if (p == d + 1 && atDay == '3' && digit > '1') return std::nullopt;
    // Refuses "00" and " 0", but lets 10, 20 and 30 through. Whether the day exists in its month
    // is left to PackFileDate, since the other parts may not be typed yet.
    if (p == d + 1 && digit == '0' && (atDay == ' ' || atDay == '0')) return std::nullopt;
    if (p == m + 1 && atMonth == '1' && digit > '2') return std::nullopt;
    if (p == m + 1 && digit == '0' && (atMonth == ' ' || atMonth == '0')) return std::nullopt;
    text[static_cast<size_t>(p)] = digit;
    // In "DD.MM.YYYY" a digit at 1 moves the cursor to 3, past the separator at 2. A digit at 9
    // gives 10, the length, where the next digit is refused.
    int cursor = p + 1;
    while (cursor < length && !layout.DigitAt(cursor))
        ++cursor;
    return cursor;
}

std::optional<int> TypeDateText(const DateLayout& layout, std::string& text, int p,
                                std::string_view typed, char separator) {
    // All typing goes into a copy, which replaces the text only after the last character is
    // accepted.
    std::string work = text;
    int cursor = p;
    for (char c : typed) {
        if (c >= '0' && c <= '9') {
            std::optional<int> next = TypeDateDigit(layout, work, cursor, c);
            if (!next) return std::nullopt;
            cursor = *next;
        } else if (c == separator && cursor < static_cast<int>(layout.blank.size()) &&
                   !layout.DigitAt(cursor)) {
            // Happens when typing starts on a separator. After a digit the cursor has already
            // jumped, so in "05.03.2024" typed from 0 each separator falls to the next branch and
            // changes nothing. "05032024" therefore gives the same text.
            ++cursor;
        } else if (c == separator && cursor > 0 && !layout.DigitAt(cursor - 1)) {
            // The cursor has just jumped over this separator.
        } else {
            return std::nullopt;
        }
    }
    text = work;
    return cursor;
}

} // namespace qob
