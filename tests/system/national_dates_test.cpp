// Date templates by national order and the packing of typed dates.
#include "system/national_dates.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

// The starts are zero-based places in the blank template. Two digits and a separator take three
// places, so order 0 puts the month at 0, the day at 3 and the year at 6, while the four-digit
// year of order 2 moves the month to 5 and the day to 8.
TEST(NationalDates, TemplateAndPartsFollowTheDateOrder) {
    struct Case {
        std::uint16_t order;
        char separator;
        const char* blank;
        int month, day, year;
        const char* hint;
    } cases[] = {
        {0, '/', "  /  /    ", 0, 3, 6, "MM/DD/YYYY"},
        {1, '.', "  .  .    ", 3, 0, 6, "DD.MM.YYYY"},
        {2, '-', "    -  -  ", 5, 8, 0, "YYYY-MM-DD"},
        {7, '.', "  .  .    ", 3, 0, 6, "DD.MM.YYYY"}, // an unknown order reads as day first
    };
    for (const Case& c : cases) {
        const DateLayout layout = DateLayoutFor(c.order, c.separator);
        EXPECT_EQ(layout.blank, c.blank) << c.order;
        EXPECT_EQ(layout.monthStart, c.month) << c.order;
        EXPECT_EQ(layout.dayStart, c.day) << c.order;
        EXPECT_EQ(layout.yearStart, c.year) << c.order;
        EXPECT_EQ(DateLayoutHint(c.order, c.separator), c.hint) << c.order;
    }
    // In "DD.MM.YYYY" places 2 and 5 hold separators and 10 lies one past the last digit; these
    // and a negative place must all answer false.
    const DateLayout dmy = DateLayoutFor(1, '.');
    EXPECT_TRUE(dmy.DigitAt(0) && dmy.DigitAt(4) && dmy.DigitAt(9));
    EXPECT_FALSE(dmy.DigitAt(2) || dmy.DigitAt(5) || dmy.DigitAt(10) || dmy.DigitAt(-1));
}

// The packed word holds the years since 1980 in its top seven bits, then four bits of month and
// five of day. That makes 2107, which is 1980 + 127, the last year that fits.
TEST(NationalDates, OnlyDaysThatExistInThePackedRangeArePacked) {
    EXPECT_EQ(PackFileDate(1980, 1, 1), std::uint16_t((0 << 9) | (1 << 5) | 1));
    EXPECT_EQ(PackFileDate(2107, 12, 31), std::uint16_t((127 << 9) | (12 << 5) | 31));
    EXPECT_EQ(PackFileDate(2024, 2, 29), std::uint16_t((44 << 9) | (2 << 5) | 29));
    struct Bad {
        unsigned year, month, day;
    } bad[] = {{1979, 12, 31}, {2108, 1, 1},  {2023, 2, 29}, {1900, 2, 29},
               {2020, 4, 31},  {2020, 13, 1}, {2020, 0, 1},  {2020, 1, 0}};
    for (const Bad& b : bad)
        EXPECT_FALSE(PackFileDate(b.year, b.month, b.day))
            << b.year << "-" << b.month << "-" << b.day;
    EXPECT_TRUE(PackFileDate(2000, 2, 29)); // divisible by 400
}

TEST(NationalDates, TypedTextsAreReadByTheirLayout) {
    const DateLayout dmy = DateLayoutFor(1, '.'), mdy = DateLayoutFor(0, '/'),
                     ymd = DateLayoutFor(2, '-');
    // The expected values come from PackFileDate, so these lines test only where each layout looks
    // for its parts.
    EXPECT_EQ(PackDateText("31.12.1999", dmy), PackFileDate(1999, 12, 31));
    EXPECT_EQ(PackDateText("12/31/1999", mdy), PackFileDate(1999, 12, 31));
    EXPECT_EQ(PackDateText("1999-12-31", ymd), PackFileDate(1999, 12, 31));
    // A part with a blank where a digit was not typed reads as its digits.
    EXPECT_EQ(PackDateText("5 .06.2001", dmy), PackFileDate(2001, 6, 5));
    // Blanks are skipped when a part is read, so "01.01.210 " has the year 210 and is out of
    // range, and a wholly blank month makes no date.
    for (const char* text :
         {"  .  .    ", "31.02.2001", "01.01.1979", "01.01.210 ", "01.  .2001", "01.01", ""})
        EXPECT_FALSE(PackDateText(text, dmy)) << '"' << text << '"';
}

// Types the digits one by one from position 0; the text and cursor after them, or where the
// first refused digit stopped ("!" and its index).
std::string Typed(const DateLayout& layout, const std::string& digits, int* cursor = nullptr) {
    std::string text = layout.blank;
    int p = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The cursor must be taken from the result and not counted up, because a digit before a
        // separator moves it by two: after "31" it is 3.
        std::optional<int> next = TypeDateDigit(layout, text, p, digits[i]);
        // The number is the index in the digits, not the place in the text: "0113" gives "!3"
        // although the cursor then stands at 4.
        if (!next) return "!" + std::to_string(i);
        p = *next;
    }
    if (cursor) *cursor = p;
    return text;
}

TEST(NationalDates, TypedDigitsFollowTheDayAndMonthRules) {
    const DateLayout dmy = DateLayoutFor(1, '.'), mdy = DateLayoutFor(0, '/'),
                     ymd = DateLayoutFor(2, '-');
    int cursor = -1;
    EXPECT_EQ(Typed(dmy, "31", &cursor), "31.  .    ");
    EXPECT_EQ(cursor, 3); // behind the first separator
    struct Case {
        const DateLayout* layout;
        const char* digits;
        const char* result;
    } cases[] = {
        {&dmy, "32", "!1"},        {&dmy, "4", "!0"},
        {&dmy, "00", "!1"},        {&dmy, "13", "13.  .    "},
        {&dmy, "0113", "!3"},      {&dmy, "0120", "!2"},
        {&dmy, "0100", "!3"},      {&dmy, "01122020", "01.12.2020"},
        {&dmy, "011220201", "!8"}, // behind the end
        {&mdy, "13", "!1"},        {&mdy, "1231", "12/31/    "},
        {&mdy, "2", "!0"},         {&ymd, "20241231", "2024-12-31"},
        {&ymd, "20241331", "!5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Typed(*c.layout, c.digits), c.result) << c.layout->blank << " " << c.digits;

    // A digit over a separator or at the end is refused and changes nothing.
    std::string text = "01.02.2003";
    EXPECT_FALSE(TypeDateDigit(dmy, text, 2, '5'));
    EXPECT_FALSE(TypeDateDigit(dmy, text, 10, '5'));
    EXPECT_EQ(text, "01.02.2003");
    // Overtyping replaces one digit in place. Typing does not check the year's range, so 1003 is
    // accepted here.
    EXPECT_EQ(TypeDateDigit(dmy, text, 6, '1'), 7);
    EXPECT_EQ(text, "01.02.1003");
}

TEST(NationalDates, PastedTextsAreTypedWholeOrNotAtAll) {
    const DateLayout dmy = DateLayoutFor(1, '.');
    std::string text = dmy.blank;
    EXPECT_EQ(TypeDateText(dmy, text, 0, "24.12.2023", '.'), 10);
    EXPECT_EQ(text, "24.12.2023");
    EXPECT_EQ(TypeDateText(dmy, text, 3, "01", '.'), 6);
    EXPECT_EQ(text, "24.01.2023");
    // "24.13" fails only at its last digit. Typed straight into the kept text it would leave
    // "24.11.2023", so this row shows that a refused paste undoes its earlier digits.
    for (const char* bad : {"24/12/2023", "32.01.2023", "1 2", "24.13"}) {
        std::string kept = "24.01.2023";
        EXPECT_FALSE(TypeDateText(dmy, kept, 0, bad, '.')) << bad;
        EXPECT_EQ(kept, "24.01.2023") << bad;
    }
}

} // namespace
} // namespace qob
