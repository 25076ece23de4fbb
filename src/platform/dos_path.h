// DOS paths ("X:\dir\name") and host paths, in both directions.
// A DOS path may be fully qualified, drive-relative ("X:name"), root-relative ("\dir") or
// relative ("dir\name"); the last three are completed from the process's current drive and
// directories (current_directory.h). "/" is accepted as a separator too; "." and ".." are
// folded lexically and never climb above the drive's root.
// Paths built from directory entries keep the file system's spelling; a path typed by the user
// or upper-cased by the program is resolved component by component: the exact spelling first,
// else the single case-insensitive match (two or more matches count as none). A spelling that
// differs from the file system's costs a directory scan per such component, so code that already
// holds an entry's host path (the walker, content search) should keep using it.
#pragma once

#include "platform/return_codes.h"

#include <optional>
#include <string>
#include <string_view>

namespace qob::platform {

// A host file name that cannot be part of a DOS path (it holds a backslash). Callers skip
// such entries.
bool IsDosRepresentable(std::string_view hostName);

// ASCII-only case-insensitive equality, the comparison the program's paths use.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Completes and normalises a DOS path: "X:\dir\name" with an upper-case drive letter,
// backslashes only, no "." or ".." components and no trailing backslash except for a root
// ("X:\"). The spelling of the components is kept. Fails with ERROR_INVALID_DRIVE when the path
// names no drive and there is no current drive, ERROR_PATH_NOT_FOUND for an empty or UNC path.
ReturnCode MakeFullDosPath(std::string_view dosPath, std::string& fullPath);

// The host path of a DOS path, spelled exactly as given (no file system look-up).
// nullopt when the drive is not mapped or the path is not valid.
std::optional<std::string> DosToHostPath(std::string_view dosPath);

// The DOS form of an absolute host path: the drive whose root is its longest leading part,
// then the rest with backslashes. nullopt when no drive holds it or a component cannot be
// written as DOS (it holds a backslash).
std::optional<std::string> HostToDosPath(std::string_view hostPath);

struct ResolvedPath {
    // NO_ERROR when every directory on the way was found (the last component may still be
    // missing, see exists); ERROR_PATH_NOT_FOUND when a directory is missing or ambiguous;
    // ERROR_INVALID_DRIVE when the drive is not mapped; ERROR_ACCESS_DENIED when a directory
    // on the way cannot be searched.
    ReturnCode rc = ERROR_PATH_NOT_FOUND;
    std::string hostPath; // the resolved host path; its last component as typed when missing
    std::string dosPath;  // the same as a fully qualified DOS path ("X:\dir\name")
    bool exists = false;  // the last component exists (after case-insensitive resolution)
};

// Resolves a DOS path against the file system (see the top of this file).
ResolvedPath ResolveDosPath(std::string_view dosPath);

// The fully qualified DOS name of a path, in the file system's spelling for the parts that
// exist (DosQueryPathInfo's full-name query).
ReturnCode QueryFullName(std::string_view dosPath, std::string& fullName);

} // namespace qob::platform
