// What the directory report and the directory deleter do alike: the main window prepared at the
// start of a run and given back at its end, the names they form for a directory's entries, and
// the path typed resolved to the directory it names.
#pragma once

#include "tools/dir_tool_services.h"

#include <string>
#include <string_view>

namespace qob {

// A directory's entry: one backslash between them, also after a drive's root.
std::string ChildPath(std::string_view directory, std::string_view name);
// The search pattern shown for a directory: its path, a backslash and "*.*".
std::string FindPattern(std::string_view directory);
// The root of the path's drive: its first two characters and a backslash.
std::string DriveRootOf(std::string_view dosPath);

// The directory a tool works on: the path as typed (never upper-cased first, which could
// name a sibling that differs in case) resolved to the file system's spelling.
struct ToolPath {
    bool found = false;   // the directory exists
    std::string dosPath;  // fully qualified ("X:\dir"), or the text as typed when not found
    std::string hostPath; // its host path when found
};
ToolPath ResolveToolPath(std::string_view typed);

// The start of a run: the status reset, the two counter labels, the search controls and line
// actions off, the clipboard dialog's Use buttons off, the directory listing flag, the report's
// title lines.
void BeginToolRun(DirToolServices& s, std::string_view firstLabel, std::string_view secondLabel);
// The end of a run: the report's run-time end, Running cleared, the search controls and menus
// back, string slot 0 refreshed, the focus to the results, the batch maker and list printing
// left off, the result kind, the clipboard dialog's Use buttons on.
void EndToolRun(DirToolServices& s, std::string_view resultKind);

} // namespace qob
