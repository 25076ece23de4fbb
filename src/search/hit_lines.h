// The texts of a hit's lines in a string's list, put together without printf (a search that
// lists every occurrence writes two of them per hit): the hit description "Line: ..." and a
// displayed line with its marker and columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qob {

// "%s %4.0lu  at Offset (DEC/HEX): %8.0lu / %s" with "Line:", the line number, the offset and
// the offset as "%6.0lx" upper-cased (a value of 0 prints as blanks).
void FormatHitDescription(std::string& out, unsigned long line, unsigned long offset);

// "%s%3s%3s %s%s": the marker, the start and end column as decimal numbers, "Truncated! "
// when truncated, and the text.
void FormatDisplayLine(std::string& out, std::string_view marker, int64_t startColumn,
                       int64_t endColumn, bool truncated, std::string_view text);

} // namespace qob
