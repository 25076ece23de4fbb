// Operations on names: delete a file, create and remove a directory, rename, and write a file's
// new contents whole so that a failure leaves the old contents in place.
#pragma once

#include "platform/return_codes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qob::platform {

// Deletes a file (a symbolic link itself, never what it points to). ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED for a directory or a host denial.
ReturnCode DeleteFile(std::string_view dosPath);

// Removes an empty directory. ERROR_PATH_NOT_FOUND when it does not exist or is not a directory
// (a link to a directory included), ERROR_CURRENT_DIRECTORY when it is the current directory
// of a drive, ERROR_ACCESS_DENIED when it is not empty, is a drive's root or the host refuses.
ReturnCode DeleteDir(std::string_view dosPath);

// Creates a directory (mode 0777 less the umask). ERROR_ACCESS_DENIED when the name exists,
// ERROR_PATH_NOT_FOUND when the parent does not.
ReturnCode CreateDir(std::string_view dosPath);

// Renames a file or directory (DosMove). ERROR_NOT_SAME_DEVICE across file systems,
// ERROR_ACCESS_DENIED when the target exists.
ReturnCode MoveFile(std::string_view fromDosPath, std::string_view toDosPath);

// Replaces the contents of an existing file by data: written to a new file in the same
// directory with the old one's permissions, flushed, then renamed over it. The old file is
// untouched when any step fails. ERROR_ACCESS_DENIED for a read-only file, a special file or a
// directory, ERROR_OPEN_FAILED when it does not exist, write errors as File::Write gives them.
ReturnCode ReplaceFileContents(std::string_view dosPath, const void* data, std::size_t size);

// The same for a host path (no case-insensitive resolution).
ReturnCode ReplaceHostFileContents(const std::string& hostPath, const void* data, std::size_t size);

} // namespace qob::platform
