// File attributes and the status of one file or directory as the program sees it: the
// attribute bits, the sizes and the three packed date/time pairs of a directory entry.
// How host files read:
//   FILE_READONLY  the owner write bit is clear
//   FILE_HIDDEN    the name begins with "." ("." and ".." themselves are not hidden)
//   FILE_SYSTEM    neither a regular file nor a directory (FIFO, socket, device)
//   FILE_DIRECTORY a directory
//   FILE_ARCHIVED  a regular file
// Symbolic links read as what they point to; a link that leads nowhere (dangling, or a loop)
// reads as a plain file with the link's own data and linkBroken set.
#pragma once

#include "platform/file_time.h"
#include "platform/return_codes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qob::platform {

inline constexpr std::uint32_t FILE_NORMAL = 0x00;
inline constexpr std::uint32_t FILE_READONLY = 0x01;
inline constexpr std::uint32_t FILE_HIDDEN = 0x02;
inline constexpr std::uint32_t FILE_SYSTEM = 0x04;
inline constexpr std::uint32_t FILE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ARCHIVED = 0x20;

// "Must have" bits of a directory search's attribute mask (the attribute shifted left by 8).
inline constexpr std::uint32_t MUST_HAVE_READONLY = FILE_READONLY << 8;
inline constexpr std::uint32_t MUST_HAVE_HIDDEN = FILE_HIDDEN << 8;
inline constexpr std::uint32_t MUST_HAVE_SYSTEM = FILE_SYSTEM << 8;
inline constexpr std::uint32_t MUST_HAVE_DIRECTORY = FILE_DIRECTORY << 8;
inline constexpr std::uint32_t MUST_HAVE_ARCHIVED = FILE_ARCHIVED << 8;

struct FileStatus : FileDates {
    std::uint64_t cbFile = 0;      // size in bytes (0 for a directory)
    std::uint64_t cbFileAlloc = 0; // allocated on disk: blocks x 512 (0 for a directory)
    std::uint32_t attrFile = 0;    // FILE_* bits

    // Host facts the walker needs to stay on one file system and out of links.
    bool isLink = false;     // the name is a symbolic link
    bool linkBroken = false; // ... that leads nowhere (dangling or a loop)
    dev_t device = 0;        // st_dev of what the name leads to
    ino_t inode = 0;
};

// The status of one path (DosQueryPathInfo's standard level). A missing last component gives
// ERROR_FILE_NOT_FOUND, a missing directory on the way ERROR_PATH_NOT_FOUND.
ReturnCode QueryPathInfo(std::string_view dosPath, FileStatus& status);
ReturnCode QueryHostPathInfo(const std::string& hostPath, FileStatus& status);

// Sets the attributes of a file or directory (DosSetPathInfo's standard level): FILE_READONLY
// clears the owner, group and other write bits, its absence gives the owner the write bit
// back. The host has no hidden, system or archive bits: those are accepted and ignored
// (a file stays hidden exactly when its name begins with "."). Dates are not touched.
ReturnCode SetPathAttributes(std::string_view dosPath, std::uint32_t attributes);

} // namespace qob::platform
