// DOS wildcard comparison.
#include "system/wildcard_match.h"

#include "platform/directory_search.h"

namespace qob {

// Refuses an empty pattern before platform::DosGlobMatch sees it, so it does not match even an
// empty name.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return false;
    return platform::DosGlobMatch(pattern, name, false);
}

} // namespace qob
