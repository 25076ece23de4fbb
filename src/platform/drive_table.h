// The drive table: which host directory each drive letter A: to Z: stands for.
// By default C: is the host root "/" and every other mounted local file system gets the next
// letter from D: on. Callers (the profile's drive override, tests, the engine driver) may map
// letters to host directories of their own or replace the whole table. Safe to read from any
// thread; changes are expected while no walk runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace qob::platform {

// One line of /proc/self/mountinfo, as much of it as the drive table needs.
struct MountEntry {
    std::string mountPoint;     // host directory, octal escapes decoded
    std::string fileSystemType; // "ext4", "proc", "fuse.sshfs", ...
    std::string majorMinor;     // "8:1"
};

// Parses the text of /proc/self/mountinfo; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// True for file system types that never get a letter: proc, sysfs, tmpfs, devtmpfs, cgroup,
// overlay and the other pseudo, virtual and network file systems.
bool IsPseudoFileSystem(std::string_view fileSystemType);

// The default letters for a list of mounts: C: is "/", then D: on for each mount that is a local
// file system, an existing directory and on a device that has no letter yet, in list order.
// Index 0 is A:; empty strings are unmapped letters.
std::vector<std::string> DefaultDriveRoots(const std::vector<MountEntry>& mounts);

// Replaces the table by the default one built from /proc/self/mountinfo. The table is built
// this way on first use unless a mapping was made before.
void UseDefaultDrives();

// Unmaps every letter (tests then map the ones they need).
void ClearDrives();

// Maps letter (a-z or A-Z) to an existing host directory (stored as its real path). Returns false
// for a bad letter or a path that is not an existing directory. Any current directory kept for
// the letter goes back to its root.
bool MapDrive(char letter, const std::string& hostDirectory);

// Removes one letter from the table.
void UnmapDrive(char letter);

// The whole table at once: 26 host directories, index 0 = A:, empty for an unmapped letter.
std::vector<std::string> CurrentDriveRoots();

// Replaces the whole table by roots (a root that is no longer a directory leaves its letter
// unmapped; a letter whose root stays the same keeps its current directory) and returns the
// table it replaces: `const auto guard = InstallSeam(ReplaceDrives, roots);`.
std::vector<std::string> ReplaceDrives(std::vector<std::string> roots);

// Bit 0 = A: ... bit 25 = Z:, one bit per mapped letter (the logical drive map).
std::uint32_t LogicalDriveMap();

// True when the letter (either case) is mapped.
bool DriveExists(char letter);

// The host directory of a mapped letter, without a trailing "/" unless it is "/" itself.
std::optional<std::string> DriveRoot(char letter);

// The device id (st_dev) of the drive's root directory; a walk of the drive stays on it.
std::optional<dev_t> DriveDevice(char letter);

// The letter whose root is the longest leading part of an absolute host path, if any.
std::optional<char> DriveOfHostPath(std::string_view hostPath);

} // namespace qob::platform
