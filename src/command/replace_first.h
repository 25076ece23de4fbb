// Replacing the first occurrence of a token in a text: the template and editor-invocation
// primitive.
#pragma once

#include <string>
#include <string_view>

namespace qob {

// Replaces the first occurrence of token in text by value; the text before it and after the
// token stay. The comparison is exact (case-sensitive). False, and text unchanged, when the
// token does not occur (an empty token occurs nowhere).
bool ReplaceFirst(std::string& text, std::string_view token, std::string_view value);

} // namespace qob
