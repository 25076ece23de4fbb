// Sets of byte values and finding them fast in a buffer: the next byte that belongs to a set
// (or does not), and the next start at which two bytes at fixed distances belong to two sets.
// Small sets are compared byte by byte, 32 positions at a time (AVX2 where the processor has
// it); any other set is looked up by its two nibbles in the same 32 positions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qob {

class ByteSet {
public:
    void Add(unsigned char c) { bits_[c >> 6] |= uint64_t{1} << (c & 63); }
    void Remove(unsigned char c) { bits_[c >> 6] &= ~(uint64_t{1} << (c & 63)); }
    bool Has(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }
    void AddAll() {
        for (uint64_t& w : bits_)
            w = ~uint64_t{0};
    }
    void Intersect(const ByteSet& other) {
        for (int i = 0; i < 4; ++i)
            bits_[i] &= other.bits_[i];
    }
    ByteSet Complement() const {
        ByteSet out;
        for (int i = 0; i < 4; ++i)
            out.bits_[i] = ~bits_[i];
        return out;
    }
    int Count() const;
    bool Empty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }
    bool Full() const { return (bits_[0] & bits_[1] & bits_[2] & bits_[3]) == ~uint64_t{0}; }
    bool operator==(const ByteSet& other) const {
        for (int i = 0; i < 4; ++i)
            if (bits_[i] != other.bits_[i]) return false;
        return true;
    }
    // The lowest member; 0 for an empty set.
    unsigned char First() const;

private:
    uint64_t bits_[4] = {0, 0, 0, 0};
};

// How a set is compared 32 positions at a time.
struct ByteSetProbe {
    void Init(const ByteSet& set);
    ByteSet set;
    int kind = 0;              // 0: up to three values compared, 1: nibble lookup
    unsigned char values[3]{}; // kind 0: the values (repeated to fill three)
    unsigned char low[16]{};   // kind 1: per low nibble, the high nibbles 0-7 present (bits)
    unsigned char high[16]{};  // kind 1: per low nibble, the high nibbles 8-15 present (bits)
};

// Finds the next position whose byte belongs to a set.
class ByteSetFinder {
public:
    void Init(const ByteSet& set);
    const ByteSet& Set() const { return probe_.set; }
    // The first p in [begin, end) whose byte is in the set; nullptr when there is none.
    const unsigned char* Find(const unsigned char* begin, const unsigned char* end) const;

private:
    ByteSetProbe probe_;
};

// Finds the next start p at which the byte at p + offset1 is in one set and the byte at
// p + offset2 in another (the same offset twice asks for one set only).
class ByteSetPairFinder {
public:
    void Init(const ByteSet& set1, size_t offset1, const ByteSet& set2, size_t offset2);
    // The first start in [begin, last] that fits both sets, among the starts whose bytes lie
    // below end; nullptr when there is none.
    const unsigned char* Find(const unsigned char* begin, const unsigned char* last,
                              const unsigned char* end) const;
    size_t Reach() const { return offset1_ > offset2_ ? offset1_ : offset2_; }

private:
    ByteSetProbe probe1_, probe2_;
    size_t offset1_ = 0, offset2_ = 0;
};

// How often a byte turns up in ordinary text, roughly: the lower, the rarer.
int ByteCommonness(unsigned char c);

} // namespace qob
