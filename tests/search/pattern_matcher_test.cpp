// The pattern dialect, plain and hex comparisons at one position of a buffer.
#include "search/pattern_matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qob {
namespace {

// The site of pos in data with the line bounds the content search gives it.
MatchSite SiteAt(const std::string& data, size_t pos) {
    MatchSite site;
    site.data = reinterpret_cast<const unsigned char*>(data.data());
    site.dataSize = data.size();
    site.pos = pos;
    size_t start = 0;
    for (size_t i = 0; i <= pos && i < data.size(); ++i)
        if (data[i] == '\n') start = i + 1;
    site.lineStart = start;
    const size_t lf = data.find('\n', start);
    site.lineEnd = lf == std::string::npos ? data.size() : lf;
    return site;
}

struct PatternCase {
    const char* pattern; // as the matcher sees it (upper-cased when case is off)
    std::string data;
    size_t pos;
    bool caseSensitive;
    bool hit;
    size_t length; // hit length when hit
};

MatchResult RunPattern(const PatternCase& c, const MetaCharSet& meta) {
    const std::string pattern = c.pattern;
    const bool anchorStart = !pattern.empty() && pattern.front() == meta.StartOfLine;
    const bool anchorEnd = !pattern.empty() && pattern.back() == meta.EndOfLine;
    return MatchPattern(SiteAt(c.data, c.pos), pattern, c.caseSensitive, anchorStart, anchorEnd,
                        meta);
}

TEST(PatternMatcher, DialectWithDefaultMetaCharacters) {
    const PatternCase cases[] = {
        // anchors
        {"^ABC", "ABC def", 0, true, true, 3},
        {"^ABC", "xyzABC", 3, true, false, 0},
        {"^ABC", "x\nABC", 2, true, true, 3},
        {"END$", "THE END\r\nnext", 4, true, true, 4},
        {"END$", "THE END\nnext", 4, true, false, 0},
        {"A^B", "A^B", 0, true, true, 3}, // anchors only at the pattern's ends
        // ranges and classes
        {"[A-C]X", "BX", 0, false, true, 2},
        {"[A-C]X", "bx", 0, false, true, 2},
        {"[A-C]X", "DX", 0, false, false, 0},
        {"[#@]", "5", 0, true, true, 1},
        {"[#@]", "q", 0, true, true, 1},
        {"[#@]", "-", 0, true, false, 0},
        {"[X?]", "+", 0, true, true, 1}, // the wildcard works inside a list
        {"[*]", "+", 0, true, true, 1},  // so does the joker
        {"@#%!", "a1b-", 0, true, true, 4},
        {"@#%!", "a1b2", 0, true, false, 0},
        {"/>", "a\xE9", 0, true, true, 2},
        {">", "a", 0, true, false, 0},
        // escapes
        {"\\*", "*", 0, true, true, 1},
        {"\\*", "x", 0, true, false, 0},
        {"\\[", "[", 0, true, true, 1},
        {"[\\]]", "]", 0, true, true, 1},
        {"\\#", "#", 0, true, true, 1},
        {"\\#", "5", 0, true, false, 0},
        // repeats
        {"{2,3}A", "AAAA", 0, true, true, 3},
        {"{2}A", "A", 0, true, false, 0},
        {"{2}A", "AA", 0, true, true, 2},
        {"{3}#", "123x", 0, true, true, 3},
        {"{3}#", "12x", 0, true, false, 0},
        {"{2-4}X", "XXXXX", 0, true, true, 4},
        {"{0}XA", "A", 0, true, true, 0 + 1},
        {"{3}?", "A\nB", 0, true, true, 3}, // only a repeat runs on past the line end
        {"{2}[AB]C", "BAC", 0, true, true, 3},
        {"{2A", "2A", 0, true, true, 2}, // no closer: the opener is passed over
        // wildcard and joker
        {"A?C", "ABC", 0, true, true, 3},
        {"A?C", "A-C", 0, true, true, 3},
        {"A?C", "AC", 0, true, false, 0},
        {"A*B", "A..B rest\nB", 0, true, true, 9}, // the hit runs to the line end
        {"A*B", "A..\nB", 0, true, false, 0},
        {"AB*CD", "ABxxCyyD.", 0, true, true, 8},
        {"AB*CD", "ABxxCyy\nD", 0, true, false, 0},
        {"AB*CDE", "ABxCyyDE", 0, true, true, 8}, // third element again byte by byte
        {"AB*CDE", "ABxCyyDxE", 0, true, false, 0},
        {"A*", "Axyz\nmore", 0, true, true, 4},
        {"A**B", "AxxB", 0, true, true, 4},
        {"A?", "A\nB", 0, true, false, 0}, // nothing matches the LF of the line
        // a missing closer makes the opener literal
        {"[AB", "[AB", 0, true, true, 3},
        {"[AB", "A", 0, true, false, 0},
        // case
        {"ABC", "abc", 0, true, false, 0},
        {"ABC", "abc", 0, false, true, 3},
        // the end of the data
        {"AB", "A", 0, true, false, 0},
        {"A?", "A", 0, true, false, 0},
    };
    const MetaCharSet meta;
    for (const auto& c : cases) {
        const MatchResult r = RunPattern(c, meta);
        EXPECT_EQ(r.hit, c.hit) << c.pattern << " on \"" << c.data << "\" at " << c.pos;
        if (c.hit && r.hit) {
            EXPECT_EQ(r.length, c.length) << c.pattern << " on " << c.data;
        }
    }
}

TEST(PatternMatcher, OwnMetaCharactersReplaceTheDefaults) {
    MetaCharSet meta;
    meta.Joker = '~';
    meta.WildCard = '.';
    meta.Escape = '`';
    meta.StartBracket = '<';
    meta.EndBracket = '>';
    meta.NotAsci = '|';
    const PatternCase cases[] = {
        {"A~C", "AxxC", 0, true, true, 4},
        {"A*C", "A*C", 0, true, true, 3}, // the old joker is an ordinary character
        {"A.C", "AbC", 0, true, true, 3},
        {"`.", ".", 0, true, true, 1},
        {"`.", "x", 0, true, false, 0},
        {"<0-3>", "2", 0, true, true, 1},
        {"[AB]", "[AB]", 0, true, true, 4},
    };
    for (const auto& c : cases) {
        const MatchResult r = RunPattern(c, meta);
        EXPECT_EQ(r.hit, c.hit) << c.pattern << " on " << c.data;
        if (c.hit && r.hit) {
            EXPECT_EQ(r.length, c.length) << c.pattern;
        }
    }
}

TEST(PatternMatcher, PlainAndHexComparisons) {
    const std::string data = "xAbC\x01\xFFz";
    EXPECT_TRUE(MatchPlain(SiteAt(data, 1), "ABC", false).hit);
    EXPECT_FALSE(MatchPlain(SiteAt(data, 1), "ABC", true).hit);
    EXPECT_TRUE(MatchPlain(SiteAt(data, 1), "AbC", true).hit);
    EXPECT_EQ(MatchPlain(SiteAt(data, 1), "ABX", false).patternIndex, 2u);
    // never reads or matches beyond the end of the data
    EXPECT_FALSE(MatchPlain(SiteAt(data, 6), "ZZ", false).hit);
    EXPECT_TRUE(MatchPlain(SiteAt(data, 6), "Z", false).hit);
    EXPECT_TRUE(MatchHex(SiteAt(data, 4), std::string("\x01\xFF", 2)).hit);
    EXPECT_FALSE(MatchHex(SiteAt(data, 1), "ABC").hit); // hex never folds case
}

TEST(PatternMatcher, AnyPatternStaysInsideTheData) {
    std::mt19937 random(3);
    const std::string patternBytes = "\\*?#@%!/>^$[]{}-,0123AaBb";
    const std::string dataBytes = "AaBb01-*[]{}\r\n\x80 ";
    const MetaCharSet meta;
    for (int round = 0; round < 3000; ++round) {
        std::string pattern, data;
        for (int k = 1 + static_cast<int>(random() % 10); k > 0; --k)
            pattern += patternBytes[random() % patternBytes.size()];
        for (int k = 1 + static_cast<int>(random() % 30); k > 0; --k)
            data += dataBytes[random() % dataBytes.size()];
        const bool anchorStart = pattern.front() == '^';
        const bool anchorEnd = pattern.back() == '$';
        for (size_t pos = 0; pos < data.size(); ++pos) {
            const MatchResult r = MatchPattern(SiteAt(data, pos), pattern, random() % 2,
                                               anchorStart, anchorEnd, meta);
            if (r.hit) {
                EXPECT_LE(pos + r.length, data.size())
                    << pattern << " on " << data << " at " << pos;
            }
        }
    }
}

} // namespace
} // namespace qob
