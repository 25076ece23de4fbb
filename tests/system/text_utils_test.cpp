// Text helpers, the wildcard comparison, the national formats and the error box.
#include <gtest/gtest.h>

#include <climits>

#include "platform/scoped_seam.h"
#include "platform/support/process_state.h"
#include "system/message_service.h"
#include "system/national_formats.h"
#include "system/text_utils.h"
#include "system/wildcard_match.h"

namespace qob {
namespace {

// The sign is no digit of a group, so -123 gets no separator behind its minus. The smallest values
// are here because their magnitude does not fit the signed type: 2,147,483,648 is one more than
// INT32_MAX.
TEST(TextUtils, UtMakeNumberGroups) {
    struct Case {
        int32_t value;
        char separator;
        const char* text;
    } cases[] = {{1234567, '.', "1.234.567"},
                 {-123, '.', "-123"},
                 {-1234, '.', "-1.234"},
                 {999, '.', "999"},
                 {0, ',', "0"},
                 {1000, ',', "1,000"},
                 {INT32_MIN, ',', "-2,147,483,648"},
                 {100000, '.', "100.000"}};
    for (const Case& c : cases) {
        // The old content shows that the result replaces the string and is not appended to it; the
        // same text must also come back as the return value.
        std::string out = "old";
        EXPECT_EQ(UtMakeNumber(out, c.value, c.separator, '.'), c.text);
        EXPECT_EQ(out, c.text);
    }
    EXPECT_EQ(GroupedNumber(5000000000LL, ','), "5,000,000,000");
    EXPECT_EQ(GroupedNumber(INT64_MIN, '.'), "-9.223.372.036.854.775.808");
    // Sizes and totals beyond 32 bits, as unsigned values.
    std::string out;
    // Each value fails visibly if it is narrowed: 4294967296 cut to 32 bits is 0, and UINT64_MAX
    // read as signed is -1.
    EXPECT_EQ(UtMakeNumber(out, uint64_t{5368709120}, ',', '.'), "5,368,709,120");
    EXPECT_EQ(UtMakeNumber(out, UINT64_MAX, '.', '.'), "18.446.744.073.709.551.615");
    EXPECT_EQ(UtMakeNumber(out, uint64_t{4294967296}, '.', '.'), "4.294.967.296");
}

TEST(TextUtils, PathPiecesQuotingAndTrimming) {
    // The cut drops the separator itself, so "C:\X" leaves "C:" without a backslash. A drive colon
    // counts as a separator when no backslash follows it, and a path with no separator stays whole
    // both as the cut and as the name.
    struct Case {
        const char* path;
        const char* cut;
        const char* name;
    } cases[] = {{"C:\\A\\B.TXT", "C:\\A", "B.TXT"},
                 {"C:\\X", "C:", "X"},
                 {"C:README", "C", "README"},
                 {"PLAIN", "PLAIN", "PLAIN"}};
    for (const Case& c : cases) {
        std::string path = c.path;
        CutAtLastSeparator(path);
        EXPECT_EQ(path, c.cut);
        EXPECT_EQ(NamePart(c.path), c.name);
    }
    std::string text = "a b";
    QuoteWith(text, '"');
    EXPECT_EQ(text, "\"a b\"");
    // Only blanks are trimmed; the leading tab in the last pair has to stay.
    for (auto [in, out] : {std::pair{"  a b  ", "a b"}, {"   ", ""}, {"\tx ", "\tx"}}) {
        std::string t = in;
        TrimBlanks(t);
        EXPECT_EQ(t, out);
    }
}

// Only whole, well-formed characters are capitalised; any other bytes stay exactly as they are,
// and the letters after them are still capitalised.
TEST(TextUtils, UpperCasedCharactersKeepsMalformedBytes) {
    // The x behind each sequence shows that reading resumes at the right byte. The overlong
    // three-byte form would decode to 0x61, the letter a, so a lenient decoder would capitalise it
    // and change the bytes. When adding rows, end a hex escape with a letter that is no hex digit:
    // x works, but a to f would be swallowed by the escape.
    struct Case {
        const char* text;
        const char* upper;
    } cases[] = {
        {"\xf0\x90\x90\xa8x", "\xf0\x90\x90\x80X"}, // four bytes: U+10428 to U+10400
        {"\xc0\xa1x", "\xc0\xa1X"},                 // overlong two-byte form
        {"\xe0\x81\xa1x", "\xe0\x81\xa1X"},         // overlong three-byte form
        {"\xed\xa0\x80x", "\xed\xa0\x80X"},         // a surrogate
        {"\xf4\x90\x80\x80x", "\xf4\x90\x80\x80X"}, // beyond U+10FFFF
        {"\xe2\x82x", "\xe2\x82X"},                 // cut short by a letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpperCasedCharacters(c.text), c.upper) << c.upper;
}

// Letters must agree in case, a question mark takes exactly one character, and "*.*" needs a real
// dot in the name. An empty pattern matches nothing, not even an empty name, whereas a single star
// does match the empty name.
TEST(Wildcard, DosRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {{"*", "ANYTHING", true},    {"*", "", true},
                 {"*.*", "README", false},   {"*.*", "A.B", true},
                 {"?", "A", true},           {"?", "AB", false},
                 {"A?C", "ABC", true},       {"abc", "ABC", false},
                 {"ABC*", "ABC.TXT", true},  {"*.EXE", "PROG.EXE", true},
                 {"*A*B*C", "XAYBZC", true}, {"*A*B*C", "XAYBZ", false},
                 {"", "A", false},           {"", "", false},
                 {"**", "X", true}};
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    // Many stars over a long name must not take exponential time.
    EXPECT_FALSE(WildcardMatch("*A*A*A*A*A*A*A*A*B", std::string(200, 'A')));
}

TEST(National, SettingsFromLocaleFormats) {
    struct Case {
        const char* date;
        const char* time;
        int order;
        char dateSep, timeSep;
        int clock24;
    } cases[] = {{"%d.%m.%Y", "%H:%M:%S", 1, '.', ':', 1},
                 {"%m/%d/%Y", "%r", 0, '/', ':', 0},
                 {"%Y-%m-%d", "%H.%M.%S", 2, '-', '.', 1},
                 {"%F", "%T", 2, '-', ':', 1},
                 {"%d %m %Y", "%I:%M:%S %p", 1, '/', ':', 0}};
    for (const Case& c : cases) {
        NationalSettings s = NationalSettingsFromFormats(c.date, c.time);
        EXPECT_EQ(s.dateOrder, c.order) << c.date;
        EXPECT_EQ(s.dateSeparator, c.dateSep) << c.date;
        EXPECT_EQ(s.timeSeparator, c.timeSep) << c.time;
        EXPECT_EQ(s.clock24, c.clock24) << c.time;
    }
}

// The byte 0xB7 starts the month character in the EUC-JP row but is a complete separator in the
// single-byte row. The byte alone cannot decide this, so the caller has to say which kind of
// encoding it is.
TEST(National, SeparatorsThatAreNoWholeCharacterOfOneByteGiveTheDefaults) {
    struct Case {
        const char* what;
        const char* date;
        const char* time;
        bool singleByte; // every byte is a character in the locale's encoding
        char dateSep, timeSep;
    } cases[] = {
        // ja_JP.UTF-8 and ja_JP.eucJP: "%Y年%m月%d日", "%H時%M分%S秒"
        {"UTF-8", "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",
         "%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92", false, '.', ':'},
        {"EUC-JP", "%Y\xC7\xAF%m\xB7\xEE%d\xC6\xFC", "%H\xBB\xFE%M\xCA\xAC%S\xC9\xC3", false, '.',
         ':'},
        {"a single-byte encoding", "%Y\xB7%m\xB7%d", "%H\xB7%M", true, '\xB7', '\xB7'},
        {"ASCII in a multi-byte encoding", "%Y-%m-%d", "%H:%M:%S", false, '-', ':'},
        {"modifiers before the conversion", "%Ey/%m/%d", "%OH.%OM.%OS", false, '/', '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NationalSettings s = NationalSettingsFromFormats(c.date, c.time, c.singleByte);
        // Each row puts the year first, and the order must be found even where the separator is
        // rejected.
        EXPECT_EQ(s.dateOrder, 2);
        EXPECT_EQ(s.dateSeparator, c.dateSep);
        EXPECT_EQ(s.timeSeparator, c.timeSep);
    }
}

TEST(National, LocalesWithoutNationalSettingsGiveTheDefaults) {
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        // LC_ALL outranks the other locale variables, so the result does not depend on the
        // machine's own settings. The returned object is kept in a variable so that the setting
        // lasts for the whole round of the loop.
        const auto variable = platform::testing::SetEnvironmentForScope("LC_ALL", locale);
        NationalSettings s = ReadNationalSettings();
        EXPECT_EQ(s.dateOrder, 1) << locale;
        EXPECT_EQ(s.dateSeparator, '.') << locale;
        EXPECT_EQ(s.timeSeparator, ':') << locale;
        EXPECT_EQ(s.clock24, 1) << locale;
    }
}

// The stamp writes day and month without leading zeros, as in 7.3.1996, while the file date pads
// them to 07.03.1996. With clock24 at 0 an AM or PM follows the time.
TEST(National, StampAndFileDateTexts) {
    NationalSettings defaults;
    ClockTime at{1996, 3, 7, 9, 5, 2, 4};
    EXPECT_EQ(FormatDateTimeStamp(defaults, at), "Date: 7.3.1996 Time:  09:05:02:4 ");
    NationalSettings us{0, '/', ':', 0};
    EXPECT_EQ(FormatDateTimeStamp(us, {1996, 3, 7, 12, 30, 0, 0}),
              "Date: 3/7/1996 Time: 12:30:00:0 AM");
    EXPECT_EQ(FormatDateTimeStamp(us, {1996, 3, 7, 13, 0, 0, 0}),
              "Date: 3/7/1996 Time: 13:00:00:0 PM");
    NationalSettings iso{2, '-', ':', 1};
    EXPECT_EQ(FormatDateTimeStamp(iso, at), "Date: 1996-3-7 Time:  09:05:02:4 ");
    // An order that is none of 0, 1 and 2 gives an empty stamp.
    EXPECT_EQ(FormatDateTimeStamp(NationalSettings{7, '.', ':', 1}, at), "");

    // The packed time keeps seconds in steps of two, so the 2 in the lowest bits reads back as 04.
    // The year field 16 means 1980 + 16.
    uint16_t date = (16 << 9) | (3 << 5) | 7,
             time = (13 << 11) | (5 << 5) | 2; // 1996-03-07 13:05:04
    EXPECT_EQ(FormatFileDateTime(defaults, date, time), "07.03.1996  13:05:04 ");
    EXPECT_EQ(FormatFileDateTime(us, date, time), "03/07/1996  13:05:04 PM");
    EXPECT_EQ(FormatFileDateTime(iso, date, time), "1996-03-07  13:05:04 ");

    // The form that writes into a string takes no settings and uses the installed ones, so the
    // override decides its result. The guard keeps the override until the test ends.
    const auto fixed = InstallSeam(SetNationalSettingsOverride, iso);
    std::string out = "unchanged";
    FormatFileDateTime(out, date, time);
    EXPECT_EQ(out, "1996-03-07  13:05:04 ");
    std::string suffix = "!", stamp;
    // This stamp is taken from the running clock, so it cannot be compared with a fixed text. The
    // call hands the bare stamp back through its last argument, and the whole must be the prefix,
    // that stamp and the suffix.
    std::string text = DateTimeStamp("At ", &suffix, &stamp);
    EXPECT_EQ(text, "At " + stamp + "!");
    EXPECT_EQ(stamp.rfind("Date: ", 0), 0u);
    SetNationalSettingsOverride(NationalSettings{7, '.', ':', 1}); // the guard puts back the first
    out = "unchanged";
    FormatFileDateTime(out, date, time);
    // For an unknown order this form leaves the caller's string as it was, unlike
    // FormatDateTimeStamp, which returns an empty text.
    EXPECT_EQ(out, "unchanged");
}

TEST(Messages, ErrorBoxBeepsFirstAndQuestionsAnswerAsTold) {
    RecordingMessageService messages;
    ShowError(messages, "Oops");
    auto events = messages.Events();
    // This has to be an assertion that ends the test, since the lines below index both events.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].isBeep);
    EXPECT_EQ(events[0].beep.frequencyHz, 50);
    EXPECT_EQ(events[0].beep.durationMs, 50);
    EXPECT_EQ(events[1].box.text, "Oops");
    EXPECT_EQ(events[1].box.caption, "QOB V7.5a Notification message");
    EXPECT_EQ(events[1].box.buttons, MessageButtons::Ok);

    // The queued Yes serves the first question alone. From then on the default answer Cancel
    // applies: Q2 offers it and returns it, Q3 does not.
    messages.QueueAnswer(MessageButton::Yes);
    messages.SetDefaultAnswer(MessageButton::Cancel);
    EXPECT_EQ(AskQuestion(messages, "Q1", MessageButtons::YesNoCancel, MessageButton::No,
                          MessageIcon::Question),
              MessageButton::Yes);
    EXPECT_EQ(AskQuestion(messages, "Q2", MessageButtons::OkCancel, MessageButton::Cancel,
                          MessageIcon::Warning),
              MessageButton::Cancel);
    // An answer the box does not offer gives its default button.
    EXPECT_EQ(AskQuestion(messages, "Q3", MessageButtons::YesNo, MessageButton::No,
                          MessageIcon::Question),
              MessageButton::No);
}

} // namespace
} // namespace qob
