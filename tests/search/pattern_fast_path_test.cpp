// The pattern search as the content search runs it (the candidates of the prefilter, the
// matcher with its memory of the data) against the plain interpretation at every position:
// random patterns of the dialect over random data, and patterns whose cost once exploded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "search/pattern_matcher.h"
#include "search/pattern_prefilter.h"
#include "support/content_fixture.h"

namespace qob {
namespace {

struct Hit {
    size_t pos;
    size_t length;
    bool operator==(const Hit& o) const { return pos == o.pos && length == o.length; }
};

// The line bounds of every position as the content search keeps them: a position that holds
// a LF begins the next line.
std::vector<MatchSite> Sites(const std::string& data) {
    std::vector<MatchSite> sites;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    size_t lineStart = 0;
    size_t lineEnd = data.find('\n');
    if (lineEnd == std::string::npos) lineEnd = data.size();
    for (size_t pos = 0; pos < data.size(); ++pos) {
        if (pos == lineEnd) {
            lineStart = pos + 1;
            lineEnd = data.find('\n', lineStart);
            if (lineEnd == std::string::npos) lineEnd = data.size();
        }
        sites.push_back({bytes, data.size(), pos, lineStart, lineEnd});
    }
    return sites;
}

struct Case {
    std::string pattern;
    bool caseSensitive;
    MetaCharSet meta;
    bool AnchorStart() const { return !pattern.empty() && pattern.front() == meta.StartOfLine; }
    bool AnchorEnd() const { return !pattern.empty() && pattern.back() == meta.EndOfLine; }
};

std::vector<Hit> ReferenceHits(const Case& c, const std::string& data) {
    std::vector<Hit> hits;
    for (const MatchSite& site : Sites(data)) {
        const MatchResult r =
            MatchPattern(site, c.pattern, c.caseSensitive, c.AnchorStart(), c.AnchorEnd(), c.meta);
        if (r.hit) hits.push_back({site.pos, r.length});
    }
    return hits;
}

// As the content search's position loop: from each candidate to the next.
std::vector<Hit> FastHits(const CompiledPattern& compiled, const std::string& data,
                          const std::atomic<bool>* stop = nullptr) {
    std::vector<Hit> hits;
    const std::vector<MatchSite> sites = Sites(data);
    PatternScan scan;
    scan.Init(compiled, stop);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t next = scan.Next(bytes, data.size(), pos, data.size());
        if (next == SIZE_MAX) break;
        const MatchResult r = scan.Match(sites[next]);
        if (r.hit) hits.push_back({next, r.length});
        pos = next + 1;
    }
    return hits;
}

// Whether the piece checks of a big file (pieces carrying the end of the one before) let it
// through.
bool PassesPieces(const PatternPrefilter& prefilter, const std::string& data, size_t piece) {
    const size_t overlap = prefilter.Reach() > 0 ? prefilter.Reach() - 1 : 0;
    std::string buffer;
    for (size_t done = 0; done < data.size(); done += piece) {
        buffer += data.substr(done, piece);
        const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
        if (prefilter.MayMatchIn(b, b + buffer.size())) return true;
        buffer = buffer.substr(buffer.size() - std::min(overlap, buffer.size()));
    }
    return false;
}

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string Describe(const Case& c, const std::string& data) {
    return "pattern \"" + Printable(c.pattern) + "\" case " + std::to_string(c.caseSensitive) +
           " joker " + Printable(std::string(1, c.meta.Joker)) + " on \"" + Printable(data) + "\"";
}

// Pieces a pattern is made of, often enough that the odd turns of the dialect come up. The
// counts stay small enough for the position-by-position interpretation (a count over an element
// that consumes nothing costs it that many tries at every position).
const char* const kElements[] = {
    "A",   "b",   "X",    "q",    "?",     "#",    "@",      "%",    "!",    "/",   ">",
    "\\*", "\\[", "\\\\", "[ab]", "[A-C]", "[#@]", "[\\]x]", "[!?]", "[^$]", "[a-", ",",
    "-",   "0",   "\r",   "\xE9", " ",     "{",    "\\",     "]",    "}",    "\\a", "\\#"};
const char* const kCounts[] = {"{2}",  "{0}", "{1,3}", "{2-4}",   "{3,1}", "{0,2}",
                               "{,2}", "{2",  "{999}", "{1,999}", "{5,0}"};
const char* const kOdd[] = {"*", "**", "^", "$", "\\", "{", "}", "[", "]", "\n", "ab", "AB"};
const char kDataBytes[] = "aAbBxXyYq01 ,.-*?#[]{}\\^$!\r\n\n\n\xE9\x80";

template <size_t N> const char* Pick(std::mt19937& random, const char* const (&list)[N]) {
    return list[random() % N];
}

Case RandomCase(std::mt19937& random) {
    Case c;
    const int kind = static_cast<int>(random() % 10);
    if (kind < 7) {
        // Elements, each maybe after a joker and maybe repeated, now and then something odd.
        if (random() % 5 == 0) c.pattern += "^";
        for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n) {
            if (random() % 3 == 0) c.pattern += "*";
            if (random() % 3 == 0) c.pattern += Pick(random, kCounts);
            c.pattern += random() % 6 == 0 ? Pick(random, kOdd) : Pick(random, kElements);
        }
        if (random() % 5 == 0) c.pattern += "$";
    } else {
        const std::string bytes = "\\*?#@%!/>^$[]{}-,0123AaBbXq\n";
        for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n)
            c.pattern += bytes[random() % bytes.size()];
    }
    c.caseSensitive = random() % 2;
    if (!c.caseSensitive && random() % 4 != 0)
        for (char& ch : c.pattern)
            ch = static_cast<char>(FoldByte(static_cast<unsigned char>(ch)));
    if (random() % 8 == 0) {
        // Other meta characters, some of them the same character twice.
        c.meta.Joker = '~';
        c.meta.WildCard = random() % 2 ? '.' : '~';
        c.meta.StartBracket = random() % 2 ? '<' : '{';
        c.meta.EndBracket = '>';
        c.meta.Escape = random() % 2 ? '`' : '{';
        c.meta.EndOfLine = random() % 2 ? '$' : '}';
        if (random() % 2)
            for (char& ch : c.pattern)
                if (ch == '*') ch = '~';
    }
    return c;
}

std::string RandomData(std::mt19937& random) {
    std::string data;
    const int size = static_cast<int>(random() % 160);
    const bool lines = random() % 2;
    for (int k = 0; k < size; ++k) {
        if (lines && random() % 12 == 0) {
            data += "\r\n";
            continue;
        }
        data += kDataBytes[random() % (sizeof kDataBytes - 1)];
    }
    return data;
}

TEST(PatternFastPath, RandomPatternsGiveThePositionByPositionHits) {
    std::mt19937 random(20240613);
    int failures = 0;
    for (int round = 0; round < 6000 && failures < 5; ++round) {
        const Case c = RandomCase(random);
        const CompiledPattern compiled(c.pattern, c.caseSensitive, c.AnchorStart(), c.AnchorEnd(),
                                       c.meta);
        for (int d = 0; d < 3 && failures < 5; ++d) {
            const std::string data = RandomData(random);
            const std::vector<Hit> expected = ReferenceHits(c, data);
            const std::vector<Hit> got = FastHits(compiled, data);
            if (got != expected) {
                ++failures;
                ADD_FAILURE() << Describe(c, data) << ": " << got.size() << " hits, expected "
                              << expected.size() << " (round " << round << ")";
                continue;
            }
            // The matcher alone, tried at every position (its memory then serves starts that
            // are close together).
            PatternMatcher matcher(compiled.program);
            size_t i = 0;
            for (const MatchSite& site : Sites(data)) {
                const MatchResult r = matcher.Match(site);
                const bool expectHit = i < expected.size() && expected[i].pos == site.pos;
                if (r.hit != expectHit || (r.hit && r.length != expected[i].length)) {
                    ++failures;
                    ADD_FAILURE() << Describe(c, data) << ": at " << site.pos << " hit " << r.hit
                                  << " length " << r.length << " (round " << round << ")";
                    break;
                }
                if (expectHit) ++i;
            }
            if (!expected.empty()) {
                const size_t piece = 1 + random() % 40;
                EXPECT_TRUE(PassesPieces(compiled.prefilter, data, piece))
                    << Describe(c, data) << " in pieces of " << piece;
            }
        }
    }
}

// Hits of "q*X" by what the dialect does: a q, then an X further on the same line; the hit runs
// to the end of the line.
std::vector<Hit> QJokerXHits(const std::string& data) {
    std::vector<Hit> hits;
    for (const MatchSite& site : Sites(data)) {
        if (data[site.pos] != 'q' || site.pos >= site.lineEnd) continue;
        const size_t x = data.find('X', site.pos + 1);
        if (x != std::string::npos && x < site.lineEnd)
            hits.push_back({site.pos, site.lineEnd - site.pos});
    }
    return hits;
}

std::string LongLine(size_t size, const std::string& bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string line;
    for (size_t k = 0; k < size; ++k)
        line += bytes[random() % bytes.size()];
    return line;
}

TEST(PatternFastPath, PatternsWhoseCostExplodedStayCheap) {
    const MetaCharSet meta;
    struct Slow {
        std::string pattern;
        std::string data;
    };
    const std::string line = LongLine(100000, "abcdeq q,", 5) + "X";
    const std::string noX = LongLine(100000, "abcdeqqq ", 6);
    const Slow cases[] = {
        {"Q*X", line}, // on a line of 100,000 bytes every q searches on to the X
        {"Q*X", noX},
        {"*X", noX},
        {"*{2}Z", noX},       // a repeated element searched for after a joker
        {"*{5,2}A", noX},     // a count that can never be reached
        {"*$", noX + "\r\n"}, // the end of the line after a joker
        {"{99999999}?", noX}, // a repeat as long as the data allows
        {"A*{99999999}?B", noX},
        {"*Q*E", noX},
    };
    for (const Slow& s : cases) {
        // The same pattern on a short piece of the data, tried position by position.
        const Case c{s.pattern, false, meta};
        const std::string head = s.data.substr(0, 1500) + s.data.substr(s.data.size() - 300);
        const CompiledPattern compiled(c.pattern, false, c.AnchorStart(), c.AnchorEnd(), meta);
        EXPECT_EQ(FastHits(compiled, head), ReferenceHits(c, head)) << s.pattern;
        const std::vector<Hit> hits = FastHits(compiled, s.data);
        if (s.pattern == "Q*X") {
            EXPECT_EQ(hits, QJokerXHits(s.data));
        }
    }
    // A repeat count over a repeat opener that has no closer: nothing is consumed, every
    // position of the line is a hit of length 0.
    const CompiledPattern opener("{999999999}{", true, false, false, meta);
    const std::vector<Hit> hits = FastHits(opener, "0123456789");
    ASSERT_EQ(hits.size(), 10u);
    for (size_t k = 0; k < hits.size(); ++k)
        EXPECT_EQ(hits[k], (Hit{k, 0}));
    const Case small{"{9}{", true, meta};
    const CompiledPattern smallCompiled(small.pattern, true, false, false, meta);
    EXPECT_EQ(FastHits(smallCompiled, "0123\n456789"), ReferenceHits(small, "0123\n456789"));
}

TEST(PatternFastPath, SetStopFlagEndsEveryAttempt) {
    const MetaCharSet meta;
    const CompiledPattern compiled("A*B", true, false, false, meta);
    const std::string data = "xxAyyB\nAB";
    std::atomic<bool> stop{false};
    EXPECT_EQ(FastHits(compiled, data, &stop).size(), 2u);
    stop = true;
    EXPECT_TRUE(FastHits(compiled, data, &stop).empty());
    // The look for the next start through a big file gives up on the way.
    std::string big(20 << 20, '.');
    big += "AB";
    const auto* bytes = reinterpret_cast<const unsigned char*>(big.data());
    PatternScan scan;
    scan.Init(compiled, &stop);
    EXPECT_EQ(scan.Next(bytes, big.size(), 0, big.size()), SIZE_MAX);
    stop = false;
    EXPECT_EQ(scan.Next(bytes, big.size(), 0, big.size()), big.size() - 2);
}

// Files bigger than one piece are first looked at piece by piece: a hit across the border of two
// pieces, or far into the file, still has the file read and reported.
TEST(PatternFastPath, BigFilesLookedAtInPiecesKeepTheirHits) {
    struct Big {
        const char* pattern;
        bool caseSensitive;
        const char* planted; // written across the border of the first two pieces
    };
    const Big cases[] = {
        {"XYLQ!{2}@", false, "xylq bc"},   // a string and sets after it
        {"[JX]@[l-z][p-r]", true, "Xylq"}, // sets only
        {"*[JX]", true, "J"},              // a joker first
        {"^{2}#", true, "\n42"},           // the start of a line: read whole
        {"q{3}\\*", true, "q***"},         // an escape, repeated
    };
    std::string filler;
    while (filler.size() < 200000)
        filler += "alpha beta, gamma delta.\r\n";
    for (const Big& b : cases) {
        testing::ContentFixture f;
        f.options.DispFoundLine = 0;
        testing::StringOptions o;
        o.regex = true;
        o.caseSensitive = b.caseSensitive;
        f.SetString(0, b.pattern, o);
        f.Prepare();
        EXPECT_TRUE(f.SearchFileText("NONE.TXT", filler).empty()) << b.pattern;
        std::string data = filler;
        const std::string planted = b.planted;
        data.replace(65536 - planted.size() / 2, planted.size(), planted);
        const std::vector<std::string> lines = f.SearchFileText("HIT.TXT", data);
        ASSERT_FALSE(lines.empty()) << b.pattern;
        EXPECT_EQ(lines.front(), "Q:\\HIT.TXT") << b.pattern;
    }
}

} // namespace
} // namespace qob
