// The process's current drive and the current directory of each drive.
#include "platform/current_directory.h"

#include "platform/current_directory_internal.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/drive_table_internal.h"

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qob::platform {
namespace {

// Keeps the current drive and the per-drive directories in one mutex-guarded state that fills
// itself on first use from the host's working directory. Setters check the drive or resolve the
// path before taking the lock; readers go through DirectoryOf, which sends a drive back to its
// root once its mapping generation has moved on. The change counter tells IsCurrentDirectoryFile
// whether the device and inode pairs it remembers still hold. The mutex is not recursive, so path
// functions that ask for the current drive or directory must not be called while it is held.
struct CurrentState {
    std::mutex mutex;
    bool initialised = false;
    char drive = 0;                          // 'A'..'Z', 0 = none
    std::array<std::string, 26> directories; // drive-relative, "" = root
    std::array<std::uint64_t, 26> generations{};
    std::uint64_t changes = 0; // rises with every change of a current directory

    // The identities of the current directories as last looked up, and what they were
    // looked up for.
    bool idsKnown = false;
    std::uint64_t idsChanges = 0;
    std::uint32_t idsDriveMap = 0;
    std::array<std::uint64_t, 26> idsGenerations{};
    std::vector<std::pair<dev_t, ino_t>> ids;
};

CurrentState& TheState() {
    static CurrentState state;
    return state;
}

char FirstDrive() {
    const std::uint32_t map = LogicalDriveMap();
    // Bit 2 is C:, which wins over lower letters; a map of 0x9 (A: and D:) has no C: and gives
    // 'A', an empty map gives 0.
    if (map & (1u << 2)) return 'C';
    for (int i = 0; i < 26; ++i)
        if (map & (1u << i)) return static_cast<char>('A' + i);
    return 0;
}

// Called with the state locked.
void Initialise(CurrentState& state) {
    if (state.initialised) return;
    state.initialised = true;
    for (int i = 0; i < 26; ++i)
        state.generations[i] = DriveGeneration(i);
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) {
        // This runs with the lock held, which works because HostToDosPath consults only the drive
        // table; a call that needed CurrentDriveLetter would lock the same mutex again.
        if (const std::optional<std::string> dos = HostToDosPath(cwd)) {
            state.drive = (*dos)[0];
            // Cuts off the drive, colon and backslash: "C:\OS2\DLL" is stored as "OS2\DLL", and
            // "C:\" as the empty string.
            state.directories[state.drive - 'A'] = dos->substr(3);
            return;
        }
    }
    state.drive = FirstDrive();
}

// The directory of a drive, back at the root when the drive was mapped anew. State locked.
std::string& DirectoryOf(CurrentState& state, char drive) {
    const int index = drive - 'A';
    const std::uint64_t generation = DriveGeneration(index);
    if (state.generations[index] != generation) {
        state.generations[index] = generation;
        state.directories[index].clear();
        // Being sent back to the root is a change of directory too, so the remembered identities
        // must go stale with it.
        ++state.changes;
    }
    return state.directories[index];
}

bool ValidDriveNumber(std::uint32_t number) {
    return number >= 1 && number <= 26;
}

} // namespace

char CurrentDriveLetter() {
    CurrentState& state = TheState();
    std::lock_guard lock(state.mutex);
    Initialise(state);
    return state.drive;
}

std::string CurrentDirOf(char driveLetter) {
    if (driveLetter < 'A' || driveLetter > 'Z') return {};
    CurrentState& state = TheState();
    std::lock_guard lock(state.mutex);
    Initialise(state);
    return DirectoryOf(state, driveLetter);
}

ReturnCode SetDefaultDisk(std::uint32_t driveNumber) {
    // The range check comes first because the letter is computed from the number: 3 gives 'C',
    // while 0 or 27 would give a character that is no drive letter.
    if (!ValidDriveNumber(driveNumber)) return ERROR_INVALID_DRIVE;
    const char letter = static_cast<char>('A' + driveNumber - 1);
    if (!DriveExists(letter)) return ERROR_INVALID_DRIVE;
    CurrentState& state = TheState();
    std::lock_guard lock(state.mutex);
    Initialise(state);
    state.drive = letter;
    return NO_ERROR;
}

ReturnCode SetCurrentDir(std::string_view dosDirectory) {
    // Resolved before the lock is taken, since a path without a drive makes ResolveDosPath call
    // CurrentDriveLetter, which locks the same mutex.
    const ResolvedPath resolved = ResolveDosPath(dosDirectory);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    struct stat st {};
    // stat follows links where ResolveDosPath uses lstat, so a link to a directory is accepted and
    // a link that leads nowhere is refused.
    if (!resolved.exists || stat(resolved.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    CurrentState& state = TheState();
    std::lock_guard lock(state.mutex);
    Initialise(state);
    // DirectoryOf brings the drive's generation up to date before the assignment; otherwise the
    // next read could take the drive for newly mapped and clear the directory just set.
    DirectoryOf(state, resolved.dosPath[0]) = resolved.dosPath.substr(3);
    ++state.changes;
    return NO_ERROR;
}

ReturnCode QueryCurrentDisk(std::uint32_t& driveNumber, std::uint32_t& logicalDriveMap) {
    logicalDriveMap = LogicalDriveMap();
    const char drive = CurrentDriveLetter();
    // Turns 'C' into 3; without a current drive the number is 0 and the call fails, though the map
    // has been filled in.
    driveNumber = drive ? static_cast<std::uint32_t>(drive - 'A' + 1) : 0;
    return drive ? NO_ERROR : ERROR_INVALID_DRIVE;
}

ReturnCode QueryCurrentDir(std::uint32_t driveNumber, std::string& directory) {
    char drive = 0;
    if (driveNumber == 0) {
        drive = CurrentDriveLetter();
    } else if (ValidDriveNumber(driveNumber)) {
        drive = static_cast<char>('A' + driveNumber - 1);
    }
    // Catches numbers above 26, a missing current drive and an unmapped letter alike, leaving
    // directory untouched.
    if (drive == 0 || !DriveExists(drive)) return ERROR_INVALID_DRIVE;
    directory = CurrentDirOf(drive);
    return NO_ERROR;
}

ReturnCode QueryCurrentDirPath(std::uint32_t driveNumber, std::string& dosPath) {
    std::string directory;
    if (const ReturnCode rc = QueryCurrentDir(driveNumber, directory); rc != NO_ERROR) return rc;
    const char drive =
        driveNumber ? static_cast<char>('A' + driveNumber - 1) : CurrentDriveLetter();
    dosPath = std::string{drive, ':', '\\'} + directory;
    return NO_ERROR;
}

bool IsCurrentDirectory(std::string_view hostDirectory) {
    const std::uint32_t map = LogicalDriveMap();
    for (int i = 0; i < 26; ++i) {
        if (!(map & (1u << i))) continue;
        const char drive = static_cast<char>('A' + i);
        // The comparison is by text, so hostDirectory must be spelt as DosToHostPath builds it:
        // root "/home/user" and directory "docs" match "/home/user/docs" but not the same path
        // with a trailing slash.
        const std::optional<std::string> host =
            DosToHostPath(std::string{drive, ':', '\\'} + CurrentDirOf(drive));
        if (host && *host == hostDirectory) return true;
    }
    return false;
}

bool IsCurrentDirectoryFile(dev_t device, ino_t inode) {
    const auto contains = [device, inode](const std::vector<std::pair<dev_t, ino_t>>& ids) {
        return std::find(ids.begin(), ids.end(), std::make_pair(device, inode)) != ids.end();
    };
    CurrentState& state = TheState();
    const std::uint32_t map = LogicalDriveMap();
    std::array<std::uint64_t, 26> generations{};
    // Taken before the look-ups, so a drive mapped anew while they run leaves an older generation
    // in the cache, and the next call looks again.
    for (int i = 0; i < 26; ++i)
        generations[i] = DriveGeneration(i);
    std::array<std::string, 26> directories;
    std::uint64_t changes = 0;
    {
        std::lock_guard lock(state.mutex);
        Initialise(state);
        // The remembered identities count only if the directories, the drive map and the
        // generations are all as they were; then no file system call is needed.
        if (state.idsKnown && state.idsChanges == state.changes && state.idsDriveMap == map &&
            state.idsGenerations == generations)
            return contains(state.ids);
        for (int i = 0; i < 26; ++i)
            if (map & (1u << i)) directories[i] = DirectoryOf(state, static_cast<char>('A' + i));
        // Read after the loop, because DirectoryOf may itself raise the counter when it resets a
        // drive.
        changes = state.changes;
    }
    // The look-ups touch the file system: not under the lock.
    std::vector<std::pair<dev_t, ino_t>> ids;
    for (int i = 0; i < 26; ++i) {
        if (!(map & (1u << i))) continue;
        const std::optional<std::string> host =
            DosToHostPath(std::string{static_cast<char>('A' + i), ':', '\\'} + directories[i]);
        struct stat st {};
        // A drive whose directory cannot be looked up adds no pair and so never matches.
        if (host && stat(host->c_str(), &st) == 0) ids.emplace_back(st.st_dev, st.st_ino);
    }
    const bool found = contains(ids);
    std::lock_guard lock(state.mutex);
    // If another thread changed a directory meanwhile, say from change 7 to 8, this result still
    // answers the call but is not remembered.
    if (state.changes == changes) {
        state.idsKnown = true;
        state.idsChanges = changes;
        state.idsDriveMap = map;
        state.idsGenerations = generations;
        state.ids = std::move(ids);
    }
    return found;
}

void ResetCurrentDirectories(std::uint32_t driveNumber) {
    CurrentState& state = TheState();
    std::lock_guard lock(state.mutex);
    // Marks the state as filled, so that a later Initialise does not replace it with the host's
    // working directory.
    state.initialised = true;
    for (int i = 0; i < 26; ++i) {
        state.directories[i].clear();
        state.generations[i] = DriveGeneration(i);
    }
    // A number outside 1 to 26 leaves no current drive.
    state.drive = ValidDriveNumber(driveNumber) ? static_cast<char>('A' + driveNumber - 1) : 0;
    ++state.changes;
}

CurrentDirectories QueryCurrentDirectories() {
    CurrentState& state = TheState();
    std::lock_guard lock(state.mutex);
    Initialise(state);
    CurrentDirectories current;
    current.drive = state.drive;
    for (int i = 0; i < 26; ++i)
        current.directories[i] = DirectoryOf(state, static_cast<char>('A' + i));
    return current;
}

CurrentDirectories ReplaceCurrentDirectories(CurrentDirectories replacement) {
    // Fetched before the lock below, since QueryCurrentDirectories takes the same mutex.
    CurrentDirectories previous = QueryCurrentDirectories();
    CurrentState& state = TheState();
    std::lock_guard lock(state.mutex);
    state.initialised = true;
    state.drive = replacement.drive;
    for (int i = 0; i < 26; ++i) {
        state.directories[i] = std::move(replacement.directories[i]);
        // Ties each directory to the drive table as it is now; with an old generation DirectoryOf
        // would clear it on the next read.
        state.generations[i] = DriveGeneration(i);
    }
    ++state.changes;
    return previous;
}

} // namespace qob::platform
