// The plain-string finder: candidate positions from two rare bytes, then a full comparison.
#include "search/literal_finder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "search/byte_set.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qob {

namespace {

// The lower of two hits, either of which may be missing.
const unsigned char* Earlier(const unsigned char* x, const unsigned char* y) {
    // When both are missing this returns y, which is null too.
    if (!x) return y;
    if (!y) return x;
    return x < y ? x : y;
}

bool IsUpper(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}

bool HasAvx2() {
#if defined(__x86_64__)
    // The processor is asked once, on the first call; later calls read the stored answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

} // namespace

namespace {

#if defined(__x86_64__)
// The target attribute allows these instructions in this function alone, so callers must ask
// HasAvx2 first.
__attribute__((target("avx2,popcnt"))) size_t
CountByteAvx2(const unsigned char* p, const unsigned char* end, unsigned char c) {
    const __m256i want = _mm256_set1_epi8(static_cast<char>(c));
    size_t count = 0;
    while (end - p >= 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        // The mask comes back as a signed int. Going through uint32_t keeps a set top bit from
        // spreading into the upper half when the two masks are joined to 64 bits.
        const auto ma = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, want)));
        const auto mb = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, want)));
        count += static_cast<size_t>(__builtin_popcountll((static_cast<uint64_t>(mb) << 32) | ma));
        p += 64;
    }
    // At most 63 bytes are left for this loop.
    for (; p < end; ++p)
        count += *p == c;
    return count;
}
#endif

} // namespace

size_t CountByte(const unsigned char* begin, const unsigned char* end, unsigned char c) {
    if (begin >= end) return 0;
#if defined(__x86_64__)
    if (HasAvx2()) return CountByteAvx2(begin, end, c);
#endif
    size_t count = 0;
    for (const unsigned char* p = begin; p < end; ++p)
        count += *p == c;
    return count;
}

// Must run before a search. For a folded search the string has to be upper-cased already:
// MatchesAt upper-cases the data but not the string, so a lower-case letter in it could not match,
// and never_ records that.
void LiteralFinder::Init(std::string_view needle, bool folded) {
    needle_.assign(needle);
    folded_ = folded;
    never_ = false;
    if (folded)
        for (unsigned char c : needle_)
            if (c >= 'a' && c <= 'z') never_ = true;
    // Offsets and bytes are left alone for an empty string; Find returns before using them.
    if (needle_.empty()) return;
    // In a folded search either case of a letter in the data makes a candidate, so the commonness
    // of both is added up.
    auto score = [&](size_t k) {
        const auto c = static_cast<unsigned char>(needle_[k]);
        if (folded && IsUpper(c))
            return ByteCommonness(c) + ByteCommonness(static_cast<unsigned char>(c + 32));
        return ByteCommonness(c);
    };
    offset1_ = 0;
    // The strict comparison keeps the earliest position among equals.
    for (size_t k = 1; k < needle_.size(); ++k)
        if (score(k) < score(offset1_)) offset1_ = k;
    // Equal offsets stand for no second position yet. With scores 9, 3, 5 offset1_ is 1, and
    // offset2_ goes from 1 to 0 and then to 2. A string of one byte keeps both the same, and the
    // second test merely repeats the first.
    offset2_ = offset1_;
    for (size_t k = 0; k < needle_.size(); ++k)
        if (k != offset1_ && (offset2_ == offset1_ || score(k) < score(offset2_))) offset2_ = k;
    auto setup = [&](size_t k, unsigned char& byte, unsigned char& orBits) {
        const auto c = static_cast<unsigned char>(needle_[k]);
        // OR with 0x20 takes 'A' (0x41) and 'a' (0x61) both to 0x61, and no other byte value gets
        // there. Other bytes must keep 0: a line feed (0x0A) would become 0x2A and never equal
        // itself.
        if (folded && IsUpper(c)) {
            byte = static_cast<unsigned char>(c + 32);
            orBits = 0x20;
        } else {
            byte = c;
            orBits = 0;
        }
    };
    setup(offset1_, byte1_, or1_);
    setup(offset2_, byte2_, or2_);
}

// The caller guarantees that as many bytes as the string has can be read from p.
bool LiteralFinder::MatchesAt(const unsigned char* p) const {
    const size_t n = needle_.size();
    if (!folded_) return std::memcmp(p, needle_.data(), n) == 0;
    for (size_t k = 0; k < n; ++k) {
        unsigned char c = p[k];
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        if (c != static_cast<unsigned char>(needle_[k])) return false;
    }
    return true;
}

// Starts from begin to last inclusive.
const unsigned char* LiteralFinder::FindScalar(const unsigned char* begin,
                                               const unsigned char* last) const {
    const unsigned char* p = begin;
    // memchr looks for a single value, so a letter in either case has to be tested byte by byte.
    if (or1_) {
        for (; p <= last; ++p)
            if ((p[offset1_] | or1_) == byte1_ && MatchesAt(p)) return p;
        return nullptr;
    }
    while (p <= last) {
        // Skip to the next place where the rarest byte fits.
        const void* hit = std::memchr(p + offset1_, byte1_, static_cast<size_t>(last - p) + 1);
        if (!hit) return nullptr;
        // The hit is where the rare byte lies; the start of the string is offset1_ before it. The
        // length given to memchr keeps that start from passing last.
        const unsigned char* start = static_cast<const unsigned char*>(hit) - offset1_;
        if (MatchesAt(start)) return start;
        // Only one start has been ruled out, so the search goes on with the very next.
        p = start + 1;
    }
    return nullptr;
}

#if defined(__x86_64__)
namespace {

// The candidates of 32 starts from p: bit k set when both chosen bytes fit start p + k.
template <bool kFolded>
__attribute__((target("avx2"), always_inline)) inline uint32_t
Candidates(const unsigned char* p, size_t offset1, size_t offset2, __m256i want1, __m256i want2,
           __m256i bits1, __m256i bits2) {
    // Byte k of each load belongs to start p + k, so one AND combines both tests. The loads reach
    // p + 31 plus the offset, which is inside the data only if p + 31 is itself a permitted start.
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + offset1));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + offset2));
    if (kFolded) {
        a = _mm256_or_si256(a, bits1);
        b = _mm256_or_si256(b, bits2);
    }
    const __m256i eq = _mm256_and_si256(_mm256_cmpeq_epi8(a, want1), _mm256_cmpeq_epi8(b, want2));
    return static_cast<uint32_t>(_mm256_movemask_epi8(eq));
}

} // namespace

__attribute__((target("avx2"))) const unsigned char*
LiteralFinder::FindAvx2(const unsigned char* begin, const unsigned char* last) const {
    const __m256i want1 = _mm256_set1_epi8(static_cast<char>(byte1_));
    const __m256i want2 = _mm256_set1_epi8(static_cast<char>(byte2_));
    const __m256i bits1 = _mm256_set1_epi8(static_cast<char>(or1_));
    const __m256i bits2 = _mm256_set1_epi8(static_cast<char>(or2_));
    const bool folded = or1_ != 0 || or2_ != 0;
    const unsigned char* p = begin;
    auto check = [&](const unsigned char* base, uint32_t mask) -> const unsigned char* {
        // Bits are taken from the lowest up, so the first match found is also the earliest in the
        // data.
        while (mask) {
            const unsigned char* start = base + __builtin_ctz(mask);
            if (MatchesAt(start)) return start;
            // Clears the lowest set bit: 1010 & 1001 leaves 1000.
            mask &= mask - 1;
        }
        return nullptr;
    };
    // 64 starts at a time, then 32, while the whole string of the last of them lies in the data.
    while (p + 63 <= last) {
        const uint32_t m0 =
            folded ? Candidates<true>(p, offset1_, offset2_, want1, want2, bits1, bits2)
                   : Candidates<false>(p, offset1_, offset2_, want1, want2, bits1, bits2);
        const uint32_t m1 =
            folded ? Candidates<true>(p + 32, offset1_, offset2_, want1, want2, bits1, bits2)
                   : Candidates<false>(p + 32, offset1_, offset2_, want1, want2, bits1, bits2);
        if ((m0 | m1) != 0) {
            // The lower 32 starts must be checked first, or a later match could be returned.
            if (const unsigned char* hit = check(p, m0)) return hit;
            if (const unsigned char* hit = check(p + 32, m1)) return hit;
        }
        p += 64;
    }
    while (p + 31 <= last) {
        // The folding form serves both kinds here, since OR with zero bits changes nothing.
        const uint32_t m = Candidates<true>(p, offset1_, offset2_, want1, want2, bits1, bits2);
        if (const unsigned char* hit = check(p, m)) return hit;
        p += 32;
    }
    // Up to 31 starts remain, too few for another full load within the data.
    return p <= last ? FindScalar(p, last) : nullptr;
}

__attribute__((target("avx2"))) const unsigned char*
LiteralFinder::FindEitherAvx2(const LiteralFinder& a, const LiteralFinder& b,
                              const unsigned char* begin, const unsigned char* end) {
    const size_t longest = std::max(a.needle_.size(), b.needle_.size());
    // Here end - longest would lie before begin, yet the shorter string may still fit, so each is
    // searched by itself.
    if (static_cast<size_t>(end - begin) < longest)
        return Earlier(a.Find(begin, end), b.Find(begin, end));
    // Starts up to last leave room for both strings; the rest is looked at one string at a time.
    const unsigned char* last = end - longest;
    const __m256i aWant1 = _mm256_set1_epi8(static_cast<char>(a.byte1_));
    const __m256i aWant2 = _mm256_set1_epi8(static_cast<char>(a.byte2_));
    const __m256i aBits1 = _mm256_set1_epi8(static_cast<char>(a.or1_));
    const __m256i aBits2 = _mm256_set1_epi8(static_cast<char>(a.or2_));
    const __m256i bWant1 = _mm256_set1_epi8(static_cast<char>(b.byte1_));
    const __m256i bWant2 = _mm256_set1_epi8(static_cast<char>(b.byte2_));
    const __m256i bBits1 = _mm256_set1_epi8(static_cast<char>(b.or1_));
    const __m256i bBits2 = _mm256_set1_epi8(static_cast<char>(b.or2_));
    // The first full match among the candidates of 32 starts from base, of either string.
    auto check = [&](const unsigned char* base, uint32_t ma, uint32_t mb) -> const unsigned char* {
        // Both masks are walked together by position, so a match of one string cannot hide an
        // earlier one of the other. When both match at the same start the pointer is the same.
        while (ma | mb) {
            const int k = __builtin_ctz(ma | mb);
            const unsigned char* start = base + k;
            if (((ma >> k) & 1) && a.MatchesAt(start)) return start;
            if (((mb >> k) & 1) && b.MatchesAt(start)) return start;
            ma &= ~(1u << k);
            mb &= ~(1u << k);
        }
        return nullptr;
    };
    const unsigned char* p = begin;
    while (p + 31 <= last) {
        const uint32_t ma =
            Candidates<true>(p, a.offset1_, a.offset2_, aWant1, aWant2, aBits1, aBits2);
        const uint32_t mb =
            Candidates<true>(p, b.offset1_, b.offset2_, bWant1, bWant2, bBits1, bBits2);
        if ((ma | mb) != 0)
            if (const unsigned char* hit = check(p, ma, mb)) return hit;
        p += 32;
    }
    // Each search works out its own last start. With lengths 3 and 10 the shorter string may begin
    // up to 7 bytes beyond the common last.
    return Earlier(a.Find(p, end), b.Find(p, end));
}

#else
const unsigned char* LiteralFinder::FindAvx2(const unsigned char* begin,
                                             const unsigned char* last) const {
    // HasAvx2 is false on this platform, so Find goes to FindScalar directly; this body keeps the
    // member defined.
    return FindScalar(begin, last);
}
#endif

// Gives the position but not which string was found. The joint pass stops at the first match of
// either, while two separate searches may each run far past it.
const unsigned char* LiteralFinder::FindEither(const LiteralFinder& a, const LiteralFinder& b,
                                               const unsigned char* begin,
                                               const unsigned char* end) {
#if defined(__x86_64__)
    if (HasAvx2() && a.Comparable() && b.Comparable() && begin < end)
        return FindEitherAvx2(a, b, begin, end);
#endif
    return Earlier(a.Find(begin, end), b.Find(begin, end));
}

const unsigned char* LiteralFinder::Find(const unsigned char* begin,
                                         const unsigned char* end) const {
    const size_t n = needle_.size();
    // These tests must precede end - n, which would otherwise point before begin when the data is
    // shorter than the string.
    if (never_ || n == 0 || begin >= end || static_cast<size_t>(end - begin) < n) return nullptr;
    const unsigned char* last = end - n; // the last start with the whole string before end
    // For a single unfolded byte the memchr hit is already the full match, so no comparison
    // follows.
    if (!folded_ && n == 1)
        return static_cast<const unsigned char*>(std::memchr(begin, byte1_, end - begin));
    return HasAvx2() ? FindAvx2(begin, last) : FindScalar(begin, last);
}

} // namespace qob
