// The path test, made as the environment walk's look-up of one directory.
#include "tools/path_marking.h"

#include <algorithm>

#include "search/walker.h"
#include "system/text_utils.h"

namespace qob {

// The result is a view into path and lives no longer than its text. "C:\OS2\A.EXE" gives "C:\OS2";
// a name without a backslash comes back whole.
std::string_view DirectoryOfPath(std::string_view path) {
    const size_t at = path.rfind('\\');
    return at == std::string_view::npos ? path : path.substr(0, at);
}

bool InChosenPath(SearchServices& s, const DuplicateSearchState& state, std::string_view path) {
    // The count is stored apart from the array, so it is held to the array's size before it is
    // used as an index bound.
    const int count =
        std::clamp<int>(state.pathItemCount, 0, static_cast<int>(state.pathItems.size()));
    const std::string directory(DirectoryOfPath(path));
    for (int k = 0; k < count; ++k) {
        const std::string& name = state.pathItems[static_cast<size_t>(k)];
        if (name.empty()) continue;
        // A fresh context for each name keeps one look-up's state out of the next.
        SearchContext look;
        look.TestOnly = 1;
        look.EnvNameOverride = UpperCasedAscii(name);
        look.TestPath = directory;
        WalkEnvironment(s, look);
        if (look.TestFound) return true;
    }
    return false;
}

} // namespace qob
