// The directory size report: walks a directory tree and writes, for every directory, the
// number and sizes of its own files and the number of its subdirectories, each directory's
// block after those of its subdirectories, then the totals of the tree; or, in the empty mode,
// only the directories without subdirectories that hold no files or only files of size 0.
// Symbolic links count as files of their own size and are never followed; directories whose
// names begin with "." and directories on another file system or mount are neither entered
// nor counted.
#pragma once

#include "tools/dir_tool_services.h"

#include <cstdint>
#include <string>

namespace qob {

struct DirReportTotals {
    std::uint64_t bytes = 0;
    std::uint64_t allocated = 0;
    std::uint64_t files = 0;
    std::uint64_t emptyDirectories = 0;
    std::uint64_t directoriesEntered = 0; // subdirectories at every level below the path
};

// The report's walk of path (a DOS path as typed) with its report lines and totals; the
// drive's root becomes the current directory first. Stops at the report's stop flag.
DirReportTotals WalkDirReport(DirToolServices& s, const std::string& path, bool emptyOnly);

// The report thread's whole run: the main window prepared, the report opened, the walk, the
// run-time end, the main window and the report dialog's buttons given back.
void RunDirReport(DirToolServices& s, const std::string& path, bool emptyOnly);

} // namespace qob
