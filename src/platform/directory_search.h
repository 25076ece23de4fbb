// The directory search (the find-first / find-next / find-close calls): one handle per search
// over one directory, a DOS wildcard pattern for the names, entries in the order the file
// system returns them, delivered in batches.
//
// Pattern: "X:\dir\*.*" (any DOS path form; the directory part is resolved like any typed
// path). In the name pattern "*" matches any run of characters and "?" any one character,
// case-insensitively; "*.*" matches every name, with or without a dot, and a trailing ".*"
// or "." also matches names that have no dot.
//
// Attributes (the call's mask): the low byte says which of FILE_HIDDEN, FILE_SYSTEM and
// FILE_DIRECTORY an entry may have (read-only and archived entries always may); the high byte
// (MUST_HAVE_*) says which bits it must have. 0x37 lists files and directories of every kind;
// 0x1010 lists directories only.
//
// "." and ".." are listed first-class, as the file system returns them, in every directory but
// a drive's root (so an empty directory still answers with two entries).
//
// Symbolic links are listed as what they point to, with isLink set; a link that leads nowhere is
// listed as a plain file (linkBroken). Callers never descend into an entry with isLink set, nor
// into one whose device differs from the drive's (DriveDevice), so a walk stays on one file
// system. Names with a backslash are listed; IsDosRepresentable tells callers to skip them.
#pragma once

#include "platform/file.h"
#include "platform/file_status.h"
#include "platform/owned_fd.h"
#include "platform/return_codes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qob::platform {

struct FindEntry : FileStatus {
    std::string achName; // the name as the file system spells it
    // Set when the search was told to leave out the status of regular files and this is one:
    // only the attribute bits are filled (FILE_ARCHIVED, FILE_HIDDEN by the name; read-only
    // is not known), sizes and dates are 0.
    bool statusLeftOut = false;
    // Set when the search was told to open regular files and this one was opened: its status
    // is the open file's.
    KeptFile opened;
};

// A directory kept open after its search, so that its files can be opened by name relative to
// it (no walk along the whole path). Closed when the last owner lets go.
class DirectoryHandle {
public:
    explicit DirectoryHandle(int fd) : fd_(fd) {}
    int NativeHandle() const { return fd_.Get(); }

private:
    OwnedFd fd_;
};

// True when name matches the DOS wildcard pattern (rules above).
bool MatchFindPattern(std::string_view pattern, std::string_view name);

// The bare DOS wildcard rule: "*" any run of characters, "?" one character, every other
// character itself (ASCII case folded when foldCase is set).
bool DosGlobMatch(std::string_view pattern, std::string_view name, bool foldCase);

class DirectorySearch {
public:
    DirectorySearch();
    ~DirectorySearch();
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;
    DirectorySearch(DirectorySearch&&) noexcept;
    DirectorySearch& operator=(DirectorySearch&&) noexcept;

    // Starts a search and returns its first batch of at most maxCount entries (replacing the
    // contents of entries). NO_ERROR with at least one entry; ERROR_NO_MORE_FILES when nothing
    // matches; ERROR_PATH_NOT_FOUND when the directory does not exist; ERROR_ACCESS_DENIED when
    // it cannot be read; ERROR_INVALID_DRIVE for an unmapped drive; ERROR_INVALID_PARAMETER for
    // maxCount 0. A search still open is closed first.
    ReturnCode First(std::string_view dosPattern, std::uint32_t attributes,
                     std::vector<FindEntry>& entries, std::size_t maxCount);

    // The same with the directory given as a host path and the name pattern apart.
    ReturnCode FirstInHostDirectory(const std::string& hostDirectory, std::string_view namePattern,
                                    std::uint32_t attributes, std::vector<FindEntry>& entries,
                                    std::size_t maxCount);

    // The next batch: NO_ERROR with at least one entry, ERROR_NO_MORE_FILES at the end,
    // ERROR_INVALID_HANDLE when no search is open.
    ReturnCode Next(std::vector<FindEntry>& entries, std::size_t maxCount);

    // Ends the search; further calls of Next fail. Closing twice is harmless.
    ReturnCode Close();

    bool IsOpen() const;

    // From the next First on: an entry that the directory itself says is a regular file is
    // listed without asking for its status (which costs a call per entry), unless the
    // attribute mask requires bits of it. Directories, links and entries of unknown kind
    // always get their full status.
    void LeaveOutFileStatus(bool leaveOut);

    // From the next First on: an entry that the directory says is a regular file is opened for
    // reading and kept open in its FindEntry, its status taken from the open file, while the
    // share of kept files allows (KeptFile). An entry that cannot be opened so (no permission,
    // no place left, changed into something else) is listed as without this.
    void OpenRegularFiles(bool open);

    // The directory being read, kept open for its owners beyond this search; null when no search
    // is open or no handle is left.
    std::shared_ptr<const DirectoryHandle> KeepDirectory() const;

    // The host directory being read (empty when closed).
    const std::string& HostDirectory() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    bool leaveOutFileStatus_ = false;
    bool openRegularFiles_ = false;
};

} // namespace qob::platform
