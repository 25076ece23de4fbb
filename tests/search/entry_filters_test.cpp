// Name, attribute, size, date and 8.3 filters on directory entries.
#include "search/entry_filters.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

// Gives the filters hand-made directory entries and checks which of them pass. The tests set the
// fields of the fixture and then call a single filter or EntryPasses, which applies them together.
// Because criteria is built just once, it has to see later changes to the run, the patterns, the
// attributes and the extended options. Entry supplies harmless defaults, so a test names only the
// properties it is about.
struct FilterFixture : ::testing::Test {
    SearchRun run;
    FilePatternSet patterns;
    AttributeFilter attributes;
    ExtSearchOptions ext;
    // Declared after the four members it is built from, since members are initialised in the order
    // of their declaration.
    FilterCriteria criteria{run, patterns, attributes, ext};
    platform::FindEntry Entry(std::string name, uint64_t size = 1,
                              uint32_t attr = platform::FILE_ARCHIVED, uint16_t writeDate = 0) {
        platform::FindEntry e;
        e.achName = std::move(name);
        e.cbFile = size;
        e.attrFile = attr;
        e.fdateLastWrite = writeDate;
        return e;
    }
};

TEST_F(FilterFixture, NamesAgainstThePatternSet) {
    struct Case {
        const char* pattern;
        std::array<const char*, 4> extra;
        bool exclude;
        const char* name;
        bool passes;
    } cases[] = {
        {"*", {"", "", "", ""}, false, "README", true},
        {"*.*", {"", "", "", ""}, false, "README", false},
        {"*.EXE", {"", "", "", ""}, true, "PROG.EXE", false},
        {"*.EXE", {"", "", "", ""}, true, "PROG.COM", true},
        {"*.C", {"", "*.H", "", ""}, false, "X.H", true},
        {"*.C", {"", "*.H", "", ""}, true, "X.H", false},
        {"", {"", "", "", "*.LOG"}, false, "A.LOG", true},
        {"*", {"", "", "", ""}, false, "", false},
    };
    for (const Case& c : cases) {
        run.Pattern = c.pattern;
        run.Exclude = c.exclude;
        for (size_t k = 0; k < 4; ++k)
            patterns.Patterns[k] = c.extra[k];
        patterns.AcceptSelected = 1;
        // UsePatterns is derived from the pattern set, so it is refreshed after each change and
        // before the names are compared.
        RefreshUsePatterns(patterns);
        EXPECT_EQ(NameMatches(criteria, c.name), c.passes) << c.pattern << " " << c.name;
    }
    patterns.AcceptSelected = 0;
    RefreshUsePatterns(patterns);
    EXPECT_EQ(patterns.UsePatterns, 0);
}

TEST_F(FilterFixture, AttributesSizesDatesAnd83) {
    using platform::FILE_HIDDEN;
    using platform::FILE_READONLY;
    attributes.UseAttributes = 1;
    EXPECT_TRUE(AttributesMatch(attributes, FILE_READONLY | FILE_HIDDEN)); // all "either"
    // From here on read-only must be set and hidden must be clear, while the remaining attributes
    // still do not matter. That is why an entry with no attribute fails.
    attributes.ReadOnly = kAttrSet;
    attributes.Hidden = kAttrClear;
    EXPECT_TRUE(AttributesMatch(attributes, FILE_READONLY));
    EXPECT_FALSE(AttributesMatch(attributes, FILE_READONLY | FILE_HIDDEN));
    EXPECT_FALSE(AttributesMatch(attributes, 0));

    // Greater and smaller are strict, so size 0 is neither above nor below 0. The last case needs
    // a 64-bit comparison: 5000000000 does not fit into 32 bits.
    struct SizeCase {
        int32_t op, value;
        uint64_t size;
        bool passes;
    } sizes[] = {{kSizeGreater, 0, 1, true},  {kSizeGreater, 0, 0, false},
                 {kSizeSmaller, 0, 0, false}, {kSizeEqual, 10, 10, true},
                 {kSizeSmaller, 10, 9, true}, {kSizeGreater, 999999999, 5000000000ULL, true}};
    for (const SizeCase& c : sizes) {
        ext.SizeOperator = c.op;
        ext.SizeValue = c.value;
        EXPECT_EQ(SizeMatches(ext, c.size), c.passes) << c.op << " " << c.size;
    }

    // A packed date holds the years since 1980 from bit 9, the month from bit 5 and the day below:
    // 40, 6 and 15 give 15 June 2020. Later dates are larger numbers, so subtracting or adding 1
    // gives the 14th and the 16th.
    const uint16_t day = (40 << 9) | (6 << 5) | 15, before = day - 1, after = day + 1;
    struct DateCase {
        int32_t op;
        uint16_t date;
        bool passes;
    } dates[] = {{kDateEqual, day, true},      {kDateEqual, after, false},
                 {kDateGreater, after, true},  {kDateGreater, day, false},
                 {kDateSmaller, before, true}, {kDateFromTo, day, true},
                 {kDateFromTo, after, false},  {kDateFromTo, before, false}};
    // With both ends on the same day the range lets just that day through, which shows that From
    // and To are both included.
    ext.DateFrom = ext.DateTo = day;
    for (const DateCase& c : dates) {
        ext.DateOperator = c.op;
        EXPECT_EQ(DateMatches(ext, Entry("X", 1, 0, c.date)), c.passes) << c.op << " " << c.date;
    }
    // The write date is a day too early and only the access date fits, so the entry passes only if
    // DateKind selects the date to compare.
    platform::FindEntry accessed = Entry("X", 1, 0, before);
    accessed.fdateLastAccess = day;
    ext.DateOperator = kDateEqual;
    ext.DateKind = kDateLastAccess;
    EXPECT_TRUE(DateMatches(ext, accessed));

    // A name breaks 8.3 with more than eight characters before the dot or more than three after
    // it. A second dot alone does not count, as "A.B.C" shows.
    struct NameCase {
        const char* name;
        bool breaks;
    } names[] = {{"ABCDEFGHI.TXT", true}, {"ABC.HTML", true},  {"ABC.TXT", false},
                 {"A.B.C", false},        {"ABCDEFGH", false}, {"ABCDEFGHI", true}};
    for (const NameCase& c : names)
        EXPECT_EQ(Breaks83(c.name), c.breaks) << c.name;
}

TEST_F(FilterFixture, EntryPassesInOrderAndMarks83) {
    run.Pattern = "*";
    // With this check on, only names that break 8.3 pass, and the result marks them. An ordinary
    // short name is filtered out.
    ext.Check83 = 1;
    FilterResult long83 = EntryPasses(criteria, Entry("ABCDEFGHI.TXT"));
    EXPECT_TRUE(long83.passes);
    EXPECT_TRUE(long83.not83);
    EXPECT_FALSE(EntryPasses(criteria, Entry("ABC.TXT")).passes);
    // Switched off again, as the short name used below would otherwise fail before its size could
    // decide.
    ext.Check83 = 0;
    ext.SizeCheck = 1;
    ext.SizeOperator = kSizeGreater;
    ext.SizeValue = 5;
    EXPECT_FALSE(EntryPasses(criteria, Entry("ABC.TXT", 5)).passes);
    FilterResult plain = EntryPasses(criteria, Entry("ABC.TXT", 6));
    EXPECT_TRUE(plain.passes);
    EXPECT_FALSE(plain.not83);
}

} // namespace
} // namespace qob
