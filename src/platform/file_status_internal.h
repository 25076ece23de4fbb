// Inside the platform layer only: reading the status of one name relative to a directory.
#pragma once

#include "platform/file_status.h"

#include <string_view>

namespace qob::platform {

// Fills status for name (relative to directoryFd, or absolute with AT_FDCWD); displayName is the
// last component, which decides FILE_HIDDEN. A name that is not a link costs one status call.
ReturnCode StatusAt(int directoryFd, const char* name, std::string_view displayName,
                    FileStatus& status);

// Fills status for an open file (a regular file, never a link); displayName as above.
ReturnCode StatusOfOpenFile(int fd, std::string_view displayName, FileStatus& status);

} // namespace qob::platform
