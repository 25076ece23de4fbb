// Operations on names: delete a file, create and remove a directory, rename. (A file's new
// contents are written whole by whole_file_write.h.)
#pragma once

#include "platform/return_codes.h"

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

} // namespace qob::platform
