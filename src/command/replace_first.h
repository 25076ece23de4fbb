// The first-occurrence replacement used by the transformation templates and the editor
// invocation.
#pragma once

#include <string>
#include <string_view>

namespace qob {

// Replaces the first occurrence of token in text by value (exact, case-sensitive match); the
// text before the occurrence and after the token stays. Returns false, leaving text as it is,
// when the token does not occur. The result is not limited in length.
bool ReplaceFirst(std::string& text, std::string_view token, std::string_view value);

} // namespace qob
