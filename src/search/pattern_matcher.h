// The per-position comparisons of the content search: plain text, hexadecimal bytes and the
// program's own pattern dialect (jokers, classes, range lists, repeats, escapes, anchors),
// each deciding whether a string matches at one start position of a file's data.
#pragma once

#include <cstddef>
#include <string_view>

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
// The pattern dialect at pos.
MatchResult MatchPattern(const MatchSite& site, std::string_view pattern, bool caseSensitive,
                         bool anchorStart, bool anchorEnd, const MetaCharSet& meta);

// The comparison a slot asks for (pattern, hex or plain).
MatchResult MatchSlot(const MatchSite& site, const StringSlot& slot, const MetaCharSet& meta);

} // namespace qob
