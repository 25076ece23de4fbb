// The checks of typed criteria: the size and date criteria with their messages in order, the
// threads limit and file size limit, and the meta characters.
#include "search/criteria_checks.h"

#include <gtest/gtest.h>

#include "system/national_dates.h"

namespace qob {
namespace {

// Feeds texts as a user would type them to the checks and compares the fault, the converted values
// and the message. Options fills the numeric fields with the marks 77, 0x1234 and 0x4321, which
// show afterwards whether ConfirmExtSearchOptions wrote to them. That function works in place on
// the struct it is given and returns the first fault it meets. The checks of the number fields and
// of the meta characters are plain calls that need no such preparation.
ExtSearchOptions Options(bool size, const char* sizeText, bool date, int32_t op, const char* from,
                         const char* to = "  .  .    ") {
    ExtSearchOptions ext;
    ext.SizeCheck = size;
    ext.SizeText = sizeText;
    ext.DateCheck = date;
    ext.DateOperator = op;
    ext.DateFromText = from;
    ext.DateToText = to;
    ext.SizeValue = 77;
    ext.DateFrom = 0x1234;
    ext.DateTo = 0x4321;
    return ext;
}

TEST(ExtOptionsCheck, FaultsInTheirOrderLeaveTheConvertedValues) {
    // With this layout the texts read day, month, year, separated by dots.
    const DateLayout dmy = DateLayoutFor(1, '.');
    using F = ExtOptionsFault;
    // The first case has two faults, a missing size and an empty date, and the size is the one
    // reported. A date must exist in the calendar, which rules out 30 February, and must not lie
    // before 1980, where packed file dates begin. The order of the two dates matters only once
    // both are valid.
    struct Case {
        ExtSearchOptions ext;
        F fault;
    } cases[] = {
        {Options(true, "", true, kDateEqual, "  .  .    "), F::SizeMissing},
        {Options(true, "-5", false, kDateEqual, ""), F::SizeMissing}, // negative: no size
        {Options(true, "12", true, kDateEqual, "01.01.    "), F::DateIncorrect},
        {Options(false, "", true, kDateGreater, "30.02.2020"), F::DateIncorrect},
        {Options(false, "", true, kDateSmaller, "01.01.1979"), F::DateIncorrect},
        {Options(false, "", true, kDateFromTo, "01.01.2020"), F::ToDateMissing},
        {Options(false, "", true, kDateFromTo, "01.01.2020", "32.01.2020"), F::DateIncorrect},
        {Options(false, "", true, kDateFromTo, "02.01.2020", "01.01.2020"), F::FromAfterTo},
    };
    for (Case& c : cases) {
        EXPECT_EQ(ConfirmExtSearchOptions(c.ext, dmy), c.fault)
            << c.ext.SizeText << c.ext.DateFromText;
        // Nothing is written until all checks have passed. In the third case the size text "12" is
        // good, but the incomplete date still leaves SizeValue at 77.
        EXPECT_EQ(c.ext.SizeValue, 77);
        EXPECT_EQ(c.ext.DateFrom, 0x1234);
        EXPECT_EQ(c.ext.DateTo, 0x4321);
    }
}

TEST(ExtOptionsCheck, AcceptedTextsAreConverted) {
    const DateLayout dmy = DateLayoutFor(1, '.');
    // Leading zeros do not matter, and a range of a single day is accepted because From may equal
    // To.
    ExtSearchOptions both = Options(true, "000123", true, kDateFromTo, "01.01.2020", "01.01.2020");
    EXPECT_EQ(ConfirmExtSearchOptions(both, dmy), ExtOptionsFault::None);
    EXPECT_EQ(both.SizeValue, 123);
    EXPECT_EQ(both.DateFrom, *PackFileDate(2020, 1, 1));
    EXPECT_EQ(both.DateTo, both.DateFrom);
    // Without From/to the second date does not take part; with neither check nothing is read.
    ExtSearchOptions single = Options(false, "", true, kDateGreater, "29.02.2024", "garbage");
    EXPECT_EQ(ConfirmExtSearchOptions(single, dmy), ExtOptionsFault::None);
    EXPECT_EQ(single.DateFrom, *PackFileDate(2024, 2, 29));
    // The unused second date is set to 0 and does not keep its earlier 0x4321, whereas SizeValue
    // keeps 77 because the size check is off.
    EXPECT_EQ(single.DateTo, 0);
    EXPECT_EQ(single.SizeValue, 77);
    ExtSearchOptions none = Options(false, "x", false, kDateEqual, "x");
    EXPECT_EQ(ConfirmExtSearchOptions(none, dmy), ExtOptionsFault::None);
    EXPECT_EQ(none.DateFrom, 0x1234);
}

TEST(ExtOptionsCheck, MessagesShowAllTheirSentences) {
    EXPECT_EQ(ExtOptionsFaultText(ExtOptionsFault::SizeMissing),
              "Search for file size is set but no value specified. Correct it or deselect search "
              "for file size or press cancel");
    EXPECT_EQ(ExtOptionsFaultText(ExtOptionsFault::ToDateMissing),
              "Search for file date From ... To is set but no to value specified.Correct this and "
              "try again.");
    EXPECT_TRUE(ExtOptionsFaultText(ExtOptionsFault::None).empty());
}

TEST(NumberFields, ThreadsLimitAndFileSizeLimit) {
    // The accepted range is 1 to 4095. Empty and negative texts count as zero, and with a fault
    // the value is 0, so a caller has to look at the fault before using it.
    struct Threads {
        const char* text;
        ThreadsFault fault;
        int32_t value;
    } threads[] = {{"1", ThreadsFault::None, 1},       {"4095", ThreadsFault::None, 4095},
                   {"0100", ThreadsFault::None, 100},  {"0", ThreadsFault::Zero, 0},
                   {"", ThreadsFault::Zero, 0},        {"-5", ThreadsFault::Zero, 0},
                   {"4096", ThreadsFault::TooHigh, 0}, {"5000", ThreadsFault::TooHigh, 0}};
    for (const Threads& t : threads) {
        const ThreadsCheck check = CheckThreadsLimit(t.text);
        EXPECT_EQ(check.fault, t.fault) << t.text;
        EXPECT_EQ(check.value, t.value) << t.text;
    }
    // An empty field is a valid 0 here. The upper end is the largest signed 32-bit number, and one
    // more gives no value at all.
    EXPECT_EQ(FileSizeLimitValue(""), 0);
    EXPECT_EQ(FileSizeLimitValue("99999999"), 99999999);
    EXPECT_EQ(FileSizeLimitValue("2147483647"), 2147483647);
    EXPECT_FALSE(FileSizeLimitValue("2147483648"));
    EXPECT_FALSE(FileSizeLimitValue("-1"));
    // The size criterion is limited by its digits: nine are accepted and ten are not, although
    // 1000000000 would fit into 32 bits.
    EXPECT_EQ(SizeTextValue("999999999"), 999999999);
    EXPECT_FALSE(SizeTextValue("1000000000")); // ten digits
}

TEST(MetaChars, AllSetAndPairwiseDifferent) {
    // A default set is valid as it stands, and each change below breaks one rule.
    MetaCharSet meta;
    EXPECT_TRUE(MetaCharsUnequivocal(meta));
    meta.EndRepeat = meta.Escape;
    EXPECT_FALSE(MetaCharsUnequivocal(meta));
    // Makes the characters different again, so the last check can fail only because Alpha is 0,
    // which counts as not set.
    meta.EndRepeat = '}';
    meta.Alpha = 0;
    EXPECT_FALSE(MetaCharsUnequivocal(meta));
}

} // namespace
} // namespace qob
