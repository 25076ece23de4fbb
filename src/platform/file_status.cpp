// The status of one file or directory, in the terms of a directory entry.
#include "platform/file_status.h"

#include "platform/dos_path.h"
#include "platform/file_status_internal.h"
#include "platform/file_time.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qob::platform {
namespace {

// Turns host status records into the fields of a directory entry. The path queries clear the
// caller's status and go through StatusAt, which looks at a name without following it and looks
// again only for a link; an open descriptor needs a single look. Both routes end in Fill, which
// derives attributes, sizes and dates. SetPathAttributes goes the other way, from attribute bits
// to the host's write bits.
constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;
constexpr int kNoFollow = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;
constexpr int kFollow = AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;

// When broken is set, sx is the link's own record: it counts as an archived file whatever its mode
// says, and never as read-only.
void Fill(const struct statx& sx, std::string_view displayName, bool broken, FileStatus& status) {
    const unsigned mode = sx.stx_mode;
    const bool directory = !broken && S_ISDIR(mode);
    std::uint32_t attributes = 0;
    if (directory)
        attributes |= FILE_DIRECTORY;
    else if (broken || S_ISREG(mode))
        attributes |= FILE_ARCHIVED;
    else
        attributes |= FILE_SYSTEM;
    if (!broken && !(mode & S_IWUSR)) attributes |= FILE_READONLY;
    if (displayName.starts_with('.') && displayName != "." && displayName != "..")
        attributes |= FILE_HIDDEN;
    status.attrFile = attributes;

    status.cbFile = directory ? 0 : sx.stx_size;
    // stx_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are
    // 4096 bytes. A sparse file can therefore show less here than in cbFile.
    status.cbFileAlloc = directory ? 0 : sx.stx_blocks * 512;

    const FileDateTime write = FileDateTimeFromUnix(sx.stx_mtime.tv_sec);
    const FileDateTime access = FileDateTimeFromUnix(sx.stx_atime.tv_sec);
    // stx_mask tells whether the file system supplied a birth time. Without this test a missing
    // one, left at zero, would show as 1980-01-01.
    const FileDateTime creation =
        (sx.stx_mask & STATX_BTIME) ? FileDateTimeFromUnix(sx.stx_btime.tv_sec) : write;
    status.fdateLastWrite = write.date;
    status.ftimeLastWrite = write.time;
    status.fdateLastAccess = access.date;
    status.ftimeLastAccess = access.time;
    status.fdateCreation = creation.date;
    status.ftimeCreation = creation.time;

    status.linkBroken = broken;
    status.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    status.inode = sx.stx_ino;
}

std::string_view LastComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

// On failure status is left as it was, so callers that want a clean record clear it first.
ReturnCode StatusAt(int directoryFd, const char* name, std::string_view displayName,
                    FileStatus& status) {
    struct statx sx {};
    if (statx(directoryFd, name, kNoFollow, kStatxMask, &sx) != 0)
        return ReturnCodeFromErrno(errno);
    status.isLink = S_ISLNK(sx.stx_mode);
    if (!status.isLink) {
        Fill(sx, displayName, false, status);
        return NO_ERROR;
    }
    struct statx target {};
    // The link's own record in sx is kept so that a link that cannot be followed still gets an
    // entry.
    if (statx(directoryFd, name, kFollow, kStatxMask, &target) == 0)
        Fill(target, displayName, false, status);
    else
        Fill(sx, displayName, true, status);
    return NO_ERROR;
}

ReturnCode StatusOfOpenFile(int fd, std::string_view displayName, FileStatus& status) {
    struct statx sx {};
    // The empty name with AT_EMPTY_PATH makes statx report on fd itself, so a rename since the
    // open does not matter.
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kStatxMask, &sx) != 0)
        return ReturnCodeFromErrno(errno);
    status.isLink = false;
    Fill(sx, displayName, false, status);
    return NO_ERROR;
}

ReturnCode QueryHostPathInfo(const std::string& hostPath, FileStatus& status) {
    status = FileStatus{};
    return StatusAt(AT_FDCWD, hostPath.c_str(), LastComponent(hostPath), status);
}

ReturnCode QueryPathInfo(std::string_view dosPath, FileStatus& status) {
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists) return ERROR_FILE_NOT_FOUND;
    status = FileStatus{};
    // The name as the program knows it decides hidden, so a drive's root is never hidden.
    const std::string_view dosName =
        resolved.dosPath.size() > 3
            ? std::string_view(resolved.dosPath).substr(resolved.dosPath.find_last_of('\\') + 1)
            : std::string_view{};
    return StatusAt(AT_FDCWD, resolved.hostPath.c_str(), dosName, status);
}

ReturnCode SetPathAttributes(std::string_view dosPath, std::uint32_t attributes) {
    constexpr std::uint32_t kSettable =
        FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
    // Unknown bits are refused before the path is looked up, so nothing has been touched.
    if (attributes & ~kSettable) return ERROR_INVALID_PARAMETER;
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists) return ERROR_FILE_NOT_FOUND;
    struct stat st {};
    if (stat(resolved.hostPath.c_str(), &st) != 0) return ReturnCodeFromErrno(errno);
    // Masking with 07777 drops the file type but keeps the set-id and sticky bits, which chmod
    // would otherwise clear.
    mode_t mode = st.st_mode & 07777;
    // Setting and then clearing read-only need not restore the mode: 0664 becomes 0444, then 0644.
    if (attributes & FILE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    // An unchanged mode skips chmod, which would move the change time that FileIdentity compares
    // and could be refused to a user who does not own the file.
    if (mode != (st.st_mode & 07777) && chmod(resolved.hostPath.c_str(), mode) != 0)
        return ReturnCodeFromErrno(errno);
    return NO_ERROR;
}

} // namespace qob::platform
