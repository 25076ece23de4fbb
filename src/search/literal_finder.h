// Finding a plain string in a buffer fast: two of the string's bytes, the rarest in ordinary
// text, are compared 32 positions at a time (AVX2 where the processor has it), and only where
// both agree is the whole string compared. Case-insensitive strings compare as the content
// search folds them: a data byte a-z counts as A-Z.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qob {

// How many bytes of [begin, end) are c (line ends counted fast).
size_t CountByte(const unsigned char* begin, const unsigned char* end, unsigned char c);

class LiteralFinder {
public:
    // folded: the data is upper-cased (a-z to A-Z) before it is compared with needle, so a
    // lower-case letter in needle never matches.
    void Init(std::string_view needle, bool folded);

    // The first start in [begin, end) at which the whole string lies before end and matches;
    // nullptr when there is none.
    const unsigned char* Find(const unsigned char* begin, const unsigned char* end) const;

    size_t Size() const { return needle_.size(); }

    // The first start in [begin, end) at which a or b matches (the whole string before end),
    // found in one pass over the data; nullptr when neither occurs.
    static const unsigned char* FindEither(const LiteralFinder& a, const LiteralFinder& b,
                                           const unsigned char* begin, const unsigned char* end);

private:
    bool MatchesAt(const unsigned char* p) const;
    const unsigned char* FindScalar(const unsigned char* begin, const unsigned char* last) const;
    const unsigned char* FindAvx2(const unsigned char* begin, const unsigned char* last) const;
    static const unsigned char* FindEitherAvx2(const LiteralFinder& a, const LiteralFinder& b,
                                               const unsigned char* begin,
                                               const unsigned char* end);
    // Whether the string can be looked for with the two-byte comparison (else Find decides).
    bool Comparable() const { return !never_ && needle_.size() >= 2; }

    std::string needle_;
    bool folded_ = false;
    bool never_ = false; // folded with a lower-case letter: nothing can match
    // The two bytes compared first: their offsets in the needle, the value the data byte must
    // have and the bits set in the data byte before comparing (0x20 for a folded letter).
    size_t offset1_ = 0, offset2_ = 0;
    unsigned char byte1_ = 0, byte2_ = 0;
    unsigned char or1_ = 0, or2_ = 0;
};

} // namespace qob
