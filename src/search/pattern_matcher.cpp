// The pattern dialect is interpreted left to right with one pattern index and one text
// offset, without backtracking; the few odd turns it takes (a joker searches forward for the
// next two elements, a joker's search that reaches the line end still succeeds) are part of
// the dialect that users' saved patterns rely on.
//
// The same interpretation runs position by position (MatchPattern) or with a PatternMatcher
// that takes shortcuts with the same outcome: a joker's forward search jumps to the next byte
// the element can match, a repeat of a one-byte element takes the whole run of matching bytes
// at once, and a repeated element that consumes nothing and leaves the state as it was is not
// tried again and again.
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

int MetaByte(char c) {
    return static_cast<unsigned char>(c);
}

// Pattern character at i; past the pattern nothing (-1, equal to no byte and no meta).
int CharAt(std::string_view p, size_t i) {
    return i < p.size() ? static_cast<unsigned char>(p[i]) : -1;
}

// The class table: whether byte c (folded as the attempt folds it) matches pattern character pc.
bool ClassMatches(int pc, int c, const MetaCharSet& m) {
    if (c < 0 || pc < 0) return false;
    const auto b = static_cast<unsigned char>(c);
    if (pc == MetaByte(m.WildCard) || pc == MetaByte(m.Joker)) return true;
    if (pc == MetaByte(m.Alpha)) return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    if (pc == MetaByte(m.Numeric)) return b >= '0' && b <= '9';
    if (pc == MetaByte(m.AlphaNum)) return IsAsciiAlnum(b);
    if (pc == MetaByte(m.NotAlphaNum)) return !IsAsciiAlnum(b);
    if (pc == MetaByte(m.Asci)) return b < 0x80;
    if (pc == MetaByte(m.NotAsci)) return b >= 0x80;
    return pc == c;
}

// The closer after k that is preceded by an even number of escapes; the pattern size when none.
size_t FindCloser(std::string_view p, size_t k, char closer, char escape) {
    for (size_t j = k + 1; j < p.size(); ++j) {
        if (CharAt(p, j) != MetaByte(closer)) continue;
        size_t escapes = 0;
        while (j - escapes > k + 1 && CharAt(p, j - escapes - 1) == MetaByte(escape))
            ++escapes;
        if (escapes % 2 == 0) return j;
    }
    return p.size();
}

// Digits between from and to (escapes and other characters skipped), capped well below
// overflow; whether any digit was there.
long ReadNumber(std::string_view p, size_t from, size_t to, bool& anyDigit) {
    long value = 0;
    anyDigit = false;
    for (size_t i = from; i < to; ++i) {
        const int c = CharAt(p, i);
        if (c < '0' || c > '9') continue;
        anyDigit = true;
        if (value < 100000000L) value = value * 10 + (c - '0');
    }
    return value;
}

// The repeat count between the opener at k and its closer.
void ReadCount(std::string_view p, size_t k, size_t closer, long& min, long& max) {
    size_t sep = k + 1;
    while (sep < closer && CharAt(p, sep) != ',' && CharAt(p, sep) != '-')
        ++sep;
    bool any = false;
    min = ReadNumber(p, k + 1, sep, any);
    const long second = sep < closer ? ReadNumber(p, sep + 1, closer, any) : 0;
    max = (sep < closer && any) ? second : min;
}

// Byte c against the range list between the opener at k and its closer; escaped is left as the
// list's last item set it.
bool RangeListMatches(std::string_view p, size_t k, size_t closer, int c, const MetaCharSet& m,
                      int& escaped) {
    for (size_t i = k + 1; i < closer;) {
        if (CharAt(p, i) == MetaByte(m.Escape)) {
            escaped = 1;
            ++i;
        } else {
            escaped = 2;
        }
        bool match = false;
        size_t step = 1;
        if (escaped == 2 && CharAt(p, i + 1) == '-') {
            match = CharAt(p, i) <= c && c <= CharAt(p, i + 2);
            step = 3;
        } else if (escaped == 2) {
            match = ClassMatches(CharAt(p, i), c, m);
        } else {
            match = c == CharAt(p, i);
        }
        if (match) return true;
        i += step;
    }
    return false;
}

// The state of one attempt, named as users of the dialect describe it.
struct MatchState {
    int InRange = 0;
    int InRepeat = 0;
    int Anchor = 0; // 0 none, 1 start of line, 2 end of line
    int Escaped =
        2; // 1 = escaped character, 2 = not (only a range list reads it, after setting it)
    long RepeatMin = 0;
    long RepeatMax = 0;
    int JokerState = 0; // 0 normal, 1 looking for the first element after a joker, 2 the second
    size_t RangeEnd = 0;

    // Equal in everything a later step can read.
    bool SameAs(const MatchState& o) const {
        return InRange == o.InRange && InRepeat == o.InRepeat && Anchor == o.Anchor &&
               RepeatMin == o.RepeatMin && RepeatMax == o.RepeatMax && JokerState == o.JokerState &&
               RangeEnd == o.RangeEnd;
    }
};

using Kind = PatternProgram::Kind;

class PatternAttempt {
public:
    PatternAttempt(const MatchSite& site, std::string_view pattern, bool caseSensitive,
                   bool anchorStart, bool anchorEnd, const MetaCharSet& meta, PatternMatcher* fast)
        : s_(site), p_(pattern), case_(caseSensitive), anchorStart_(anchorStart),
          anchorEnd_(anchorEnd), m_(meta), tl_(pattern.size()), fast_(fast),
          program_(fast ? &fast->Program() : nullptr) {}

    MatchResult Run() {
        MatchResult result;
        while (k_ < tl_) {
            if (!PatternStep() || stopped_) {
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
    int At(size_t i) const { return CharAt(p_, i); }
    // The current byte, folded; -1 at or beyond the end of the data.
    int Cur() const {
        const size_t q = s_.pos + r_;
        if (q >= s_.dataSize) return -1;
        const unsigned char c = s_.data[q];
        return case_ ? c : FoldByte(c);
    }
    size_t Here() const { return s_.pos + r_; }

    // Counts work done inside one position; true when the search is to stop (the attempt then
    // ends without a hit).
    bool Tick() {
        if ((++work_ & 1023) == 0 && fast_ && fast_->StopRequested()) stopped_ = true;
        return stopped_;
    }

    size_t Closer(char closer) const {
        if (program_) return program_->At(k_).closer;
        return FindCloser(p_, k_, closer, m_.Escape);
    }

    bool PatternStep() {
        st_.JokerState = 0;
        st_.Anchor = 0;
        st_.Escaped = 2;
        // A joker right after a repeat count is the repeated element (any byte), not a skip.
        if (At(k_) != MetaByte(m_.Joker) || st_.InRepeat) {
            if (Here() < s_.lineEnd && Here() < s_.dataSize) return ElementWithRepeat();
            return false;
        }
        while (k_ + 1 < tl_ && At(k_ + 1) == MetaByte(m_.Joker))
            ++k_;
        ++k_;
        st_.JokerState = 1;
        while (Here() < s_.lineEnd && Here() <= s_.dataSize) {
            if (fast_) {
                SkipFailingTries();
                if (stopped_) return false;
                if (Here() >= s_.lineEnd) break;
            }
            const size_t before = r_;
            const size_t kBefore = k_;
            const int stateBefore = st_.JokerState;
            if (ElementWithRepeat()) return true;
            if (stopped_ || Tick()) return false;
            // Every failed try moves on by one byte, also one that consumed nothing.
            if (r_ == before && k_ == kBefore && st_.JokerState == stateBefore) ++r_;
        }
        --k_;
        return true;
    }

    // In a joker's forward search: moves on over the tries that must fail, leaving the state
    // as they would; the next try then succeeds, or the line has ended.
    void SkipFailingTries() {
        const size_t here = Here();
        const PatternProgram::Element& e = program_->At(k_);
        size_t next = here;
        if (!st_.InRepeat &&
            (st_.Anchor == 2 || (st_.Anchor == 0 && program_->KindAt(k_, false) == Kind::Anchor))) {
            // The end of line (the pattern's last element, or its anchor state kept from a try
            // before): only the byte before the LF can take it; each try before it fails
            // without consuming and moves on by one.
            next = s_.lineEnd - 1;
            if (next <= here) return;
            st_.Anchor = 2;
            st_.InRange = 0;
            r_ = next - s_.pos;
            return;
        }
        if (st_.Anchor != 0) return;
        if (st_.InRepeat && st_.JokerState == 2 && st_.RepeatMax < st_.RepeatMin &&
            (program_->KindAt(k_, true) == Kind::Class || st_.RepeatMax <= 0)) {
            // A count that can never be reached: every try on the line fails, and a failed
            // search with a repeat count pending makes the next step fail whatever the state.
            r_ = s_.lineEnd - s_.pos;
            return;
        }
        if (!st_.InRepeat) {
            const Kind kind = program_->KindAt(k_, false);
            if (kind != Kind::Class && kind != Kind::Range) return;
            next = fast_->NextIn(k_, here);
            if (fast_->Cut()) stopped_ = true;
            if (next > s_.lineEnd) next = s_.lineEnd;
            if (next == here) return;
            // A failed try of the element, as ElementWithRepeat and Element leave the state.
            st_.InRange = 0;
            if (kind == Kind::Range) {
                st_.RangeEnd = e.closer;
                st_.InRange = 1;
            } else if (e.bracketWithoutCloser) {
                st_.RangeEnd = 0;
            }
        } else {
            // The second element after a joker, with a repeat count: each failed try ends past
            // the byte that ended the run, and leaves the state as it found it.
            const Kind kind = program_->KindAt(k_, true);
            if ((kind != Kind::Class && kind != Kind::Range) || st_.JokerState != 2 ||
                st_.RepeatMin < 1 || st_.RepeatMax < st_.RepeatMin)
                return;
            next = fast_->RepeatStart(k_, here, st_.RepeatMin);
            if (fast_->Cut()) stopped_ = true;
            if (next > s_.lineEnd) next = s_.lineEnd;
            if (next == here) return;
            st_.InRange = 0;
            if (kind == Kind::Range)
                st_.RangeEnd = e.closer;
            else if (e.bracketWithoutCloser)
                st_.RangeEnd = 0;
        }
        r_ = next - s_.pos;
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
        const Kind kind = fast_ ? program_->KindAt(kStart, true) : Kind::Repeat;
        if (fast_ && st_.Anchor == 0 &&
            (kind == Kind::Class || kind == Kind::Range || kind == Kind::Escape)) {
            count = RepeatAtOnce(kStart, kind);
            if (stopped_) return false;
        } else {
            while (count < st_.RepeatMax) {
                k_ = kStart;
                const MatchState before = st_;
                const size_t consumed = r_;
                if (!Element()) break;
                ++count;
                // Consumed nothing and changed nothing: every further try goes the same way.
                if (fast_ && r_ == consumed && st_.SameAs(before)) {
                    count = st_.RepeatMax;
                    break;
                }
                if (Tick()) return false;
            }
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

    // The repeat loop over a one-byte element in one step: the run of matching bytes from here,
    // up to the count, and the try that fails after it, each consuming a byte.
    long RepeatAtOnce(size_t kStart, Kind kind) {
        const long max = st_.RepeatMax;
        if (max <= 0) return 0;
        const size_t here = Here();
        const size_t run = here < s_.dataSize ? fast_->RunEnd(kStart, here) - here : 0;
        if (fast_->Cut()) stopped_ = true;
        const long count = run < static_cast<size_t>(max) ? static_cast<long>(run) : max;
        const bool failed = count < max;
        r_ += static_cast<size_t>(count) + (failed ? 1 : 0);
        const PatternProgram::Element& e = program_->At(kStart);
        switch (kind) {
        case Kind::Range:
            st_.RangeEnd = e.closer;
            st_.InRange = 1;
            k_ = failed ? kStart : e.closer;
            break;
        case Kind::Escape:
            k_ = kStart + 1;
            break;
        default:
            k_ = kStart;
            if (e.bracketWithoutCloser) {
                st_.RangeEnd = 0;
                st_.InRange = 0;
            }
            break;
        }
        return count;
    }

    bool Element() {
        if (!st_.InRepeat) {
            if (anchorStart_ && k_ == 0 && At(0) == MetaByte(m_.StartOfLine))
                st_.Anchor = 1;
            else if (anchorEnd_ && k_ + 1 == tl_ && At(k_) == MetaByte(m_.EndOfLine))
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
        if (pc == MetaByte(m_.Escape)) {
            ++k_;
            const int c = Cur();
            const bool ok = c >= 0 && c == At(k_);
            ++r_;
            return ok;
        }
        if (pc == MetaByte(m_.StartRepeat)) {
            ReadRepeat();
            return true;
        }
        if (pc == MetaByte(m_.StartBracket)) {
            const bool ok = RangeList();
            ++r_;
            return ok;
        }
        const bool ok = ClassMatches(pc, Cur(), m_);
        ++r_;
        return ok;
    }

    void ReadRepeat() {
        st_.InRepeat = 1;
        const size_t closer = Closer(m_.EndRepeat);
        if (closer >= tl_) {
            st_.InRepeat = 0;
            return;
        }
        if (program_) {
            st_.RepeatMin = program_->At(k_).repeatMin;
            st_.RepeatMax = program_->At(k_).repeatMax;
        } else {
            ReadCount(p_, k_, closer, st_.RepeatMin, st_.RepeatMax);
        }
        k_ = closer;
    }

    bool RangeList() {
        st_.Escaped = 2;
        st_.RangeEnd = 0;
        st_.InRange = 1;
        const size_t closer = Closer(m_.EndBracket);
        const int c = Cur();
        if (closer >= tl_) {
            st_.InRange = 0;
            return ClassMatches(At(k_), c, m_);
        }
        st_.RangeEnd = closer;
        if (c < 0) return false;
        if (!RangeListMatches(p_, k_, closer, c, m_, st_.Escaped)) return false;
        k_ = closer;
        return true;
    }

    const MatchSite& s_;
    std::string_view p_;
    bool case_;
    bool anchorStart_;
    bool anchorEnd_;
    const MetaCharSet& m_;
    size_t tl_;
    PatternMatcher* fast_;
    const PatternProgram* program_;
    size_t k_ = 0;
    size_t r_ = 0;
    MatchState st_;
    unsigned work_ = 0;
    bool stopped_ = false;
};

} // namespace

MatchResult MatchPattern(const MatchSite& site, std::string_view pattern, bool caseSensitive,
                         bool anchorStart, bool anchorEnd, const MetaCharSet& meta) {
    return PatternAttempt(site, pattern, caseSensitive, anchorStart, anchorEnd, meta, nullptr)
        .Run();
}

MatchResult MatchSlot(const MatchSite& site, const StringSlot& slot, const MetaCharSet& meta) {
    if (slot.Regex)
        return MatchPattern(site, slot.Text, slot.Case != 0, slot.AnchorStart != 0,
                            slot.AnchorEnd != 0, meta);
    if (slot.Hex) return MatchHex(site, slot.HexBytes);
    return MatchPlain(site, slot.Text, slot.Case != 0);
}

// ---- the program ----

PatternProgram::PatternProgram(std::string_view pattern, bool caseSensitive, bool anchorStart,
                               bool anchorEnd, const MetaCharSet& meta)
    : pattern_(pattern), case_(caseSensitive), anchorStart_(anchorStart), anchorEnd_(anchorEnd),
      meta_(meta) {
    const std::string_view p = pattern_;
    const size_t tl = p.size();
    elements_.resize(tl + 1);
    auto bytesWhere = [&](auto matches) {
        ByteSet set;
        for (int b = 0; b < 256; ++b) {
            const auto raw = static_cast<unsigned char>(b);
            const int c = case_ ? raw : FoldByte(raw);
            if (matches(c)) set.Add(raw);
        }
        return set;
    };
    for (size_t k = 0; k <= tl; ++k) {
        Element& e = elements_[k];
        e.closer = tl;
        const int pc = CharAt(p, k);
        if (k == tl) {
            e.kind = Kind::Class; // matches nothing
        } else if (pc == MetaByte(meta.Escape)) {
            e.kind = Kind::Escape;
            const int want = CharAt(p, k + 1);
            e.bytes = bytesWhere([&](int c) { return c == want; });
        } else if (pc == MetaByte(meta.StartRepeat)) {
            e.kind = Kind::Repeat;
            e.closer = FindCloser(p, k, meta.EndRepeat, meta.Escape);
            if (e.closer < tl) ReadCount(p, k, e.closer, e.repeatMin, e.repeatMax);
        } else if (pc == MetaByte(meta.StartBracket) &&
                   (e.closer = FindCloser(p, k, meta.EndBracket, meta.Escape)) < tl) {
            e.kind = Kind::Range;
            int escaped = 2;
            e.bytes = bytesWhere(
                [&](int c) { return RangeListMatches(p, k, e.closer, c, meta, escaped); });
        } else {
            e.kind = Kind::Class;
            e.bracketWithoutCloser = pc == MetaByte(meta.StartBracket);
            e.bytes = bytesWhere([&](int c) { return ClassMatches(pc, c, meta); });
        }
        e.in.Init(e.bytes);
        e.out.Init(e.bytes.Complement());
    }
}

bool PatternProgram::IsAnchor(size_t k) const {
    const size_t tl = pattern_.size();
    if (anchorStart_ && k == 0 && CharAt(pattern_, 0) == MetaByte(meta_.StartOfLine)) return true;
    return anchorEnd_ && k + 1 == tl && CharAt(pattern_, k) == MetaByte(meta_.EndOfLine);
}

bool PatternProgram::Same(std::string_view pattern, bool caseSensitive, bool anchorStart,
                          bool anchorEnd, const MetaCharSet& meta) const {
    const MetaCharSet& m = meta_;
    return pattern == pattern_ && caseSensitive == case_ && anchorStart == anchorStart_ &&
           anchorEnd == anchorEnd_ && m.Escape == meta.Escape && m.Joker == meta.Joker &&
           m.WildCard == meta.WildCard && m.Numeric == meta.Numeric && m.Alpha == meta.Alpha &&
           m.AlphaNum == meta.AlphaNum && m.NotAlphaNum == meta.NotAlphaNum &&
           m.Asci == meta.Asci && m.NotAsci == meta.NotAsci && m.StartOfLine == meta.StartOfLine &&
           m.EndOfLine == meta.EndOfLine && m.StartBracket == meta.StartBracket &&
           m.EndBracket == meta.EndBracket && m.StartRepeat == meta.StartRepeat &&
           m.EndRepeat == meta.EndRepeat;
}

// ---- the matcher ----

void PatternMatcher::Forget() {
    data_ = nullptr;
    size_ = 0;
}

void PatternMatcher::Prepare(const MatchSite& site) {
    if (site.data == data_ && site.dataSize == size_) return;
    data_ = site.data;
    size_ = site.dataSize;
    const size_t n = program_->Size() + 1;
    nextIn_.assign(n, Memo{});
    runEnd_.assign(n, Memo{});
    repeatStart_.assign(n, Memo{});
    repeatMin_.assign(n, -1);
}

MatchResult PatternMatcher::Match(const MatchSite& site) {
    if (StopRequested()) return {};
    cut_ = false;
    Prepare(site);
    const PatternProgram& p = *program_;
    return PatternAttempt(site, p.Pattern(), p.CaseSensitive(), p.AnchorStart(), p.AnchorEnd(),
                          p.Meta(), this)
        .Run();
}

// The first byte in [begin, end) the finder accepts, looked for a few megabytes at a time so
// that Stop is seen on the way through a big file; nullptr when there is none or the search
// stopped (cut is then set).
const unsigned char* PatternMatcher::Find(const ByteSetFinder& finder, const unsigned char* begin,
                                          const unsigned char* end) {
    constexpr size_t kStretch = size_t{4} << 20;
    while (static_cast<size_t>(end - begin) > kStretch) {
        if (const unsigned char* hit = finder.Find(begin, begin + kStretch)) return hit;
        begin += kStretch;
        if (StopRequested()) {
            cut_ = true;
            return nullptr;
        }
    }
    return finder.Find(begin, end);
}

// The first position at or after from whose byte the finder accepts, with the memo of the last
// answer: a position between the memo's start and its answer has the same answer, and one
// before its start only needs the bytes up to there looked at.
size_t PatternMatcher::Remembered(Memo& memo, const ByteSetFinder& finder, size_t from) {
    if (from >= size_) return size_;
    if (memo.from <= from && from <= memo.at) return memo.at;
    if (memo.from != SIZE_MAX && from < memo.from && memo.from <= memo.at) {
        const unsigned char* hit = Find(finder, data_ + from, data_ + memo.from);
        if (cut_) return size_;
        if (hit)
            memo = {from, static_cast<size_t>(hit - data_)};
        else
            memo.from = from;
        return memo.at;
    }
    const unsigned char* hit = Find(finder, data_ + from, data_ + size_);
    if (cut_) return size_;
    memo = {from, hit ? static_cast<size_t>(hit - data_) : size_};
    return memo.at;
}

size_t PatternMatcher::NextIn(size_t k, size_t from) {
    return Remembered(nextIn_[k], program_->At(k).in, from);
}

size_t PatternMatcher::RunEnd(size_t k, size_t from) {
    return Remembered(runEnd_[k], program_->At(k).out, from);
}

size_t PatternMatcher::RepeatStart(size_t k, size_t from, long min) {
    if (repeatMin_[k] != min) {
        repeatStart_[k] = Memo{};
        repeatMin_[k] = min;
    }
    Memo& memo = repeatStart_[k];
    // Tries that start at the memo's start or anywhere up to its answer all end there: a try
    // inside a run too short skips to the run's end, as the tries from the memo's start did.
    auto known = [&](size_t t) { return memo.from != SIZE_MAX && memo.from <= t && t <= memo.at; };
    if (known(from)) return memo.at;
    size_t t = from;
    size_t result = SIZE_MAX; // no try succeeds
    unsigned steps = 0;
    while (true) {
        if (known(t)) {
            result = memo.at;
            break;
        }
        if (t >= size_) break;
        const size_t start = NextIn(k, t);
        if (cut_) return SIZE_MAX;
        if (start >= size_) break;
        if (start != t && known(start)) {
            result = memo.at;
            break;
        }
        const size_t end = RunEnd(k, start);
        if (cut_) return SIZE_MAX;
        if (end - start >= static_cast<size_t>(min)) {
            result = start;
            break;
        }
        t = end + 1;
        if ((++steps & 1023) == 0 && StopRequested()) {
            cut_ = true;
            return SIZE_MAX;
        }
    }
    memo = {from, result};
    return result;
}

} // namespace qob
