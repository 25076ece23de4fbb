/*
 * Turns a set of byte values into tables that test 32 buffer positions at once, and scans with
 * them. A finder's Init builds a probe from its set and must run before Find; the probe also keeps
 * the set itself, which serves the scalar loops and the tails shorter than a block. Find settles
 * the degenerate cases first, then takes the AVX2 path if the processor has it, else a byte loop.
 * ByteCommonness stands apart, a fixed score that uses none of this.
 */
#include "search/byte_set.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qob {

int ByteSet::Count() const {
    int n = 0;
    for (uint64_t w : bits_)
        n += __builtin_popcountll(w);
    return n;
}

// An empty set and a set whose lowest member is byte 0 both give 0, so a caller has to rule out
// the empty set first. Byte 97 sits in word 1 at bit 33, and comes back as 64 + 33.
unsigned char ByteSet::First() const {
    for (int i = 0; i < 4; ++i)
        if (bits_[i]) return static_cast<unsigned char>(i * 64 + __builtin_ctzll(bits_[i]));
    return 0;
}

// Lower-case letters fall in steps of 6, from 250 for 'e' to 100 for 'z'. Capitals get a third of
// that by one recursive call, so 'E' scores 83.
int ByteCommonness(unsigned char c) {
    static const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz"; // most to least frequent
    if (c >= 'a' && c <= 'z')
        return 250 - static_cast<int>(std::strchr(kLetters, c) - kLetters) * 6;
    if (c >= 'A' && c <= 'Z') return ByteCommonness(static_cast<unsigned char>(c + 32)) / 3;
    if (c == ' ') return 255;
    if (c == '\n' || c == '\r') return 200;
    if (c >= '0' && c <= '9') return 60;
    if (c == '.' || c == ',') return 150;
    return 30;
}

void ByteSetProbe::Init(const ByteSet& s) {
    set = s;
    const int n = s.Count();
    // An empty set also goes to the nibble tables, which stay all zero and so match nothing; as
    // kind 0 it would have no value to fill the slots with.
    if (n >= 1 && n <= 3) {
        kind = 0;
        int k = 0;
        for (int c = 0; c < 256; ++c)
            if (s.Has(static_cast<unsigned char>(c))) values[k++] = static_cast<unsigned char>(c);
        // All three slots are compared unconditionally, so spare ones repeat a real member. A slot
        // left at 0 would report zero bytes as members.
        for (; k < 3; ++k)
            values[k] = values[0];
        return;
    }
    kind = 1;
    // The loop below only sets bits, so a second Init would otherwise keep members of the earlier
    // set.
    std::memset(low, 0, sizeof low);
    std::memset(high, 0, sizeof high);
    for (int c = 0; c < 256; ++c) {
        if (!s.Has(static_cast<unsigned char>(c))) continue;
        // Byte 0x41 sets bit 4 of low[1]; byte 0xC3 sets bit 4 (12 - 8) of high[3].
        const int hi = c >> 4;
        const int lo = c & 15;
        if (hi < 8)
            low[lo] = static_cast<unsigned char>(low[lo] | (1 << hi));
        else
            high[lo] = static_cast<unsigned char>(high[lo] | (1 << (hi - 8)));
    }
}

namespace {

bool HasAvx2() {
#if defined(__x86_64__)
    // The processor is asked on the first call only; later calls read the stored answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

#if defined(__x86_64__)

// The probe's tables loaded once per search.
struct Avx2Probe {
    __m256i a, b, c;     // kind 0: the three values; kind 1: low, high and bit tables
    __m256i nibbleMask;  // kind 1
    __m256i topBit;      // kind 1
    bool lookup = false; // kind 1
};

// Compiled for AVX2 whatever the rest of the build targets, so it may run only after HasAvx2 has
// returned true.
__attribute__((target("avx2"))) Avx2Probe Load(const ByteSetProbe& p) {
    Avx2Probe out;
    if (p.kind == 0) {
        out.a = _mm256_set1_epi8(static_cast<char>(p.values[0]));
        out.b = _mm256_set1_epi8(static_cast<char>(p.values[1]));
        out.c = _mm256_set1_epi8(static_cast<char>(p.values[2]));
        out.nibbleMask = out.topBit = _mm256_setzero_si256();
        return out;
    }
    out.lookup = true;
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.low));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.high));
    // The byte shuffle looks up within each 128-bit half separately, so both halves need their own
    // copy of the 16-byte table.
    out.a = _mm256_broadcastsi128_si256(low);
    out.b = _mm256_broadcastsi128_si256(high);
    // Entry i holds 1 << (i & 7); -128 is bit 7 written as a signed char.
    out.c = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8,
                             16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    out.nibbleMask = _mm256_set1_epi8(0x07);
    out.topBit = _mm256_set1_epi8(static_cast<char>(0x80));
    return out;
}

// Bit k set when the byte at p + k is in the set.
__attribute__((target("avx2"), always_inline)) inline uint32_t Members(const Avx2Probe& q,
                                                                       const unsigned char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    if (!q.lookup) {
        const __m256i eq =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, q.a), _mm256_cmpeq_epi8(v, q.b)),
                            _mm256_cmpeq_epi8(v, q.c));
        return static_cast<uint32_t>(_mm256_movemask_epi8(eq));
    }
    // Bytes below 0x80 look up their high nibble's bit in the low table, the others in the high
    // one (a shuffle gives 0 for an index with its top bit set).
    const __m256i rows = _mm256_or_si256(_mm256_shuffle_epi8(q.a, v),
                                         _mm256_shuffle_epi8(q.b, _mm256_xor_si256(v, q.topBit)));
    // The shift works on 16-bit units and drags in bits of the neighbouring byte, which the mask
    // removes. It also drops the nibble's top bit, already used to choose the table: 0xC3 gives 4,
    // matching the bit set in high[3].
    const __m256i nibble = _mm256_and_si256(_mm256_srli_epi16(v, 4), q.nibbleMask);
    const __m256i bit = _mm256_shuffle_epi8(q.c, nibble);
    // The surviving bit can be any of the eight, while movemask reads only the top one. Comparing
    // with zero makes each byte all ones or all zeros, and the inverted mask then marks the
    // members.
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(rows, bit), _mm256_setzero_si256());
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(none));
}

__attribute__((target("avx2"))) const unsigned char*
FindAvx2(const ByteSetProbe& probe, const unsigned char* p, const unsigned char* end) {
    const Avx2Probe q = Load(probe);
    // 100 bytes take one round of 64, one of 32 and four single steps, so no load reads past end.
    // The lower half's mask is tested first to keep the earliest hit.
    while (end - p >= 64) {
        const uint32_t m0 = Members(q, p);
        const uint32_t m1 = Members(q, p + 32);
        if (m0) return p + __builtin_ctz(m0);
        if (m1) return p + 32 + __builtin_ctz(m1);
        p += 64;
    }
    while (end - p >= 32) {
        if (const uint32_t m = Members(q, p)) return p + __builtin_ctz(m);
        p += 32;
    }
    for (; p < end; ++p)
        if (probe.set.Has(*p)) return p;
    return nullptr;
}

__attribute__((target("avx2"))) const unsigned char*
FindPairAvx2(const ByteSetProbe& probe1, size_t offset1, const ByteSetProbe& probe2, size_t offset2,
             const unsigned char* p, const unsigned char* last) {
    const Avx2Probe q1 = Load(probe1);
    const Avx2Probe q2 = Load(probe2);
    const bool same = offset1 == offset2;
    // A block tests the starts p to p + 31, and last is itself a valid start. The furthest byte
    // read is last plus the larger offset, which the caller has already kept below end.
    while (p + 31 <= last) {
        uint32_t m = Members(q1, p + offset1);
        // A block without a hit for the first set never loads the second, so putting the rarer set
        // first saves work.
        if (m && !same) m &= Members(q2, p + offset2);
        if (m) return p + __builtin_ctz(m);
        p += 32;
    }
    for (; p <= last; ++p)
        if (probe1.set.Has(p[offset1]) && probe2.set.Has(p[offset2])) return p;
    return nullptr;
}

#endif

} // namespace

void ByteSetFinder::Init(const ByteSet& set) {
    probe_.Init(set);
}

const unsigned char* ByteSetFinder::Find(const unsigned char* begin,
                                         const unsigned char* end) const {
    if (begin >= end) return nullptr;
    const ByteSet& set = probe_.set;
    if (set.Empty()) return nullptr;
    if (set.Full()) return begin;
    // A single value goes to memchr, whose length is positive because empty ranges have already
    // returned.
    if (set.Count() == 1)
        return static_cast<const unsigned char*>(std::memchr(begin, set.First(), end - begin));
#if defined(__x86_64__)
    if (HasAvx2()) return FindAvx2(probe_, begin, end);
#endif
    for (const unsigned char* p = begin; p < end; ++p)
        if (set.Has(*p)) return p;
    return nullptr;
}

void ByteSetPairFinder::Init(const ByteSet& set1, size_t offset1, const ByteSet& set2,
                             size_t offset2) {
    probe1_.Init(set1);
    probe2_.Init(set2);
    offset1_ = offset1;
    offset2_ = offset2;
}

const unsigned char* ByteSetPairFinder::Find(const unsigned char* begin, const unsigned char* last,
                                             const unsigned char* end) const {
    // Only starts whose bytes all lie below end.
    if (end <= begin || static_cast<size_t>(end - begin) <= Reach()) return nullptr;
    // The check above guarantees more than Reach() bytes, so this cannot fall before begin. With
    // 10 bytes and offsets 0 and 3, the last start is begin + 6.
    if (last > end - 1 - Reach()) last = end - 1 - Reach();
    if (begin > last) return nullptr;
    if (probe1_.set.Empty() || probe2_.set.Empty()) return nullptr;
#if defined(__x86_64__)
    if (HasAvx2()) return FindPairAvx2(probe1_, offset1_, probe2_, offset2_, begin, last);
#endif
    for (const unsigned char* p = begin; p <= last; ++p)
        if (probe1_.set.Has(p[offset1_]) && probe2_.set.Has(p[offset2_])) return p;
    return nullptr;
}

} // namespace qob
