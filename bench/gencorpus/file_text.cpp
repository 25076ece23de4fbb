// Writes the words of a corpus file, planting the rare tokens and the common word at places
// drawn from the file's own seed.
#include "file_text.h"

#include <algorithm>
#include <vector>

#include "split_mix.h"
#include "word_source.h"

namespace qob::bench {
namespace {

struct Planted {
    std::uint64_t offset; // the word is written at the first word start at or after this byte
    std::string_view word;
};

std::string_view RareSpelling(RareCase rareCase) {
    switch (rareCase) {
    case RareCase::Upper:
        return "XYLQUORN";
    case RareCase::Lower:
        return "xylquorn";
    default:
        return kRareToken;
    }
}

std::vector<Planted> PlantWords(const PlannedFile& file, SplitMix& random) {
    std::vector<Planted> planted;
    std::uint64_t span = std::max<std::uint64_t>(1, file.size * 3 / 4);
    if (file.common) planted.push_back({random.Below(span), kCommonWord});
    if (file.rare != RareCase::None)
        for (auto n = random.Between(1, 3); n > 0; --n)
            planted.push_back({random.Below(span), RareSpelling(file.rare)});
    if (file.secondRare)
        for (auto n = random.Between(1, 2); n > 0; --n)
            planted.push_back({random.Below(span), kSecondRareToken});
    std::sort(planted.begin(), planted.end(),
              [](const Planted& a, const Planted& b) { return a.offset < b.offset; });
    return planted;
}

} // namespace

void MakeFileText(const PlannedFile& file, std::string& out) {
    out.clear();
    if (file.size == 0) return;
    out.reserve(file.size + 1024);
    SplitMix random(file.seed);
    const WordSource& words = WordSource::Instance();
    const std::string_view lineEnd = file.crlf ? "\r\n" : "\n";
    std::vector<Planted> planted = PlantWords(file, random);
    std::size_t nextPlanted = 0;

    while (out.size() < file.size) {
        if (random.Chance(1, 40)) { // a blank line now and then
            out += lineEnd;
            continue;
        }
        // Mostly short lines; one in two hundred is longer than 260 bytes.
        auto wordCount = random.Chance(1, 200) ? random.Between(50, 90) : random.Between(3, 14);
        for (std::uint64_t w = 0; w < wordCount; ++w) {
            if (w > 0) out += random.Chance(1, 12) ? ", " : " ";
            if (nextPlanted < planted.size() && planted[nextPlanted].offset <= out.size()) {
                out += planted[nextPlanted++].word;
            } else if (file.common && random.Chance(1, 3000)) {
                out += kCommonWord;
            } else {
                std::string_view word = words.Pick(random);
                std::size_t at = out.size();
                out += word;
                if (w == 0 && random.Chance(1, 3)) out[at] = static_cast<char>(out[at] - 'a' + 'A');
            }
        }
        if (random.Chance(1, 2)) out += '.';
        out += lineEnd;
    }
    // Whatever the last lines did not reach still goes in, on a line of its own.
    if (nextPlanted < planted.size()) {
        for (; nextPlanted < planted.size(); ++nextPlanted) {
            out += planted[nextPlanted].word;
            out += ' ';
        }
        out.back() = '.';
        out += lineEnd;
    }
    if (!file.finalLineEnd)
        for (std::size_t k = 0; k < lineEnd.size(); ++k)
            out.pop_back();
}

} // namespace qob::bench
