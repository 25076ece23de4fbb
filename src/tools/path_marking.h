// The path test of the duplicate search: whether a listed file lies in one of the directories
// of the chosen path settings (PATH, LIBPATH and the like; LIBPATH from CONFIG.SYS).
#pragma once

#include <string_view>

#include "search/search_services.h"
#include "shell/client_data_records.h"

namespace qob {

// The directory of a file's full path: up to, not including, its last backslash.
std::string_view DirectoryOfPath(std::string_view path);

// True when the directory of path equals, upper-cased, one element of the value of a chosen
// setting (exactly: a trailing backslash makes a difference). A chosen name missing from the
// environment answers not in, without a message; with no chosen names every file is not in.
bool InChosenPath(SearchServices& s, const DuplicateSearchState& state, std::string_view path);

} // namespace qob
