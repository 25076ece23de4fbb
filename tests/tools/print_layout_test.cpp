// The print engine's layout of files: margins, tabs, wrapping, backspace, form feeds, page
// headings, line ends, chunked reading and the characters of UTF-8 and code page 850 text.
#include "system/message_service.h"
#include "tools/print_engine.h"
#include "tools/support/print_fixture.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

using testing::DeviceConfig;
using testing::DeviceLog;
using Pages = std::vector<std::vector<std::string>>;

struct Printed {
    int result = -1;
    int state = 0;
    Pages pages;
    std::vector<std::string> messages;
    std::shared_ptr<DeviceLog> log;
};

// margin and tabs count character widths, columns and lines give the page size. With tabs at 0 a
// tab character takes no room: "a\tb" prints as "ab".
struct Layout {
    std::int32_t margin = 0;
    std::int32_t tabs = 0;
    std::string heading;
    std::int32_t columns = 60;
    std::int32_t lines = 8;
};

// Prints the text as a file and collects pages, messages and log. The page size in the passed
// config is overwritten from the layout, while its other values, such as character widths, stay in
// force.
Printed PrintText(const std::string& text, const Layout& layout, DeviceConfig config = {}) {
    testing::PrintFiles files;
    config.pageWidth = layout.columns * config.charWidth;
    // A line takes its baseline extent plus the external leading, so the page holds exactly
    // layout.lines lines.
    config.pageHeight = layout.lines * (config.maxBaselineExt + config.externalLeading);
    Printed printed;
    printed.log = std::make_shared<DeviceLog>();
    RecordingMessageService messages;
    PrintServices services{messages, testing::RecordingDevices(config, printed.log)};
    PrintRequest request;
    request.mode = kPrintFileMode;
    request.documentName = files.Write("t.txt", text);
    request.heading = layout.heading;
    request.leftMargin = layout.margin;
    request.tabExpansion = layout.tabs;
    printed.result = RunPrintRequest(request, services);
    printed.state = request.state;
    // Needs the same config the job ran with, because positions are turned back into columns and
    // lines by its measures.
    printed.pages = testing::PageLines(printed.log->Runs(), config, printed.log->Pages());
    printed.messages = messages.Texts();
    return printed;
}

// Lets a row name just the leading values it cares about; the defaults repeat those of Layout.
Layout Lay(std::int32_t margin = 0, std::int32_t tabs = 0, std::string heading = "",
           std::int32_t columns = 60, std::int32_t lines = 8) {
    return Layout{margin, tabs, std::move(heading), columns, lines};
}

constexpr const char* kDoc = "P:\\t.txt";

// The number is padded to four places, so page 1 reads "H  Page:    1".
std::string Heading(int page) {
    char text[32];
    std::snprintf(text, sizeof text, "H  Page: %4i", page);
    return text;
}

// A headed page spends three lines on heading, path and blank line. That leaves five for text on a
// page of 8 lines and three on a page of 6.
std::vector<std::string> Page(int number, std::vector<std::string> lines) {
    std::vector<std::string> page{Heading(number), kDoc, ""};
    page.insert(page.end(), lines.begin(), lines.end());
    return page;
}

TEST(PrintLayout, PlacesTextByTheRules) {
    struct Case {
        const char* name;
        std::string text;
        Layout layout;
        Pages expected;
    };
    // A character has to end before the right edge, so 10 columns hold 9 characters, or 7 after a
    // margin of 2. Tab stops ignore the margin: with stops every 3 and a margin of 10, "b" lands
    // on column 12, not 13. A page begun by a form feed has no heading and isn't counted: it takes
    // all 8 lines, "b" to "i", and the next heading says page 2. An empty file with a heading
    // prints no blank line after the path.
    const Case cases[] = {
        {"CR LF lines", "ab\r\ncd\r\n", Lay(), {{"ab", "cd"}}},
        {"left margin in blanks", "ab\r\ncd", Lay(3), {{"   ab", "   cd"}}},
        {"tab stops every three widths", "a\tb\tc\r\n\tx", Lay(0, 3), {{"a  b  c", "   x"}}},
        {"tab stops count from the page edge", "\tb", Lay(10, 3), {{"            b"}}},
        {"tabs off", "a\tb", Lay(), {{"ab"}}},
        {"wrap before the width",
         "abcdefghijkl\r\nz",
         Lay(0, 0, "", 10),
         {{"abcdefghi", "jkl", "z"}}},
        {"wrap returns to the margin", "abcdefghij", Lay(2, 0, "", 10), {{"  abcdefg", "  hij"}}},
        {"backspace overstrikes", "ab\bc", Lay(), {{"ac"}}},
        {"backspace stops at the margin", "\b\ba", Lay(2), {{"  a"}}},
        {"form feed starts a page without a heading",
         "a\fb\r\n",
         Lay(0, 0, "H"),
         {Page(1, {"a"}), {"b"}}},
        {"heading counts on after a form feed",
         "a\fb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj",
         Lay(0, 0, "H"),
         {Page(1, {"a"}), {"b", "c", "d", "e", "f", "g", "h", "i"}, Page(2, {"j"})}},
        {"bare LF ends lines", "1\n2\n", Lay(), {{"1", "2"}}},
        {"bare LF ends pages with a heading",
         "1\n2\n3\n4\n",
         Lay(0, 0, "H", 60, 6),
         {Page(1, {"1", "2", "3"}), Page(2, {"4"})}},
        {"CR LF ends pages with a heading",
         "1\r\n2\r\n3\r\n4\r\n",
         Lay(0, 0, "H", 60, 6),
         {Page(1, {"1", "2", "3"}), Page(2, {"4"})}},
        {"three pages",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n",
         Lay(0, 0, "H"),
         {Page(1, {"1", "2", "3", "4", "5"}), Page(2, {"6", "7", "8", "9", "10"}),
          Page(3, {"11"})}},
        {"empty file with a heading", "", Lay(0, 0, "H"), {{Heading(1), kDoc}}},
        {"empty file without a heading", "", Lay(), {{}}},
        {"wrap on the last line carries the heading over",
         "1\r\n2\r\nabcdefghijklmnopqrstuvwxyz\r\n",
         Lay(0, 0, "H", 20, 6),
         {Page(1, {"1", "2", "abcdefghijklmnopqrs"}), Page(2, {"tuvwxyz"})}},
        {"text ending at the foot of a page leaves no empty page",
         "1\n2\n3\n\f",
         Lay(0, 0, "", 60, 3),
         {{"1", "2", "3"}}},
        {"valid UTF-8 and code page 850 bytes",
         "\xc3\xa9|\x82|\x9c|\xe2\x82\xac",
         Lay(),
         {{"\xc3\xa9|\xc3\xa9|\xc2\xa3|\xe2\x82\xac"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Printed printed = PrintText(c.text, c.layout);
        EXPECT_EQ(printed.result, 0);
        EXPECT_EQ(printed.state, kJobClosed);
        EXPECT_TRUE(printed.messages.empty());
        EXPECT_EQ(printed.pages, c.expected);
        EXPECT_TRUE(printed.log->Called("End"));
    }
}

TEST(PrintLayout, ReadsLargeFilesInChunksWithoutLosingOrAddingCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    };
    // Files are read 8192 bytes at a time. In the second row the character's first byte is the
    // last of the chunk, so it must wait for the next read. In the third no further byte follows,
    // and the lone 0xC3 is printed by its code page 850 meaning. 40000 bytes make four full chunks
    // and one of 7232.
    const Case cases[] = {
        {"exactly one chunk", std::string(8192, 'x'), std::u32string(8192, U'x')},
        {"a character across the chunk end", std::string(8191, 'a') + "\xc3\xa9" + "b",
         std::u32string(8191, U'a') + U"\u00e9b"},
        {"a cut sequence at the end of the file", std::string(8191, 'a') + "\xc3",
         std::u32string(8191, U'a') + U"\u251c"},
        {"several chunks", std::string(40000, 'y'), std::u32string(40000, U'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Printed printed = PrintText(c.text, Lay());
        EXPECT_EQ(printed.result, 0);
        std::u32string drawn;
        // Joining the runs ignores positions, so line and page breaks don't matter; a lost,
        // doubled or wrongly joined character does.
        for (const auto& run : printed.log->Runs())
            drawn += run.text;
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST(PrintLayout, CrLfAcrossAChunkEndStillEndsThePage) {
    // Lines of 8 bytes ("nnnnnn\r\n") behind 9 bytes: the chunk's last byte is the carriage
    // return of line 1022, the last line of its page (3 lines of text below each heading).
    std::string text = "x12345678";
    for (int i = 0; i < 1100; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%06d\r\n", i);
        text += line;
    }
    const Printed printed = PrintText(text, Lay(0, 0, "H", 60, 6));
    ASSERT_EQ(printed.result, 0);
    // Every page starts with its heading, 2 lines of text each.
    ASSERT_EQ(printed.pages.size(), 367u);
    // An extra page without a heading, or a skipped number, would show as a page whose first line
    // isn't its own heading.
    for (std::size_t i = 0; i < printed.pages.size(); ++i) {
        ASSERT_FALSE(printed.pages[i].empty()) << i;
        EXPECT_EQ(printed.pages[i][0], Heading(static_cast<int>(i + 1)));
    }
}

TEST(PrintLayout, ProportionalWidthsComeFromTheDevice) {
    DeviceConfig config;
    config.widths = {{U'W', 300}, {U'\u20ac', 250}};
    const Printed printed = PrintText("Wa\xe2\x82\xac"
                                      "b",
                                      Lay(), config);
    // Characters of different widths still go out as one run, starting at the left edge. The check
    // must stop the test on failure, since the next line takes element 0.
    ASSERT_EQ(printed.log->Runs().size(), 1u);
    const auto run = printed.log->Runs()[0];
    EXPECT_EQ(run.x, 0);
    EXPECT_EQ(run.text, U"Wa\u20acb");
    // The request names neither face nor size, so these are the engine's defaults.
    EXPECT_EQ(printed.log->LastFont().faceName, "Courier");
    EXPECT_EQ(printed.log->LastFont().points, 12);
}

TEST(PrintText, DecodesUtf8AndFallsBackToCodePage850) {
    struct Case {
        std::string bytes;
        char32_t code;
        int length;
    };
    // A sequence that isn't valid UTF-8 gives up its first byte alone, read as code page 850, with
    // length 1, so the bytes after it are decoded afresh. That covers the overlong C0 AF, the
    // surrogate ED A0 80 and the cut E2 82. The bytes 0x0B and 0x7F come out as printable symbols,
    // not as control characters.
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xc3\xa9", U'\u00e9', 2},
        {"\xe2\x82\xac", U'\u20ac', 3},
        {"\xf0\x9f\x98\x80", U'\U0001F600', 4},
        {"\x82", U'\u00e9', 1},
        {"\xc0\xaf", U'\u2514', 1},
        {"\xed\xa0\x80", U'\u00dd', 1},
        {"\xe2\x82", U'\u00d4', 1},
        {"\x0b", U'\u2642', 1},
        {"\x7f", U'\u2302', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const PrintChar ch =
            DecodePrintChar(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(ch.code, c.code);
        EXPECT_EQ(ch.length, c.length);
    }
    struct Tail {
        std::string bytes;
        std::size_t cut;
    };
    // cut is the number of bytes at the end that could still become a character once more bytes
    // follow: 1 for C3, 2 for E2 82, 3 for F0 9F 98. Complete characters give 0, and so do stray
    // continuation bytes and E0 80, which no further byte can make valid.
    const Tail tails[] = {{"ab", 0},       {"a\xc3", 1},        {"a\xc3\xa9", 0},
                          {"\xe2\x82", 2}, {"\xf0\x9f\x98", 3}, {"\x80\x80\x80", 0},
                          {"\xe0\x80", 0}};
    for (const Tail& t : tails) {
        SCOPED_TRACE(t.bytes);
        EXPECT_EQ(
            CutUtf8Tail(reinterpret_cast<const std::uint8_t*>(t.bytes.data()), t.bytes.size()),
            t.cut);
    }
}

} // namespace
} // namespace qob
