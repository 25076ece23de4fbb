// The vocabulary of the benchmark corpus: a few thousand made-up words drawn with falling
// frequency (a few very common, most rare), like words of a natural text. No word contains the
// letters j, q, x or z, so the planted tokens never turn up by chance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "split_mix.h"

namespace qob::bench {

class WordSource {
public:
    static const WordSource& Instance();

    std::string_view Pick(SplitMix& random) const;

private:
    WordSource();

    std::vector<std::string> words;
    std::vector<std::uint64_t> cumulative; // running sum of the words' weights
};

} // namespace qob::bench
