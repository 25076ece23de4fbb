// The DOS wildcard comparison: "*" matches any run of characters (the empty run too), "?"
// exactly one character, every other character itself. Case-sensitive: callers upper-case
// both texts where case must not matter. The dot has no special meaning, so "*.*" needs a dot.
#pragma once

#include <string_view>

namespace qob {

// An empty pattern matches nothing.
bool WildcardMatch(std::string_view pattern, std::string_view name);

} // namespace qob
