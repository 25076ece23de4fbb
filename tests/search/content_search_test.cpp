// The content search of one file: which files are reported, the exact result block, the hit
// line display, and the fast position loop against a plain position-by-position walk.
#include "search/content_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "search/pattern_matcher.h"
#include "support/content_fixture.h"

namespace qob {
namespace {

using testing::ContentFixture;
using testing::StringOptions;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Runs the search of one file through ContentFixture and compares the text lines it returns. A
// test fills string slots with SetString, calls Prepare, then searches a file written for it or
// data held in memory. An empty list of lines means the file was not reported, and a list with the
// name alone means it was reported without a hit. Evaluate, which combines the found flags of the
// slots, is also called directly. The last tests check hits by position, first against a plain
// walk that reads the slots and meta characters Prepare left in the fixture, then in data of
// several hundred kilobytes.
TEST(ContentSearch, ResultBlockWithTwoStringsAllContextAndReplacement) {
    ContentFixture f;
    f.options.ContextLines = 1;
    StringOptions first;
    first.all = true;
    first.replace = "Betta";
    f.SetString(0, "beta", first);
    f.SetString(1, "end");
    f.Prepare();
    const Lines lines =
        f.SearchFileText("FILE.TXT", "alpha\r\nbeta gamma\r\ndelta beta\r\nend\r\n");
    // Offsets count in the text as replaced so far. The first beta follows the 7 bytes of
    // "alpha\r\n". The second stood at 25, but the longer Betta before it moves it to 26, and two
    // replacements move "end" from 31 to 33, which is 21 in hex. Context follows the same rule:
    // the line before a hit already shows Betta, while the line after it is still unchanged.
    const Lines expected = {
        "Q:\\FILE.TXT",
        "2 Occurences found",
        "  1: BETA",
        "     Betta",
        "Line:    2  at Offset (DEC/HEX):        7 /      7",
        "+   0  0 alpha",
        "=>  3  7 beta gamma",
        "<=  3  8 Betta gamma",
        "+   0  0 delta beta",
        "Line:    3  at Offset (DEC/HEX):       26 /     1A",
        "+   0  0 Betta gamma",
        "=>  9 13 delta beta",
        "<=  9 14 delta Betta",
        "+   0  0 end",
        "1 Occurence  found",
        "  2: END",
        "Line:    4  at Offset (DEC/HEX):       33 /     21",
        "+   0  0 delta Betta",
        "=>  3  6 end",
    };
    EXPECT_EQ(lines, expected);
    // The replacement reaches the file itself, while "end", which has no replacement text, stays
    // as it was.
    EXPECT_EQ(f.ReadBack("FILE.TXT"), "alpha\r\nBetta gamma\r\ndelta Betta\r\nend\r\n");
    // Summary rows are indexed by drive letter, so drive Q is row 16. Hits counts single hits for
    // each slot, whereas FilesWithHit counts a file once however often the string occurs in it.
    const SummaryRow& row = f.summary.Rows['Q' - 'A'];
    EXPECT_EQ(row.FilesReported, 1);
    EXPECT_EQ(row.Hits[0], 2);
    EXPECT_EQ(row.Hits[1], 1);
    EXPECT_EQ(row.FilesWithHit[1], 1);
    EXPECT_EQ(f.run.FilesFound, 1);
}

TEST(ContentSearch, EvaluateCombinesAndOrNotInIndexOrder) {
    struct Case {
        const char* links; // per slot: '-' first, '&' AND, '|' OR, ' ' not in use
        const char* nots;  // 'n' = NOT
        const char* found; // '1' = found
        bool expected;
    };
    // The result is built from left to right without precedence. For "-|&" with found "010", the
    // OR turns the failed first string into true, then the AND with the missing third makes it
    // false. For "- &" with "101", the unused middle slot is passed over and the third is combined
    // with the first.
    const Case cases[] = {
        {"-", " ", "1", true},        {"-", " ", "0", false},
        {"-", "n", "0", true},        {"-", "n", "1", false},
        {"-&", "  ", "11", true},     {"-&", "  ", "10", false},
        {"-|", "  ", "01", true},     {"-|", "  ", "00", false},
        {"-&|", "   ", "001", false}, // a failed AND decides before a later OR
        {"-|&", "   ", "011", true},  {"-|&", "   ", "010", false},
        {"-&", "nn", "00", true},     {"- &", "   ", "101", true}, // a slot not in use is skipped
        {"- |", "   ", "000", false},
    };
    for (const Case& c : cases) {
        TextSearchSpec spec;
        std::array<int, kSlotCount> found{};
        // The length of links sets the number of slots, so nots and found must be at least as
        // long.
        const int count = static_cast<int>(std::string(c.links).size());
        for (int i = 0; i < count; ++i) {
            StringSlot& s = spec.Slots[static_cast<size_t>(i)];
            s.InUse = c.links[i] != ' ';
            // Link is 1 for AND and 0 for the rest. The first slot has nothing before it to be
            // joined to, so its '-' can share the 0 of OR.
            s.Link = c.links[i] == '&' ? 1 : 0;
            s.Not = c.nots[i] == 'n';
            found[static_cast<size_t>(i)] = c.found[i] == '1';
        }
        EXPECT_EQ(Evaluate(spec, count, found), c.expected)
            << c.links << " / " << c.nots << " / " << c.found;
    }
}

TEST(ContentSearch, WhichFilesAreReported) {
    struct Case {
        const char* text;
        StringOptions options;
        std::string data;
        size_t hitLines; // "Line:" lines written; reported when not npos
    };
    constexpr size_t kNo = std::string::npos;
    StringOptions all;
    all.all = true;
    StringOptions word;
    word.word = true;
    word.all = true;
    StringOptions notFlag;
    notFlag.notFlag = true;
    StringOptions caseOn;
    caseOn.caseSensitive = true;
    StringOptions hex;
    hex.hex = true;
    // With All, hits may overlap: "aa" in "aaaa" starts at 0, 1 and 2, which makes three. A hex
    // text is read as byte values, so "0A42" looks for a line feed followed by B. For whole words
    // the two edges of the data count as word borders, which lets the closing "cat" count while
    // "concat" and "cats" do not.
    const Case cases[] = {
        {"end", {}, "the END", 1},           // at the end of the data, no line end
        {"aa", {}, "aaaa", 1},               // without All: the first hit only
        {"aa", all, "aaaa", 3},              // with All: every position
        {"abcdef", {}, "abc", kNo},          // longer than the file
        {"cat", word, "concat cat. cat", 2}, // whole words only, the last at the data end
        {"cat", word, "cats", kNo},
        {"xyz", notFlag, "abc", 0}, // NOT: reported with no hit lines
        {"abc", notFlag, "xabcx", kNo},
        {"Abc", caseOn, "abc ABC", kNo},
        {"Abc", caseOn, "abc Abc", 1},
        {"0A42", hex, "A\nB", 1},
    };
    for (const Case& c : cases) {
        ContentFixture f;
        // Leaves out the display of the line text, so a hit adds just its "Line:" line to the
        // result.
        f.options.DispFoundLine = 0;
        f.SetString(0, c.text, c.options);
        f.Prepare();
        const Lines lines = f.SearchMemory(c.data);
        // Hits are counted by the lines that begin with "Line:". Calling rfind with position 0
        // compares the beginning of the line only.
        size_t hits = 0;
        for (const auto& line : lines)
            hits += line.rfind("Line:", 0) == 0;
        if (c.hitLines == kNo) {
            EXPECT_TRUE(lines.empty()) << c.text << " in " << c.data;
        } else {
            ASSERT_FALSE(lines.empty()) << c.text << " in " << c.data;
            EXPECT_EQ(hits, c.hitLines) << c.text << " in " << c.data;
        }
    }
}

TEST(ContentSearch, TwoPlainStringsInOneFile) {
    struct Case {
        bool andLink;
        bool secondNot;
        std::string data;
        size_t hitLines; // "Line:" lines written; reported when not npos
    };
    constexpr size_t kNo = std::string::npos;
    // A stretch that contains neither string, used to set the two far apart or to stand alone as
    // data without a hit.
    const std::string filler(100, '.');
    // A string under NOT adds no hit lines when it makes the condition true. In the AND NOT case
    // with zebra alone, the missing quokka fulfils its part and the one line written is that of
    // zebra. In the OR NOT case with filler alone, the file is reported on the strength of the
    // missing quokka, with zero hit lines.
    const Case cases[] = {
        {false, false, filler, kNo},                    // OR, neither
        {false, false, filler + "Zebra", 1},            // OR, the first at the very end
        {false, false, "quokka" + filler, 1},           // OR, the second at the start
        {false, false, "quokka" + filler + "zebra", 2}, // OR, both
        {true, false, filler + "zebra", kNo},           // AND, one only
        {true, false, "zebra" + filler + "QUOKKA", 2},  // AND, both
        {false, true, filler, 0},                       // OR NOT, neither: reported, no hits
        {true, true, "zebra" + filler, 1},              // AND NOT, only the first
        {true, true, "zebra" + filler + "quokka", kNo}, // AND NOT, both
    };
    for (const Case& c : cases) {
        ContentFixture f;
        f.options.DispFoundLine = 0;
        f.SetString(0, "zebra");
        StringOptions second;
        // Link and NOT both belong to the second slot, because a link says how a slot joins the
        // result of the slots before it.
        second.andLink = c.andLink;
        second.notFlag = c.secondNot;
        f.SetString(1, "quokka", second);
        f.Prepare();
        const Lines lines = f.SearchMemory(c.data);
        size_t hits = 0;
        for (const auto& line : lines)
            hits += line.rfind("Line:", 0) == 0;
        const std::string what =
            std::string(c.andLink ? "AND" : "OR") + (c.secondNot ? " NOT" : "") + " in " + c.data;
        if (c.hitLines == kNo) {
            EXPECT_TRUE(lines.empty()) << what;
        } else {
            ASSERT_FALSE(lines.empty()) << what;
            EXPECT_EQ(hits, c.hitLines) << what;
        }
    }
}

TEST(ContentSearch, EmptyFileIsNeverReportedEvenWithNot) {
    ContentFixture f;
    StringOptions notFlag;
    notFlag.notFlag = true;
    f.SetString(0, "abc", notFlag);
    f.Prepare();
    EXPECT_TRUE(f.SearchFileText("EMPTY.TXT", "").empty());
    // The contrast to the empty file: with at least one byte to search, the missing string fulfils
    // NOT, and the name is the whole result because there is no hit to describe.
    EXPECT_EQ(f.SearchFileText("OTHER.TXT", "xyz"), (Lines{"Q:\\OTHER.TXT"}));
}

TEST(ContentSearch, HitOnALineFeedBelongsToTheNextLine) {
    ContentFixture f;
    f.options.DispFoundLine = 0;
    StringOptions hex;
    hex.hex = true;
    f.SetString(0, "0A42", hex);
    f.Prepare();
    const Lines lines = f.SearchMemory("A\nB");
    // The size is asserted first because the next check reads the third line, which comes after
    // the file name and the line of the string.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "Line:    2  at Offset (DEC/HEX):        1 /      1");
}

TEST(ContentSearch, OpenFailureIsReportedOnlyWhenAsked) {
    ContentFixture f;
    f.SetString(0, "abc");
    f.Prepare();
    ContentJob job = f.Job("MISSING.TXT");
    SearchFile(f.env, job);
    EXPECT_TRUE(f.messages.Texts().empty());
    // Switched on after Prepare and used with the same job: the second search follows the changed
    // option without a new Prepare. Exactly one message afterwards shows that the first search
    // added none.
    f.options.WarnOnAccessDenied = 1;
    SearchFile(f.env, job);
    ASSERT_EQ(f.messages.Texts().size(), 1u);
    EXPECT_EQ(f.messages.Texts()[0], "Can't open file Q:\\MISSING.TXT: \nfile does not exist.");
}

// The hit line display: lines after the name and string lines.
Lines HitDisplay(int context, const std::string& text, const std::string& data) {
    ContentFixture f;
    f.options.ContextLines = context;
    f.SetString(0, text);
    f.Prepare();
    Lines lines = f.SearchMemory(data);
    // Guards the iterator arithmetic below: with fewer than three lines, begin() + 3 would lie
    // beyond the end. With exactly three the result is empty as well.
    if (lines.size() < 3) return {};
    return Lines(lines.begin() + 3, lines.end());
}

TEST(ContentSearch, HitLineDisplayWithContextLines) {
    const std::string data = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n";
    // Context stops at the edges of the data, so the first line has no lines before it. The two
    // numbers are the columns of the hit in the display line itself: 3 for the first byte of the
    // text, then the start plus the hit length, here 3 + 3 = 6. Context lines carry 0 and 0.
    EXPECT_EQ(HitDisplay(2, "one", data),
              (Lines{"=>  3  6 one", "+   0  0 two", "+   0  0 three"}));
    EXPECT_EQ(HitDisplay(2, "four", data), (Lines{"+   0  0 two", "+   0  0 three", "=>  3  7 four",
                                                  "+   0  0 five", "+   0  0 six"}));
    EXPECT_EQ(HitDisplay(2, "six", data),
              (Lines{"+   0  0 four", "+   0  0 five", "=>  3  6 six"}));
    // bare LF lines, an empty neighbour, a last line without line end
    EXPECT_EQ(HitDisplay(1, "c", "a\n\nc\nd"), (Lines{"+   0  0 ", "=>  3  4 c", "+   0  0 d"}));
    // NUL bytes show as blanks; a closing Ctrl-Z is not a line
    EXPECT_EQ(HitDisplay(1, "x", "a\0x\r\n\x1A"s), (Lines{"=>  5  6 a x"}));
    EXPECT_EQ(HitDisplay(0, "x", "a\0x\r\nb\r\n"s), (Lines{"=>  5  6 a x"}));
}

TEST(ContentSearch, LongLinesAreTruncatedAroundTheHit) {
    // The hit at 200 is shown from 10 bytes before it, hence substr from 190. The columns include
    // the "Truncated! " mark of 11 characters: 3 + 11 + 10 = 24, and 27 after three more. At most
    // 245 bytes of the line are shown, and here just 110 are left.
    std::string line(300, '.');
    line.replace(200, 3, "HIT");
    const Lines lines = HitDisplay(0, "hit", line + "\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "=> 24 27 Truncated! " + line.substr(190, 245) + " "); // the CR too
    std::string early(300, '-');
    // With the hit at 4 there are no 10 bytes before it, so the text begins at the start of the
    // line and the column is 3 + 11 + 4 = 18.
    early.replace(4, 3, "HIT");
    EXPECT_EQ(HitDisplay(0, "hit", early), (Lines{"=> 18 21 Truncated! " + early.substr(0, 245)}));
}

// Hits of every string as a plain walk through every position gives them ("line/pos").
std::vector<Lines> ReferenceHits(const TextSearchSpec& spec, const MetaCharSet& meta, int count,
                                 const std::string& data) {
    std::vector<Lines> out(static_cast<size_t>(count));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (int i = 0; i < count; ++i) {
        const StringSlot& s = spec.Slots[static_cast<size_t>(i)];
        const int64_t length = s.Hex ? s.HexLength : s.TextLength;
        // A pattern may match at any position because its length is not known beforehand, while a
        // plain string must fit into the rest of the data. The numbers are signed so that a string
        // longer than the data gives a negative last position and the loop does not run.
        const int64_t last = s.Regex ? static_cast<int64_t>(data.size())
                                     : static_cast<int64_t>(data.size()) - length;
        size_t lineStart = 0;
        size_t lineEnd = data.find('\n');
        if (lineEnd == std::string::npos) lineEnd = data.size();
        int line = 1;
        for (int64_t p = 0; p <= last && p < static_cast<int64_t>(data.size()); ++p) {
            const auto pos = static_cast<size_t>(p);
            // Steps to the next line while still on the line feed, so at that position lineStart
            // is already one beyond pos. The matcher has to be given the same bounds here as in
            // the content search.
            if (pos == lineEnd) {
                ++line;
                lineStart = pos + 1;
                lineEnd = data.find('\n', lineStart);
                if (lineEnd == std::string::npos) lineEnd = data.size();
            }
            MatchSite site{bytes, data.size(), pos, lineStart, lineEnd};
            const MatchResult r = MatchSlot(site, s, meta);
            if (!r.hit) continue;
            // A whole word needs a byte that is no ASCII letter or digit on both sides, or an edge
            // of the data. A rejected hit skips the break below, so without All the walk goes on
            // to the first hit that is a whole word.
            if (s.Word) {
                const size_t end = pos + (s.Regex ? r.length : static_cast<size_t>(length));
                if (pos > 0 && IsAsciiAlnum(bytes[pos - 1])) continue;
                if (end < data.size() && IsAsciiAlnum(bytes[end])) continue;
            }
            out[static_cast<size_t>(i)].push_back(std::to_string(line) + "/" + std::to_string(p));
            if (!s.All) break;
        }
    }
    return out;
}

TEST(ContentSearch, FastLoopGivesTheHitsOfThePositionWalk) {
    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // Few different bytes make hits, line ends and word borders frequent even in short data.
    const std::string alphabet = "abAB \n\r.#";
    const char* texts[] = {"ab", "Ba", "a", "b\nA", "^ab", "a*b", "[ab]#", "{2}a", "ab$", "?b"};
    for (int round = 0; round < 300; ++round) {
        std::string data;
        const int size = 1 + static_cast<int>(random() % 200);
        for (int k = 0; k < size; ++k)
            data += alphabet[random() % alphabet.size()];
        ContentFixture f;
        f.options.DispFoundLine = 0;
        const int count = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < count; ++i) {
            StringOptions o;
            std::string text = texts[random() % std::size(texts)];
            // A text is treated as a pattern only if it contains one of these characters, so
            // "b\nA" stays a plain string that crosses a line end.
            o.regex = text.find_first_of("^*[{$?") != std::string::npos;
            o.caseSensitive = random() % 2;
            o.word = random() % 4 == 0;
            o.all = random() % 3 != 0;
            f.SetString(i, text, o);
        }
        f.Prepare();
        const Lines lines = f.SearchMemory(data);
        // Computed after Prepare, from the fixture's own slots, so both sides work on the same
        // prepared strings.
        const std::vector<Lines> expected = ReferenceHits(f.spec, f.meta, count, data);
        std::vector<Lines> got(static_cast<size_t>(count));
        int current = -1;
        for (const auto& line : lines) {
            // A line such as "  2: AB" opens the block of a string. Its digit gives the slot, here
            // 1, to which the following "Line:" lines belong.
            if (line.size() > 3 && line[0] == ' ' && line[3] == ':') current = line[2] - '1';
            unsigned long number = 0, pos = 0; // a position 0 prints as blanks
            if (current >= 0 && line.rfind("Line:", 0) == 0 &&
                std::sscanf(line.c_str(), "Line: %lu  at Offset (DEC/HEX): %lu", &number, &pos) >=
                    1)
                got[static_cast<size_t>(current)].push_back(std::to_string(number) + "/" +
                                                            std::to_string(pos));
        }
        bool anyHit = false;
        for (const auto& e : expected)
            anyHit = anyHit || !e.empty();
        if (!anyHit) continue; // OR of found strings: nothing reported
        EXPECT_EQ(got, expected) << "data: " << data;
    }
}

// Big files are first looked through in pieces: a string across the border of two pieces, or
// only near the end, is found where it is, and a file without any string still counts for NOT.
TEST(ContentSearch, BigFilesGiveTheHitsOfASmallOne) {
    const size_t piece = size_t{256} << 10;
    // The size is 3 * 262144 + 100 = 786532 bytes. A line feed at each multiple of 1000 makes line
    // numbers easy to work out.
    std::string data(3 * piece + 100, 'x');
    for (size_t k = 1000; k < data.size(); k += 1000)
        data[k] = '\n';
    data.replace(piece - 3, 7, "NEEDLE!");
    // Overwrites the last six bytes, so the size stays the same and the hit ends with the very
    // last byte.
    data.replace(data.size() - 6, 6, "needle");
    ContentFixture f;
    f.options.DispFoundLine = 0;
    StringOptions all;
    all.all = true;
    f.SetString(0, "needle", all);
    f.Prepare();
    const Lines lines = f.SearchFileText("BIG.TXT", data);
    Lines hits;
    for (const auto& line : lines)
        if (line.rfind("Line:", 0) == 0) hits.push_back(line);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], "Line:  263  at Offset (DEC/HEX):   262141 /  3FFFD");
    EXPECT_NE(hits[1].find(std::to_string(data.size() - 6)), std::string::npos);

    ContentFixture g;
    StringOptions notFlag;
    notFlag.notFlag = true;
    g.SetString(0, "absent", notFlag);
    g.Prepare();
    EXPECT_EQ(g.SearchFileText("BIG.TXT", data), (Lines{"Q:\\BIG.TXT"}));
    ContentFixture h;
    h.SetString(0, "absent");
    h.Prepare();
    EXPECT_TRUE(h.SearchFileText("BIG.TXT", data).empty());
}

} // namespace
} // namespace qob
