// First-occurrence replacement.
#include "command/replace_first.h"

namespace qob {

// Searches once from the start and replaces in place, so a token contained in value is not
// expanded again.
bool ReplaceFirst(std::string& text, std::string_view token, std::string_view value) {
    if (token.empty()) return false;
    const std::size_t at = text.find(token);
    if (at == std::string::npos) return false;
    text.replace(at, token.size(), value);
    return true;
}

} // namespace qob
