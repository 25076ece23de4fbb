// The per-position comparisons of the content search: plain text, hexadecimal bytes and the
// program's own pattern dialect (jokers, classes, range lists, repeats, escapes, anchors),
// each deciding whether a string matches at one start position of a file's data.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/byte_set.h"
#include "search/search_criteria.h"

namespace qob {

// Where one attempt takes place: the data, the start position and the line around it.
struct MatchSite {
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 0;       // start position of the attempt
    size_t lineStart = 0; // first byte of the line holding pos
    size_t lineEnd = 0;   // the LF ending that line, or dataSize for a last line without one
};

// Outcome of one attempt: the pattern index reached and the bytes the hit spans.
struct MatchResult {
    bool hit = false;
    size_t patternIndex = 0;
    size_t length = 0;
};

// Case folding of the program: only a-z become A-Z.
inline unsigned char FoldByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
inline bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Plain text at pos; text is already upper-cased when the comparison ignores case.
MatchResult MatchPlain(const MatchSite& site, std::string_view text, bool caseSensitive);
// Bytes at pos, always compared exactly.
MatchResult MatchHex(const MatchSite& site, std::string_view bytes);
// The pattern dialect at pos, interpreted position by position.
MatchResult MatchPattern(const MatchSite& site, std::string_view pattern, bool caseSensitive,
                         bool anchorStart, bool anchorEnd, const MetaCharSet& meta);

// The comparison a slot asks for (pattern, hex or plain).
MatchResult MatchSlot(const MatchSite& site, const StringSlot& slot, const MetaCharSet& meta);

// A pattern taken apart once: for every pattern index how the matcher treats the element
// there, the bytes it matches and where its closer and repeat count are.
class PatternProgram {
public:
    enum class Kind : uint8_t {
        Class,  // one byte tested by the class table (or a bracket without its closer)
        Range,  // a range list with its closer: one byte tested against the list
        Escape, // the next pattern character taken literally
        Repeat, // a repeat count (or its opener without a closer)
        Anchor, // start or end of line (only while no repeat count is pending)
    };
    struct Element {
        Kind kind = Kind::Class;
        bool bracketWithoutCloser = false;
        size_t closer = 0;  // Range and Repeat with a closer: its index; else the pattern size
        long repeatMin = 0; // Repeat with a closer: the count read
        long repeatMax = 0;
        ByteSet bytes;     // Class, Range, Escape: the data bytes that match
        ByteSetFinder in;  // finds the next byte in `bytes`
        ByteSetFinder out; // finds the next byte not in `bytes`
    };

    PatternProgram(std::string_view pattern, bool caseSensitive, bool anchorStart, bool anchorEnd,
                   const MetaCharSet& meta);

    std::string_view Pattern() const { return pattern_; }
    size_t Size() const { return pattern_.size(); }
    bool CaseSensitive() const { return case_; }
    bool AnchorStart() const { return anchorStart_; }
    bool AnchorEnd() const { return anchorEnd_; }
    const MetaCharSet& Meta() const { return meta_; }
    // Index k up to Size() (there: a class that matches nothing). inRepeat: a repeat count is
    // pending, so the anchors have no meaning.
    const Element& At(size_t k) const { return elements_[k < elements_.size() ? k : Size()]; }
    Kind KindAt(size_t k, bool inRepeat) const {
        return !inRepeat && IsAnchor(k) ? Kind::Anchor : At(k).kind;
    }
    bool IsAnchor(size_t k) const;

    // Whether the pattern, program and meta characters are the ones given.
    bool Same(std::string_view pattern, bool caseSensitive, bool anchorStart, bool anchorEnd,
              const MetaCharSet& meta) const;

private:
    std::string pattern_;
    bool case_;
    bool anchorStart_;
    bool anchorEnd_;
    MetaCharSet meta_;
    std::vector<Element> elements_; // Size() + 1 entries
};

// Matches one pattern at many positions of the same data, faster than position by position:
// it remembers where the bytes of its elements next occur and where runs of them end, repeats
// an element in one step, stops repeating an element that consumes nothing, and gives up an
// attempt when the stop flag is set. The hits are those of MatchPattern.
class PatternMatcher {
public:
    explicit PatternMatcher(const PatternProgram& program) : program_(&program) {}

    // Checked now and then during an attempt; once set, attempts end without a hit.
    void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    // The data changed in place: what was remembered about it no longer holds.
    void Forget();
    MatchResult Match(const MatchSite& site);
    const PatternProgram& Program() const { return *program_; }

    // Where something was last found from some position on: valid for every position from
    // `from` up to `at`.
    struct Memo {
        size_t from = SIZE_MAX;
        size_t at = 0;
    };
    // The first position at or after from whose byte is in element k's bytes (dataSize when
    // none).
    size_t NextIn(size_t k, size_t from);
    // The first position at or after from whose byte is not in element k's bytes.
    size_t RunEnd(size_t k, size_t from);
    // The first position t at or after from at which a repeat of element k that needs at least
    // min bytes succeeds, trying as a failed repeat moves on (past the byte that ended the run).
    size_t RepeatStart(size_t k, size_t from, long min);

    bool StopRequested() const { return stop_ && stop_->load(std::memory_order_relaxed); }
    // A look through the data was given up for Stop during this attempt; what it answered
    // does not hold.
    bool Cut() const { return cut_; }

private:
    void Prepare(const MatchSite& site);
    const unsigned char* Find(const ByteSetFinder& finder, const unsigned char* begin,
                              const unsigned char* end);
    size_t Remembered(Memo& memo, const ByteSetFinder& finder, size_t from);

    const PatternProgram* program_;
    const std::atomic<bool>* stop_ = nullptr;
    bool cut_ = false;
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    std::vector<Memo> nextIn_, runEnd_, repeatStart_;
    std::vector<long> repeatMin_;
};

} // namespace qob
