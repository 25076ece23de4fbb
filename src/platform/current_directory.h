// The current drive and the current directory of each drive, kept as a value of this process
// (the host's working directory is never changed). On first use they start from the host's
// working directory when a drive holds it, else C:\.
#pragma once

#include "platform/return_codes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qob::platform {

// Makes drive number (1 = A:, 3 = C:) the current drive. ERROR_INVALID_DRIVE when it is not
// mapped.
ReturnCode SetDefaultDisk(std::uint32_t driveNumber);

// Changes the current directory of the drive the path names (the current drive when it names
// none); the current drive itself does not change. The directory must exist and be a
// directory (ERROR_PATH_NOT_FOUND otherwise, ERROR_INVALID_DRIVE for an unmapped drive). The
// file system's spelling is kept.
ReturnCode SetCurrentDir(std::string_view dosDirectory);

// The current drive number (1 = A:) and the logical drive map (bit 0 = A:).
ReturnCode QueryCurrentDisk(std::uint32_t& driveNumber, std::uint32_t& logicalDriveMap);

// The current directory of a drive (0 = the current drive), without drive and leading
// backslash: "" for the root, "OS2\DLL" below it.
ReturnCode QueryCurrentDir(std::uint32_t driveNumber, std::string& directory);

// The current directory of a drive as a fully qualified DOS path ("X:\" or "X:\dir").
ReturnCode QueryCurrentDirPath(std::uint32_t driveNumber, std::string& dosPath);

// True when a host directory is the current directory of some drive (such a directory cannot
// be removed).
bool IsCurrentDirectory(std::string_view hostDirectory);

// The same for a directory known by its device and inode (one opened as a descriptor, whatever
// path led to it). The drives' current directories are looked up again only after one of them
// or the drive table has changed.
bool IsCurrentDirectoryFile(dev_t device, ino_t inode);

// Forgets every current directory and sets the current drive to driveNumber with its root as
// the current directory; for tests and after the drive table has been replaced.
void ResetCurrentDirectories(std::uint32_t driveNumber);

// The current drive and directories as a whole, to be put back later.
struct CurrentDirectories {
    char drive = 0;                          // 'A'..'Z', 0 = none
    std::array<std::string, 26> directories; // drive-relative, "" = root
};
CurrentDirectories QueryCurrentDirectories();
// Puts state in place (for the drive table as it is now) and returns the state it replaces.
CurrentDirectories ReplaceCurrentDirectories(CurrentDirectories state);

} // namespace qob::platform
