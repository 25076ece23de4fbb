// The plain-string finder against a plain position-by-position comparison.
#include "search/literal_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace qob {
namespace {

// The first start at or after from where needle matches (data folded a-z to A-Z when asked).
size_t Reference(const std::string& data, const std::string& needle, bool folded, size_t from) {
    // The sum is compared, not a difference of sizes: with a needle longer than the data, an
    // unsigned subtraction would wrap round to a huge limit.
    for (size_t p = from; p + needle.size() <= data.size(); ++p) {
        size_t k = 0;
        for (; k < needle.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(data[p + k]);
            // Only the data is folded and the needle is taken as given, so a folded search expects
            // its needle in upper case already.
            if (folded && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
            if (c != static_cast<unsigned char>(needle[k])) break;
        }
        if (k == needle.size()) return p;
    }
    return std::string::npos;
}

TEST(LiteralFinder, FindsEveryStartAPositionWalkFinds) {
    std::mt19937 random(11);
    // The characters next to the letters are included on purpose. Clearing the case bit without a
    // range check would turn '`' into '@' and '{' into '[' and give false hits. The byte E1 tests
    // values above 7F.
    const std::string alphabet = "abAB@`{[ \n\x01\xe1";
    for (int round = 0; round < 400; ++round) {
        std::string data;
        const size_t size = random() % 700;
        for (size_t k = 0; k < size; ++k)
            data += alphabet[random() % alphabet.size()];
        std::string needle;
        const size_t length = 1 + random() % 5;
        for (size_t k = 0; k < length; ++k)
            needle += alphabet[random() % alphabet.size()];
        const bool folded = random() % 2;
        LiteralFinder finder;
        finder.Init(needle, folded);
        const auto* begin = reinterpret_cast<const unsigned char*>(data.data());
        // Every hit in turn, as the content search asks for them.
        for (size_t from = 0;;) {
            const size_t expected = Reference(data, needle, folded, from);
            const unsigned char* hit = finder.Find(begin + from, begin + data.size());
            // The distance is taken from the start of the data, not from the start of this search,
            // to be comparable with the reference.
            const size_t got = hit ? static_cast<size_t>(hit - begin) : std::string::npos;
            ASSERT_EQ(got, expected) << "needle \"" << needle << "\" folded " << folded;
            if (got == std::string::npos) break;
            // Going on one byte after the start of the hit, not after its end, keeps overlapping
            // hits.
            from = got + 1;
        }
    }
}

TEST(LiteralFinder, EitherOfTwoIsTheEarlierHitOfTheTwo) {
    std::mt19937 random(23);
    const std::string alphabet = "abAB@ \n\xe1";
    auto pick = [&](size_t length) {
        std::string text;
        for (size_t k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 600; ++round) {
        const std::string data = pick(random() % 400);
        const std::string needleA = pick(1 + random() % 6);
        const std::string needleB = pick(1 + random() % 9);
        const bool foldedA = random() % 2, foldedB = random() % 2;
        LiteralFinder a, b;
        a.Init(needleA, foldedA);
        b.Init(needleB, foldedB);
        const auto* begin = reinterpret_cast<const unsigned char*>(data.data());
        // The start lies inside the data, and the test for empty data avoids a division by zero.
        const size_t from = data.empty() ? 0 : random() % data.size();
        // A needle that is not found gives npos, the largest size_t, so the minimum is the other
        // one's hit, and npos remains only if both are missing.
        const size_t expected = std::min(Reference(data, needleA, foldedA, from),
                                         Reference(data, needleB, foldedB, from));
        const unsigned char* hit =
            LiteralFinder::FindEither(a, b, begin + from, begin + data.size());
        ASSERT_EQ(hit ? static_cast<size_t>(hit - begin) : std::string::npos, expected)
            << "\"" << needleA << "\" / \"" << needleB << "\" in \"" << data << "\" from " << from;
    }
}

TEST(LiteralFinder, CountsLineEnds) {
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        std::string data;
        const size_t size = random() % 300;
        for (size_t k = 0; k < size; ++k)
            data += "ab\n\r"[random() % 4];
        const auto* begin = reinterpret_cast<const unsigned char*>(data.data());
        // Starting at a random offset also tries ranges that do not begin at the start of the
        // buffer.
        const size_t from = size ? random() % size : 0;
        EXPECT_EQ(CountByte(begin + from, begin + size, '\n'),
                  static_cast<size_t>(
                      std::count(data.begin() + static_cast<long>(from), data.end(), '\n')));
    }
}

TEST(LiteralFinder, FoldedDataNeverMatchesALowerCaseLetter) {
    LiteralFinder finder;
    // Folding turns each 'a' of the data into 'A', which can never equal the lower-case 'a' of
    // this needle.
    finder.Init("aB", true);
    const std::string data(100, 'a');
    const auto* begin = reinterpret_cast<const unsigned char*>(data.data());
    EXPECT_EQ(finder.Find(begin, begin + data.size()), nullptr);
    finder.Init("AB", true);
    // The pair stands at the very end after 70 blanks. Its "aB" is folded to "AB" and must be
    // found at offset 70.
    const std::string mixed = std::string(70, ' ') + "aB";
    const auto* start = reinterpret_cast<const unsigned char*>(mixed.data());
    EXPECT_EQ(finder.Find(start, start + mixed.size()), start + 70);
}

} // namespace
} // namespace qob
