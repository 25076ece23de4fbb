// Builds the corpus vocabulary from syllables with a fixed seed and draws words from it.
#include "word_source.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace qob::bench {
namespace {

// Short real words take the top ranks, as in any English text.
const char* const kTopWords[] = {"the",   "of",   "and",  "to",   "a",    "in",   "is",     "it",
                                 "that",  "for",  "on",   "with", "as",   "was",  "be",     "by",
                                 "this",  "are",  "or",   "from", "at",   "an",   "not",    "but",
                                 "have",  "one",  "all",  "file", "data", "line", "search", "text",
                                 "value", "name", "list", "time", "set",  "run"};

// The empty onset and the empty codas let a syllable begin or end with its vowel; three of the
// sixteen codas are empty, which makes open syllables more frequent. Reordering or resizing these
// tables changes the whole vocabulary, and so every corpus text and name.
const char* const kOnsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "k",  "l",  "m",  "n",
                               "p",  "r",  "s",  "t",  "v",  "w",  "br", "ch", "cl", "cr",
                               "dr", "fl", "fr", "gl", "gr", "pl", "pr", "sc", "sh", "sk",
                               "sl", "sm", "sn", "sp", "st", "sw", "th", "tr", "wh", ""};
const char* const kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ee", "oo", "ou", "ie", "y"};
const char* const kCodas[] = {"",  "",   "",   "n",  "r",  "s",  "t",  "l",
                              "m", "nd", "st", "ng", "ck", "rt", "ll", "mp"};

// The size of the whole vocabulary, the real words included, since the loop counts both.
constexpr int kMadeUpWords = 4000;

} // namespace

// The static local is built once, even when several threads arrive together, and is only read
// afterwards.
const WordSource& WordSource::Instance() {
    static const WordSource source;
    return source;
}

WordSource::WordSource() {
    words.assign(std::begin(kTopWords), std::end(kTopWords));
    std::set<std::string> seen(words.begin(), words.end());
    SplitMix random(0x0DDBA11C0FFEEull);
    while (static_cast<int>(words.size()) < kMadeUpWords) {
        std::string word;
        int syllables = 1 + static_cast<int>(random.Below(3));
        for (int s = 0; s < syllables; ++s) {
            word += kOnsets[random.Below(std::size(kOnsets))];
            word += kVowels[random.Below(std::size(kVowels))];
            word += kCodas[random.Below(std::size(kCodas))];
        }
        // Drops single letters and repeats, including made-up words equal to a real one.
        if (word.size() >= 2 && seen.insert(word).second) words.push_back(word);
    }
    // Zipf-like weights: rank r gets about 1/(r + 10).
    std::uint64_t sum = 0;
    for (std::size_t r = 0; r < words.size(); ++r) {
        // Integer weights avoid floating-point differences between machines: rank 0 gets
        // 1,000,000, rank 10 gets 500,000 and the last, 3999, gets 2494.
        sum += 10000000ull / (r + 10);
        cumulative.push_back(sum);
    }
}

std::string_view WordSource::Pick(SplitMix& random) const {
    std::uint64_t r = random.Below(cumulative.back());
    // Finds the first running sum above r: 999,999 gives word 0 and 1,000,000 gives word 1. As r
    // is below the last sum, the index is in range.
    auto at = std::upper_bound(cumulative.begin(), cumulative.end(), r) - cumulative.begin();
    return words[at];
}

} // namespace qob::bench
