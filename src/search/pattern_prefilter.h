// Where a pattern of the dialect can begin. The beginning of a pattern up to its first joker or
// repeat of varying length matches a fixed number of bytes, each from a set the element allows;
// a start is a candidate only when those bytes fit. The candidates are found with the plain-
// string finder where some of the bytes spell out a string, else with the byte-set finders on
// the two rarest sets. A pattern that begins with a joker can only match on a line that holds a
// byte of the element after it. Every hit of the pattern lies at a candidate; the matcher
// decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/byte_set.h"
#include "search/literal_finder.h"
#include "search/pattern_matcher.h"

namespace qob {

class PatternPrefilter {
public:
    enum class Mode : uint8_t {
        Never,      // no start can match
        Every,      // every start is a candidate
        LineStarts, // starts of lines (the pattern begins with the start-of-line anchor)
        Literal,    // a string at a fixed distance from the start, the other bytes checked
        Sets,       // one or two byte sets at fixed distances, the other bytes checked
        JokerFirst, // a line holding a byte of the element after the leading joker
    };

    // Per data: where the last answers were, so that the next ones need not look again.
    struct Cursor {
        size_t memberFrom = SIZE_MAX; // JokerFirst: no member in [memberFrom, member)
        size_t member = 0;
        size_t lineFrom = SIZE_MAX; // JokerFirst: no LF in [lineFrom, member)
    };

    explicit PatternPrefilter(const PatternProgram& program);

    // The bytes from a start that a candidate's check looks at.
    size_t Reach() const { return reach_; }
    // Whether the check narrows the starts at all, also on a piece of the data.
    bool NarrowsPieces() const {
        return mode_ == Mode::Never || mode_ == Mode::Literal || mode_ == Mode::Sets ||
               mode_ == Mode::JokerFirst;
    }

    // The first candidate in [from, last] of data[0, size); SIZE_MAX when there is none.
    size_t Next(const unsigned char* data, size_t size, size_t from, size_t last,
                Cursor& cursor) const;
    // Whether a start in [begin, end) may be a candidate, as far as the bytes in [begin, end)
    // tell (starts whose checked bytes run past end are left out).
    bool MayMatchIn(const unsigned char* begin, const unsigned char* end) const;

private:
    void Analyse(const PatternProgram& program);
    void Choose(const PatternProgram& program);
    bool Fits(const unsigned char* data, size_t size, size_t p) const;
    size_t NextChecked(const unsigned char* data, size_t size, size_t from, size_t last) const;

    Mode mode_ = Mode::Every;
    std::vector<ByteSet> sets_; // the byte at start + i must be in sets_[i]
    bool lineStart_ = false;
    size_t reach_ = 0;
    // Literal: the string at distance literalAt_.
    LiteralFinder literal_;
    size_t literalAt_ = 0;
    // Sets: the two rarest sets.
    ByteSetPairFinder pair_;
    // JokerFirst: the bytes of the element after the leading joker.
    ByteSetFinder member_;
};

// A pattern compiled once for a search: its program and its prefilter. Shared by the scans of
// one thread (the compiled forms are kept per thread, for the patterns used last).
struct CompiledPattern {
    CompiledPattern(std::string_view pattern, bool caseSensitive, bool anchorStart, bool anchorEnd,
                    const MetaCharSet& meta)
        : program(pattern, caseSensitive, anchorStart, anchorEnd, meta), prefilter(program) {}
    PatternProgram program;
    PatternPrefilter prefilter;
};

// The compiled form of a slot's pattern, made on first use in this thread.
const CompiledPattern& CompiledPatternFor(const StringSlot& slot, const MetaCharSet& meta);

// One pattern looked for in one file's data: the candidates and the matcher with its memory
// of the data.
class PatternScan {
public:
    void Init(const CompiledPattern& pattern, const std::atomic<bool>* stop);
    // The first candidate in [from, last]; SIZE_MAX when there is none (or Stop was pressed
    // while looking).
    size_t Next(const unsigned char* data, size_t size, size_t from, size_t last);
    MatchResult Match(const MatchSite& site) { return matcher_->Match(site); }
    // The data changed in place.
    void Forget();

private:
    const CompiledPattern* pattern_ = nullptr;
    std::optional<PatternMatcher> matcher_;
    const std::atomic<bool>* stop_ = nullptr;
    PatternPrefilter::Cursor cursor_;
};

} // namespace qob
