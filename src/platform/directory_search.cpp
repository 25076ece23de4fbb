// The directory search over readdir and statx.
#include "platform/directory_search.h"

#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/file_status_internal.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace qob::platform {
namespace {

// Runs a wildcard search as a directory stream that stays open between batches. First splits and
// resolves a DOS path and hands over to FirstInHostDirectory, which opens the stream and fills a
// State; Fill then reads on from where the stream stands, for the first batch and for each Next. A
// name is tested against the pattern before its status is fetched, and the attribute mask is
// applied last. The two option setters take effect when a search starts, because their values are
// copied into the State then.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool AttributesPass(std::uint32_t attributes, std::uint32_t mask) {
    constexpr std::uint32_t kExclusive = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
    const std::uint32_t mayHave = mask & 0xFF;
    const std::uint32_t mustHave = (mask >> 8) & 0xFF;
    // An entry with a hidden, system or directory bit that the low byte does not allow is refused.
    // With 0x1010 a hidden directory fails here, while a plain file passes this test and fails the
    // next one for lacking the directory bit.
    if (attributes & kExclusive & ~mayHave) return false;
    return (attributes & mustHave) == mustHave;
}

bool IsDriveRoot(const std::string& hostDirectory) {
    const std::optional<char> drive = DriveOfHostPath(hostDirectory);
    return drive && DriveRoot(*drive) == hostDirectory;
}

} // namespace

// A star first tries the empty run, then one more character; remembering the last star and
// retrying from it gives the recursive rule's answers without its exponential worst case.
bool DosGlobMatch(std::string_view pattern, std::string_view name, bool foldCase) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            if (p + 1 == pattern.size()) return true; // a last star takes the rest of the name
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || pattern[p] == name[n] ||
                    (foldCase && UpperAscii(pattern[p]) == UpperAscii(name[n])))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Lets the last star take one more character and retries behind it. For "*ab" against
            // "aab", 'b' fails on the second 'a'; the star then takes the first 'a', and "ab"
            // matches the rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, which match nothing
    // at all: "a**" matches "a", "a?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool MatchFindPattern(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    if (DosGlobMatch(pattern, name, true)) return true;
    // "NAME.*" and "NAME." also stand for a name without any extension.
    if (name.find('.') != std::string_view::npos) return false;
    // "README.*" is tried as "README" here; a name with a dot has already been refused above, so
    // "README.TXT" can match only through the full pattern.
    if (pattern.ends_with(".*"))
        return DosGlobMatch(pattern.substr(0, pattern.size() - 2), name, true);
    if (pattern.ends_with('.'))
        return DosGlobMatch(pattern.substr(0, pattern.size() - 1), name, true);
    return false;
}

// Opens a regular file of the directory for reading and keeps it in entry with its status.
// O_NOFOLLOW: a name that has become a link meanwhile is listed the ordinary way; O_NONBLOCK:
// one that has become a FIFO does not hang the open.
bool OpenRegular(int directoryFd, const char* name, std::string_view displayName,
                 FindEntry& entry) {
    // A place among the kept files is claimed before the open, and given back if the open fails,
    // so the share is not exceeded.
    if (!KeptFile::Reserve()) return false;
    const int fd =
        openat(directoryFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        KeptFile::Unreserve();
        return false;
    }
    KeptFile kept = KeptFile::Adopt(fd);
    // The file may have been exchanged since readdir saw it, so the status of the open descriptor
    // decides whether it is still a regular file.
    if (StatusOfOpenFile(fd, displayName, entry) != NO_ERROR || !(entry.attrFile & FILE_ARCHIVED) ||
        (entry.attrFile & FILE_SYSTEM)) {
        // Fill goes on to StatusAt with the same entry, which must not carry over anything from
        // this attempt.
        entry = FindEntry{};
        return false; // kept closes it
    }
    entry.opened = std::move(kept);
    return true;
}

struct DirectorySearch::State {
    DIR* dir = nullptr;
    std::string hostDirectory;
    std::string pattern;
    std::uint32_t attributes = 0;
    bool skipDots = false;
    bool finished = false;
    bool leaveOutFileStatus = false;
    bool openRegularFiles = false;

    ~State() {
        if (dir) closedir(dir);
    }

    // Appends up to maxCount matching entries.
    ReturnCode Fill(std::vector<FindEntry>& entries, std::size_t maxCount) {
        entries.clear();
        // The cap keeps a very large maxCount from allocating memory up front; the vector still
        // grows beyond 64 when needed.
        entries.reserve(std::min<std::size_t>(maxCount, 64));
        const int fd = dirfd(dir);
        while (!finished && entries.size() < maxCount) {
            // readdir returns null both at the end and on an error, and only errno tells them
            // apart, so it has to be cleared before each call.
            errno = 0;
            const dirent* entry = readdir(dir);
            if (!entry) {
                // Stays set for the rest of the search: a later Next skips the loop and answers
                // ERROR_NO_MORE_FILES without touching the stream.
                finished = true;
                if (errno != 0 && entries.empty())
                    return ReturnCodeFromErrno(errno, Operation::Find);
                break;
            }
            const std::string_view name = entry->d_name;
            if (skipDots && (name == "." || name == "..")) continue;
            if (!MatchFindPattern(pattern, name)) continue;
            FindEntry found;
            // Only a definite DT_REG takes the short way; where the file system reports no type,
            // the entry goes on to StatusAt.
            if (leaveOutFileStatus && entry->d_type == DT_REG) {
                found.attrFile = FILE_ARCHIVED;
                if (name.starts_with('.')) found.attrFile |= FILE_HIDDEN;
                found.statusLeftOut = true;
            } else if (openRegularFiles && entry->d_type == DT_REG &&
                       OpenRegular(fd, entry->d_name, name, found)) {
                // Listed with the open file's status.
            } else if (StatusAt(fd, entry->d_name, name, found) != NO_ERROR) {
                continue; // a name that vanished since readdir saw it is not listed
            }
            if (!AttributesPass(found.attrFile, attributes)) continue;
            found.achName = name;
            entries.push_back(std::move(found));
        }
        // A short last batch still reports success. With three matches and maxCount 2 the calls
        // give two entries, one entry, then ERROR_NO_MORE_FILES.
        return entries.empty() ? ERROR_NO_MORE_FILES : NO_ERROR;
    }
};

DirectorySearch::DirectorySearch() = default;
// Defined here because the header only declares State, and unique_ptr needs the complete type to
// delete it.
DirectorySearch::~DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch&&) noexcept = default;
DirectorySearch& DirectorySearch::operator=(DirectorySearch&&) noexcept = default;

ReturnCode DirectorySearch::First(std::string_view dosPattern, std::uint32_t attributes,
                                  std::vector<FindEntry>& entries, std::size_t maxCount) {
    Close();
    entries.clear();
    if (maxCount == 0) return ERROR_INVALID_PARAMETER;
    std::size_t split = dosPattern.find_last_of("\\/");
    // A drive without a separator splits behind its colon: "C:*.txt" searches for "*.txt" in the
    // current directory of C:.
    if (split == std::string_view::npos && dosPattern.size() >= 2 && dosPattern[1] == ':')
        split = 1;
    const std::string_view directory =
        split == std::string_view::npos ? std::string_view{} : dosPattern.substr(0, split + 1);
    const std::string_view name =
        split == std::string_view::npos ? dosPattern : dosPattern.substr(split + 1);
    if (name.empty()) return ERROR_PATH_NOT_FOUND;

    // A bare pattern such as "*.*" has no directory part and is searched for in the current
    // directory.
    const ResolvedPath resolved =
        ResolveDosPath(directory.empty() ? std::string_view(".") : directory);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists) return ERROR_PATH_NOT_FOUND;
    return FirstInHostDirectory(resolved.hostPath, name, attributes, entries, maxCount);
}

ReturnCode DirectorySearch::FirstInHostDirectory(const std::string& hostDirectory,
                                                 std::string_view namePattern,
                                                 std::uint32_t attributes,
                                                 std::vector<FindEntry>& entries,
                                                 std::size_t maxCount) {
    Close();
    entries.clear();
    if (maxCount == 0 || namePattern.empty()) return ERROR_INVALID_PARAMETER;
    const int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ReturnCodeFromErrno(errno, Operation::Find);
    // On success the stream owns the descriptor and closedir closes it; only on failure must it be
    // closed here.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close(fd);
        return ReturnCodeFromErrno(error, Operation::Find);
    }
    state_ = std::make_unique<State>();
    state_->dir = dir;
    state_->hostDirectory = hostDirectory;
    state_->pattern = namePattern;
    state_->attributes = attributes;
    state_->skipDots = IsDriveRoot(hostDirectory);
    // Bits an entry must have can only be told from its status.
    state_->leaveOutFileStatus = leaveOutFileStatus_ && (attributes >> 8 & 0xFF) == 0;
    state_->openRegularFiles = openRegularFiles_;
    return state_->Fill(entries, maxCount);
}

ReturnCode DirectorySearch::Next(std::vector<FindEntry>& entries, std::size_t maxCount) {
    entries.clear();
    if (!state_) return ERROR_INVALID_HANDLE;
    if (maxCount == 0) return ERROR_INVALID_PARAMETER;
    return state_->Fill(entries, maxCount);
}

ReturnCode DirectorySearch::Close() {
    state_.reset();
    return NO_ERROR;
}

void DirectorySearch::LeaveOutFileStatus(bool leaveOut) {
    leaveOutFileStatus_ = leaveOut;
}

void DirectorySearch::OpenRegularFiles(bool open) {
    openRegularFiles_ = open;
}

std::shared_ptr<const DirectoryHandle> DirectorySearch::KeepDirectory() const {
    if (!state_ || !state_->dir) return nullptr;
    // A duplicate descriptor outlives the search's own closedir. Both share one read position, so
    // reading entries through the duplicate would move a search still running.
    const int fd = fcntl(dirfd(state_->dir), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    return std::make_shared<const DirectoryHandle>(fd);
}

bool DirectorySearch::IsOpen() const {
    return state_ != nullptr;
}

// The reference goes into the State and is valid only until the search is closed, restarted or
// moved from.
const std::string& DirectorySearch::HostDirectory() const {
    static const std::string kNone;
    return state_ ? state_->hostDirectory : kNone;
}

} // namespace qob::platform
