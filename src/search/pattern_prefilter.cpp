#include "search/pattern_prefilter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace qob {

namespace {

// Checked bytes beyond these add little and cost time at every candidate.
constexpr size_t kMaxChecked = 64;

using Kind = PatternProgram::Kind;

ByteSet AllBytes() {
    ByteSet s;
    s.AddAll();
    return s;
}

ByteSet AllButLf() {
    ByteSet s = AllBytes();
    s.Remove('\n');
    return s;
}

// The string byte c when the set holds exactly the bytes that spell c (folded: a byte and its
// lower-case form count as its upper-case form, as the data is compared).
bool LiteralByte(const ByteSet& set, bool folded, unsigned char& c) {
    if (set.Empty()) return false;
    c = set.First();
    if (!folded) return set.Count() == 1;
    c = FoldByte(c);
    ByteSet spelled;
    for (int b = 0; b < 256; ++b)
        if (FoldByte(static_cast<unsigned char>(b)) == c)
            spelled.Add(static_cast<unsigned char>(b));
    return spelled == set;
}

int Score(const ByteSet& set) {
    int score = 0;
    for (int b = 0; b < 256; ++b)
        if (set.Has(static_cast<unsigned char>(b)))
            score += ByteCommonness(static_cast<unsigned char>(b));
    return score;
}

} // namespace

PatternPrefilter::PatternPrefilter(const PatternProgram& program) {
    Analyse(program);
    Choose(program);
}

// Follows the steps of an attempt from the start of the pattern as long as each consumes a
// fixed number of bytes, collecting what each byte must be. Every step here must succeed for a
// hit, so a byte that fits no set means no hit at all.
void PatternPrefilter::Analyse(const PatternProgram& program) {
    const std::string_view p = program.Pattern();
    const size_t tl = p.size();
    const MetaCharSet& meta = program.Meta();
    auto constrain = [&](size_t at, const ByteSet& set) {
        if (at >= kMaxChecked) return;
        if (sets_.size() <= at) sets_.resize(at + 1, AllBytes());
        sets_[at].Intersect(set);
    };
    size_t k = 0;
    size_t off = 0;
    bool inRepeat = false;
    long repeatMin = 0, repeatMax = 0;
    bool never = false;
    while (k < tl && off < kMaxChecked) {
        const auto pc = static_cast<unsigned char>(p[k]);
        if (pc == static_cast<unsigned char>(meta.Joker) && !inRepeat) break;
        // Each step needs its byte in the data and on the line of the start (the start itself
        // may be the LF that begins the next line).
        constrain(off, off == 0 ? AllBytes() : AllButLf());
        const PatternProgram::Element& e = program.At(k);
        if (!inRepeat) {
            const Kind kind = program.KindAt(k, false);
            if (kind == Kind::Anchor) {
                // The end of line is the last element.
                if (k != 0 || !program.AnchorStart() ||
                    pc != static_cast<unsigned char>(meta.StartOfLine))
                    break;
                lineStart_ = true;
                ++k;
                continue;
            }
            if (kind == Kind::Repeat) {
                if (e.closer >= tl) {
                    ++k; // an opener without a closer is passed over
                } else {
                    inRepeat = true;
                    repeatMin = e.repeatMin;
                    repeatMax = e.repeatMax;
                    k = e.closer + 1;
                }
                continue;
            }
            constrain(off, e.bytes);
            ++off;
            k = kind == Kind::Range ? e.closer + 1 : kind == Kind::Escape ? k + 2 : k + 1;
            continue;
        }
        const Kind kind = program.KindAt(k, true);
        if (kind != Kind::Class && kind != Kind::Range && kind != Kind::Escape) break;
        if (repeatMax < repeatMin) {
            never = true; // the count can never be reached
            break;
        }
        for (long i = 0; i < repeatMin && off + static_cast<size_t>(i) < kMaxChecked; ++i)
            constrain(off + static_cast<size_t>(i), e.bytes);
        if (repeatMin != repeatMax || repeatMin >= static_cast<long>(kMaxChecked)) break;
        off += static_cast<size_t>(repeatMin);
        size_t after = k;
        if (repeatMax > 0)
            after = kind == Kind::Range ? e.closer : kind == Kind::Escape ? k + 1 : k;
        inRepeat = false;
        k = after + 1;
    }
    for (const ByteSet& s : sets_)
        if (s.Empty()) never = true;
    if (never) mode_ = Mode::Never;
}

void PatternPrefilter::Choose(const PatternProgram& program) {
    if (mode_ == Mode::Never) return;
    const size_t n = sets_.size();
    reach_ = n;
    const bool folded = !program.CaseSensitive();
    // The longest run of bytes that spell a string.
    size_t bestAt = 0, bestLength = 0;
    for (size_t i = 0; i < n;) {
        unsigned char c = 0;
        if (!LiteralByte(sets_[i], folded, c)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && LiteralByte(sets_[j], folded, c))
            ++j;
        if (j - i > bestLength) {
            bestAt = i;
            bestLength = j - i;
        }
        i = j;
    }
    if (bestLength >= 2) {
        std::string needle;
        for (size_t i = bestAt; i < bestAt + bestLength; ++i) {
            unsigned char c = 0;
            LiteralByte(sets_[i], folded, c);
            needle += static_cast<char>(c);
        }
        literal_.Init(needle, folded);
        literalAt_ = bestAt;
        mode_ = Mode::Literal;
        return;
    }
    // The sets that narrow most: the fewest and rarest bytes.
    size_t first = n, second = n;
    for (size_t i = 0; i < n; ++i) {
        if (sets_[i].Full()) continue;
        if (first == n || Score(sets_[i]) < Score(sets_[first])) {
            second = first;
            first = i;
        } else if (second == n || Score(sets_[i]) < Score(sets_[second])) {
            second = i;
        }
    }
    if (first < n && !lineStart_) {
        if (second == n) second = first;
        pair_.Init(sets_[first], first, sets_[second], second);
        mode_ = Mode::Sets;
        return;
    }
    if (lineStart_) {
        mode_ = Mode::LineStarts;
        return;
    }
    // A leading joker: the element after it must be found on the start's line.
    const std::string_view p = program.Pattern();
    const auto joker = static_cast<unsigned char>(program.Meta().Joker);
    if (n == 0 && !p.empty() && static_cast<unsigned char>(p[0]) == joker) {
        size_t k = 0;
        while (k + 1 < p.size() && static_cast<unsigned char>(p[k + 1]) == joker)
            ++k;
        ++k;
        const Kind kind = program.KindAt(k, false);
        if (k < p.size() && (kind == Kind::Class || kind == Kind::Range) &&
            !program.At(k).bytes.Full()) {
            member_.Init(program.At(k).bytes);
            reach_ = 1;
            mode_ = program.At(k).bytes.Empty() ? Mode::Never : Mode::JokerFirst;
            return;
        }
    }
    mode_ = Mode::Every;
}

bool PatternPrefilter::Fits(const unsigned char* data, size_t size, size_t p) const {
    if (p > size || size - p < sets_.size()) return false;
    if (lineStart_ && p > 0 && data[p - 1] != '\n') return false;
    for (size_t i = 0; i < sets_.size(); ++i)
        if (!sets_[i].Has(data[p + i])) return false;
    return true;
}

// Literal and Sets: the first start in [from, last] whose bytes fit.
size_t PatternPrefilter::NextChecked(const unsigned char* data, size_t size, size_t from,
                                     size_t last) const {
    if (size < sets_.size()) return SIZE_MAX;
    last = std::min(last, size - sets_.size());
    while (from <= last) {
        size_t p = SIZE_MAX;
        if (mode_ == Mode::Literal) {
            const unsigned char* hit =
                literal_.Find(data + from + literalAt_, data + last + literalAt_ + literal_.Size());
            if (hit) p = static_cast<size_t>(hit - data) - literalAt_;
        } else {
            const unsigned char* hit = pair_.Find(data + from, data + last, data + size);
            if (hit) p = static_cast<size_t>(hit - data);
        }
        if (p == SIZE_MAX) return SIZE_MAX;
        if (Fits(data, size, p)) return p;
        from = p + 1;
    }
    return SIZE_MAX;
}

size_t PatternPrefilter::Next(const unsigned char* data, size_t size, size_t from, size_t last,
                              Cursor& cursor) const {
    if (from > last || from >= size) return SIZE_MAX;
    switch (mode_) {
    case Mode::Never:
        return SIZE_MAX;
    case Mode::Every:
        return from;
    case Mode::LineStarts:
        for (;;) {
            if (from == 0 || data[from - 1] == '\n') {
                if (Fits(data, size, from)) return from;
                ++from;
            } else {
                const void* lf = std::memchr(data + from, '\n', size - from);
                if (!lf) return SIZE_MAX;
                from = static_cast<size_t>(static_cast<const unsigned char*>(lf) - data) + 1;
            }
            if (from > last || from >= size) return SIZE_MAX;
        }
    case Mode::Literal:
    case Mode::Sets:
        return NextChecked(data, size, from, last);
    case Mode::JokerFirst: {
        // The next byte the element takes; the starts on its line up to it are candidates.
        if (!(cursor.memberFrom <= from && from <= cursor.member)) {
            const unsigned char* hit = member_.Find(data + from, data + size);
            cursor.memberFrom = from;
            cursor.member = hit ? static_cast<size_t>(hit - data) : size;
            cursor.lineFrom = SIZE_MAX;
        }
        const size_t y = cursor.member;
        if (y >= size) return SIZE_MAX;
        size_t candidate = from;
        if (data[y] == '\n') {
            candidate = y; // only a start on the LF itself has it on its line
        } else if (cursor.lineFrom == SIZE_MAX || from < cursor.lineFrom) {
            const void* lf = memrchr(data + from, '\n', y - from);
            if (lf) candidate = static_cast<size_t>(static_cast<const unsigned char*>(lf) - data);
            cursor.lineFrom = lf ? candidate + 1 : from;
        }
        return candidate <= last ? candidate : SIZE_MAX;
    }
    }
    return SIZE_MAX;
}

bool PatternPrefilter::MayMatchIn(const unsigned char* begin, const unsigned char* end) const {
    if (begin >= end) return false;
    const auto size = static_cast<size_t>(end - begin);
    switch (mode_) {
    case Mode::Never:
        return false;
    case Mode::Literal:
    case Mode::Sets: {
        if (size < sets_.size()) return false;
        // The start of a piece may begin a line: the line-start check is left out.
        for (size_t from = 0, last = size - sets_.size(); from <= last;) {
            size_t p = SIZE_MAX;
            if (mode_ == Mode::Literal) {
                const unsigned char* hit = literal_.Find(
                    begin + from + literalAt_, begin + last + literalAt_ + literal_.Size());
                if (hit) p = static_cast<size_t>(hit - begin) - literalAt_;
            } else {
                const unsigned char* hit = pair_.Find(begin + from, begin + last, end);
                if (hit) p = static_cast<size_t>(hit - begin);
            }
            if (p == SIZE_MAX) return false;
            bool fits = true;
            for (size_t i = 0; i < sets_.size() && fits; ++i)
                fits = sets_[i].Has(begin[p + i]);
            if (fits) return true;
            from = p + 1;
        }
        return false;
    }
    case Mode::JokerFirst:
        return member_.Find(begin, end) != nullptr;
    default:
        return true;
    }
}

// ---- compiled patterns and scans ----

const CompiledPattern& CompiledPatternFor(const StringSlot& slot, const MetaCharSet& meta) {
    // The few patterns of the search going on, compiled once by each thread.
    constexpr size_t kKept = 8;
    thread_local std::vector<std::unique_ptr<CompiledPattern>> kept;
    const bool caseSensitive = slot.Case != 0;
    const bool anchorStart = slot.AnchorStart != 0;
    const bool anchorEnd = slot.AnchorEnd != 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (!kept[i]->program.Same(slot.Text, caseSensitive, anchorStart, anchorEnd, meta))
            continue;
        if (i > 0)
            std::rotate(kept.begin(), kept.begin() + static_cast<long>(i),
                        kept.begin() + static_cast<long>(i) + 1);
        return *kept.front();
    }
    if (kept.size() >= kKept) kept.pop_back();
    kept.insert(kept.begin(), std::make_unique<CompiledPattern>(slot.Text, caseSensitive,
                                                                anchorStart, anchorEnd, meta));
    return *kept.front();
}

void PatternScan::Init(const CompiledPattern& pattern, const std::atomic<bool>* stop) {
    pattern_ = &pattern;
    stop_ = stop;
    matcher_.emplace(pattern.program);
    matcher_->SetStopFlag(stop);
    cursor_ = {};
}

size_t PatternScan::Next(const unsigned char* data, size_t size, size_t from, size_t last) {
    // A few megabytes at a time, so that Stop is seen on the way through a big file.
    constexpr size_t kStretch = size_t{4} << 20;
    while (from <= last) {
        const size_t upto = last - from > kStretch ? from + kStretch : last;
        const size_t p = pattern_->prefilter.Next(data, size, from, upto, cursor_);
        if (p != SIZE_MAX || upto == last) return p;
        if (stop_ && stop_->load(std::memory_order_relaxed)) return SIZE_MAX;
        from = upto + 1;
    }
    return SIZE_MAX;
}

void PatternScan::Forget() {
    if (matcher_) matcher_->Forget();
    cursor_ = {};
}

} // namespace qob
