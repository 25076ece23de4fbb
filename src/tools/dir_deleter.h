// The directory deleter: removes a directory with everything below it (files of every
// attribute, subdirectories, the directory itself), after a confirmation, and reports every
// removed file and directory and every failure in the result list, then four totals.
//
// It never deletes more than the tree asked about: a drive's root, a directory that holds one
// and a path that is a symbolic link are refused before anything is asked; the tree is opened
// once, each directory below it relative to its parent and never through a link; a link is
// removed as a link (listed as a file); a directory on another mount is neither entered nor
// removed. Directories whose names begin with "." are skipped, so their parents stay.
#pragma once

#include "tools/dir_tool_services.h"

#include <cstdint>
#include <string>

namespace qob {

struct DirDeleterTotals {
    std::uint64_t removedDirectories = 0;
    std::uint64_t directoriesNotRemoved = 0;
    std::uint64_t deletedFiles = 0;
    std::uint64_t filesNotDeleted = 0;
};

// The deletion of path (a DOS path as typed): the refusals, the question, the report lines,
// the removal and the totals. Stops at the deleter's stop flag.
DirDeleterTotals DeleteDirectoryTree(DirToolServices& s, const std::string& path);

// The deleter thread's whole run: the main window prepared, the report opened, the deletion,
// the run-time end, the main window and the deleter dialog's buttons given back.
void RunDirDeleter(DirToolServices& s, const std::string& path);

} // namespace qob
