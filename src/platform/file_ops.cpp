// Deleting, creating, removing and renaming names.
#include "platform/file_ops.h"

#include "platform/current_directory.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {

// Each operation first resolves its DOS paths to host paths and passes on the resolver's code when
// that fails. It then tests the cases that need a particular DOS code and makes one host call,
// whose errno is mapped to the result.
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
    // lstat looks at the name itself, so a link to a directory fails S_ISDIR here; stat would
    // follow the link.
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
    // The name can appear after the look-up above; EEXIST then gives the same code as that check.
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
        // Renaming C:\docs\readme to README finds the existing readme, so both host paths are
        // equal. The host directory is kept and the last component is taken as typed, giving
        // .../docs/README; without this, rename would get the same name twice and change nothing.
        // The colon counts as a separator for names like C:README.
        const std::size_t slash = to.hostPath.find_last_of('/');
        const std::size_t backslash = toDosPath.find_last_of("\\/:");
        to.hostPath =
            to.hostPath.substr(0, slash + 1) +
            std::string(toDosPath.substr(backslash == std::string_view::npos ? 0 : backslash + 1));
    }
    if (rename(from.hostPath.c_str(), to.hostPath.c_str()) != 0) return ReturnCodeFromErrno(errno);
    return NO_ERROR;
}

} // namespace qob::platform
