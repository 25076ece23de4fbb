// Deleting, creating, removing and renaming names, and replacing a file's contents whole.
#include "platform/file_ops.h"

#include "platform/current_directory.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {

ReturnCode DeleteFile(std::string_view dosPath) {
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists) return ERROR_FILE_NOT_FOUND;
    if (unlink(resolved.hostPath.c_str()) != 0) return ReturnCodeFromErrno(errno);
    return NO_ERROR;
}

ReturnCode DeleteDir(std::string_view dosPath) {
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    struct stat st {};
    if (!resolved.exists || lstat(resolved.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    if (resolved.dosPath.size() <= 3) return ERROR_ACCESS_DENIED;
    if (IsCurrentDirectory(resolved.hostPath)) return ERROR_CURRENT_DIRECTORY;
    if (rmdir(resolved.hostPath.c_str()) != 0)
        return ReturnCodeFromErrno(errno, Operation::RemoveDir);
    return NO_ERROR;
}

ReturnCode CreateDir(std::string_view dosPath) {
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (resolved.exists) return ERROR_ACCESS_DENIED;
    if (mkdir(resolved.hostPath.c_str(), 0777) != 0)
        return errno == EEXIST ? ERROR_ACCESS_DENIED
                               : ReturnCodeFromErrno(errno, Operation::Create);
    return NO_ERROR;
}

ReturnCode MoveFile(std::string_view fromDosPath, std::string_view toDosPath) {
    const ResolvedPath from = ResolveDosPath(fromDosPath);
    if (from.rc != NO_ERROR) return from.rc;
    if (!from.exists) return ERROR_FILE_NOT_FOUND;
    ResolvedPath to = ResolveDosPath(toDosPath);
    if (to.rc != NO_ERROR) return to.rc;
    if (to.exists) {
        // Only a change of the name's case may "overwrite" the name itself.
        if (to.hostPath != from.hostPath) return ERROR_ACCESS_DENIED;
        const std::size_t slash = to.hostPath.find_last_of('/');
        const std::size_t backslash = toDosPath.find_last_of("\\/:");
        to.hostPath =
            to.hostPath.substr(0, slash + 1) +
            std::string(toDosPath.substr(backslash == std::string_view::npos ? 0 : backslash + 1));
    }
    if (rename(from.hostPath.c_str(), to.hostPath.c_str()) != 0) return ReturnCodeFromErrno(errno);
    return NO_ERROR;
}

ReturnCode ReplaceFileContents(std::string_view dosPath, const void* data, std::size_t size) {
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists) return ERROR_OPEN_FAILED;
    return ReplaceHostFileContents(resolved.hostPath, data, size);
}

ReturnCode ReplaceHostFileContents(const std::string& hostPath, const void* data,
                                   std::size_t size) {
    // Write beside the file a link points to, so the link stays a link.
    char target[PATH_MAX];
    if (!realpath(hostPath.c_str(), target)) return ReturnCodeFromErrno(errno, Operation::Open);
    struct stat st {};
    if (stat(target, &st) != 0) return ReturnCodeFromErrno(errno, Operation::Open);
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;

    const std::string targetPath = target;
    std::string temporary = targetPath.substr(0, targetPath.find_last_of('/') + 1) + ".qob-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return ReturnCodeFromErrno(errno, Operation::Create);

    ReturnCode rc = NO_ERROR;
    fchmod(fd, st.st_mode & 07777);
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Only a privileged user may give the file away; ownership then stays ours.
    }
    const char* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (rc == NO_ERROR && done < size) {
        const ssize_t put = write(fd, in + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0)
            rc = put == 0 ? ERROR_DISK_FULL : ReturnCodeFromErrno(errno, Operation::Write);
        else
            done += static_cast<std::size_t>(put);
    }
    if (rc == NO_ERROR && fsync(fd) != 0) rc = ReturnCodeFromErrno(errno, Operation::Write);
    if (close(fd) != 0 && rc == NO_ERROR && errno != EINTR)
        rc = ReturnCodeFromErrno(errno, Operation::Write);
    if (rc == NO_ERROR && rename(temporary.c_str(), targetPath.c_str()) != 0)
        rc = ReturnCodeFromErrno(errno, Operation::Write);
    if (rc != NO_ERROR) unlink(temporary.c_str());
    return rc;
}

} // namespace qob::platform
