// The pattern dialect is interpreted left to right with one pattern index and one text
// offset, without backtracking; the few odd turns it takes (a joker searches forward for the
// next two elements, a joker's search that reaches the line end still succeeds) are part of
// the dialect that users' saved patterns rely on.
#include "search/pattern_matcher.h"

#include <cstring>

namespace qob {

MatchResult MatchPlain(const MatchSite& site, std::string_view text, bool caseSensitive) {
    MatchResult result;
    size_t k = 0;
    const size_t n = text.size();
    if (site.pos > site.dataSize || site.dataSize - site.pos < n) {
        // Nothing may match beyond the data: count what agrees before the end.
        const size_t avail = site.pos < site.dataSize ? site.dataSize - site.pos : 0;
        while (k < avail) {
            unsigned char c = site.data[site.pos + k];
            if (!caseSensitive) c = FoldByte(c);
            if (c != static_cast<unsigned char>(text[k])) break;
            ++k;
        }
        result.patternIndex = k;
        return result;
    }
    const unsigned char* p = site.data + site.pos;
    if (caseSensitive) {
        if (std::memcmp(p, text.data(), n) == 0)
            k = n;
        else
            while (p[k] == static_cast<unsigned char>(text[k]))
                ++k;
    } else {
        while (k < n && FoldByte(p[k]) == static_cast<unsigned char>(text[k]))
            ++k;
    }
    result.patternIndex = k;
    result.hit = k == n;
    result.length = n;
    return result;
}

MatchResult MatchHex(const MatchSite& site, std::string_view bytes) {
    return MatchPlain(site, bytes, true);
}

namespace {

// The state of one attempt, named as users of the dialect describe it.
struct MatchState {
    int InRange = 0;
    int InRepeat = 0;
    int Anchor = 0;  // 0 none, 1 start of line, 2 end of line
    int Escaped = 2; // 1 = escaped character, 2 = not
    long RepeatMin = 0;
    long RepeatMax = 0;
    int JokerState = 0; // 0 normal, 1 looking for the first element after a joker, 2 the second
    size_t RangeEnd = 0;
};

class PatternAttempt {
public:
    PatternAttempt(const MatchSite& site, std::string_view pattern, bool caseSensitive,
                   bool anchorStart, bool anchorEnd, const MetaCharSet& meta)
        : s_(site), p_(pattern), case_(caseSensitive), anchorStart_(anchorStart),
          anchorEnd_(anchorEnd), m_(meta), tl_(pattern.size()) {}

    MatchResult Run() {
        MatchResult result;
        while (k_ < tl_) {
            if (!PatternStep()) {
                result.patternIndex = k_;
                return result;
            }
            ++k_;
        }
        result.hit = true;
        result.patternIndex = k_;
        result.length = r_;
        return result;
    }

private:
    // Pattern character at i; past the pattern nothing (-1, equal to no byte and no meta).
    int At(size_t i) const { return i < tl_ ? static_cast<unsigned char>(p_[i]) : -1; }
    static int Meta(char c) { return static_cast<unsigned char>(c); }
    // The current byte, folded; -1 at or beyond the end of the data.
    int Cur() const {
        const size_t q = s_.pos + r_;
        if (q >= s_.dataSize) return -1;
        const unsigned char c = s_.data[q];
        return case_ ? c : FoldByte(c);
    }
    size_t Here() const { return s_.pos + r_; }

    bool ClassMatch(int pc, int c) const {
        if (c < 0 || pc < 0) return false;
        const auto b = static_cast<unsigned char>(c);
        if (pc == Meta(m_.WildCard) || pc == Meta(m_.Joker)) return true;
        if (pc == Meta(m_.Alpha)) return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (pc == Meta(m_.Numeric)) return b >= '0' && b <= '9';
        if (pc == Meta(m_.AlphaNum)) return IsAsciiAlnum(b);
        if (pc == Meta(m_.NotAlphaNum)) return !IsAsciiAlnum(b);
        if (pc == Meta(m_.Asci)) return b < 0x80;
        if (pc == Meta(m_.NotAsci)) return b >= 0x80;
        return pc == c;
    }

    // The closer after k that is preceded by an even number of escapes; tl_ when none.
    size_t FindCloser(char closer) const {
        for (size_t j = k_ + 1; j < tl_; ++j) {
            if (At(j) != Meta(closer)) continue;
            size_t escapes = 0;
            while (j - escapes > k_ + 1 && At(j - escapes - 1) == Meta(m_.Escape))
                ++escapes;
            if (escapes % 2 == 0) return j;
        }
        return tl_;
    }

    bool PatternStep() {
        st_.JokerState = 0;
        st_.Anchor = 0;
        st_.Escaped = 2;
        // A joker right after a repeat count is the repeated element (any byte), not a skip.
        if (At(k_) != Meta(m_.Joker) || st_.InRepeat) {
            if (Here() < s_.lineEnd && Here() < s_.dataSize) return ElementWithRepeat();
            return false;
        }
        while (k_ + 1 < tl_ && At(k_ + 1) == Meta(m_.Joker))
            ++k_;
        ++k_;
        st_.JokerState = 1;
        while (Here() < s_.lineEnd && Here() <= s_.dataSize) {
            const size_t before = r_;
            const size_t kBefore = k_;
            const int stateBefore = st_.JokerState;
            if (ElementWithRepeat()) return true;
            // Every failed try moves on by one byte, also one that consumed nothing.
            if (r_ == before && k_ == kBefore && st_.JokerState == stateBefore) ++r_;
        }
        --k_;
        return true;
    }

    bool ElementWithRepeat() {
        if (!st_.InRepeat) {
            st_.InRange = 0;
            if (!Element()) return false;
            if (st_.JokerState == 1) {
                st_.JokerState = 2;
                ++k_;
                return false;
            }
            return true;
        }
        const size_t kStart = k_;
        long count = 0;
        while (count < st_.RepeatMax) {
            k_ = kStart;
            if (!Element()) break;
            ++count;
        }
        if (count < st_.RepeatMin || count > st_.RepeatMax) {
            st_.InRange = 0;
            if (st_.JokerState != 2) st_.InRepeat = 0;
            return false;
        }
        if (st_.InRange) k_ = st_.RangeEnd;
        if (count < st_.RepeatMax && r_ > 0) --r_;
        st_.RepeatMin = st_.RepeatMax = 0;
        st_.InRepeat = 0;
        st_.InRange = 0;
        return true;
    }

    bool Element() {
        if (!st_.InRepeat) {
            if (anchorStart_ && k_ == 0 && At(0) == Meta(m_.StartOfLine))
                st_.Anchor = 1;
            else if (anchorEnd_ && k_ + 1 == tl_ && At(k_) == Meta(m_.EndOfLine))
                st_.Anchor = 2;
        }
        if (st_.Anchor == 1) return s_.pos == s_.lineStart;
        if (st_.Anchor == 2) {
            if (s_.lineEnd == Here() + 1) {
                ++r_;
                return true;
            }
            return false;
        }
        const int pc = At(k_);
        if (pc == Meta(m_.Escape)) {
            ++k_;
            const int c = Cur();
            const bool ok = c >= 0 && c == At(k_);
            ++r_;
            return ok;
        }
        if (pc == Meta(m_.StartRepeat)) {
            ReadRepeat();
            return true;
        }
        if (pc == Meta(m_.StartBracket)) {
            const bool ok = RangeList();
            ++r_;
            return ok;
        }
        const bool ok = ClassMatch(pc, Cur());
        ++r_;
        return ok;
    }

    // Digits between from and to (escapes and other characters skipped), capped well below
    // overflow; whether any digit was there.
    long ReadNumber(size_t from, size_t to, bool& anyDigit) const {
        long value = 0;
        anyDigit = false;
        for (size_t i = from; i < to; ++i) {
            const int c = At(i);
            if (c < '0' || c > '9') continue;
            anyDigit = true;
            if (value < 100000000L) value = value * 10 + (c - '0');
        }
        return value;
    }

    void ReadRepeat() {
        st_.InRepeat = 1;
        const size_t closer = FindCloser(m_.EndRepeat);
        if (closer >= tl_) {
            st_.InRepeat = 0;
            return;
        }
        size_t sep = k_ + 1;
        while (sep < closer && At(sep) != ',' && At(sep) != '-')
            ++sep;
        bool any = false;
        st_.RepeatMin = ReadNumber(k_ + 1, sep, any);
        const long second = sep < closer ? ReadNumber(sep + 1, closer, any) : 0;
        st_.RepeatMax = (sep < closer && any) ? second : st_.RepeatMin;
        k_ = closer;
    }

    bool RangeList() {
        st_.Escaped = 2;
        st_.RangeEnd = 0;
        st_.InRange = 1;
        const size_t closer = FindCloser(m_.EndBracket);
        const int c = Cur();
        if (closer >= tl_) {
            st_.InRange = 0;
            return ClassMatch(At(k_), c);
        }
        st_.RangeEnd = closer;
        if (c < 0) return false;
        for (size_t i = k_ + 1; i < closer;) {
            if (At(i) == Meta(m_.Escape)) {
                st_.Escaped = 1;
                ++i;
            } else {
                st_.Escaped = 2;
            }
            bool match = false;
            size_t step = 1;
            if (st_.Escaped == 2 && At(i + 1) == '-') {
                match = At(i) <= c && c <= At(i + 2);
                step = 3;
            } else if (st_.Escaped == 2) {
                match = ClassMatch(At(i), c);
            } else {
                match = c == At(i);
            }
            if (match) {
                k_ = closer;
                return true;
            }
            i += step;
        }
        return false;
    }

    const MatchSite& s_;
    std::string_view p_;
    bool case_;
    bool anchorStart_;
    bool anchorEnd_;
    const MetaCharSet& m_;
    size_t tl_;
    size_t k_ = 0;
    size_t r_ = 0;
    MatchState st_;
};

} // namespace

MatchResult MatchPattern(const MatchSite& site, std::string_view pattern, bool caseSensitive,
                         bool anchorStart, bool anchorEnd, const MetaCharSet& meta) {
    return PatternAttempt(site, pattern, caseSensitive, anchorStart, anchorEnd, meta).Run();
}

MatchResult MatchSlot(const MatchSite& site, const StringSlot& slot, const MetaCharSet& meta) {
    if (slot.Regex)
        return MatchPattern(site, slot.Text, slot.Case != 0, slot.AnchorStart != 0,
                            slot.AnchorEnd != 0, meta);
    if (slot.Hex) return MatchHex(site, slot.HexBytes);
    return MatchPlain(site, slot.Text, slot.Case != 0);
}

} // namespace qob
