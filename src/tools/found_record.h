// A kept entry of the found-file list as the record of a listed file, for the lines and the
// sinks that follow the result list (the desktop folder, the container view).
#pragma once

#include "search/found_file_list.h"
#include "search/search_services.h"

namespace qob {

// The record of a kept file: its name, sizes (also as grouped text) and dates.
FoundFile FoundRecordOf(const FoundNode& node);

// Lists one kept file: its name as a result line, and the sinks that follow the list are told.
// False when the list refused the line.
bool ListKeptFile(SearchServices& s, const FoundNode& node);

} // namespace qob
