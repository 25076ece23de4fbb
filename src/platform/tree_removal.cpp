// The program's own removal calls and the seam that replaces them.
#include "platform/tree_removal.h"

#include "platform/current_directory.h"
#include "platform/dos_path.h"
#include "platform/owned_fd.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {
namespace {

// Removes entries and changes their permissions relative to an open directory, with failures
// turned from errno into return codes. RemovalCalls hands out the object in use: the one the
// atomic pointer names, or programCalls while that is null. SetRemovalCalls swaps the pointer
// without taking ownership, so an installed object must outlive its use. ClearEntryAttributes
// starts from a DOS path instead, opens the parent directory and calls ClearAt directly, so an
// installed object does not see it.
TreeRemovalCalls programCalls;
std::atomic<TreeRemovalCalls*> installed{nullptr};

ReturnCode ClearAt(int directoryFd, const char* name) {
    struct stat st {};
    if (fstatat(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return ReturnCodeFromErrno(errno);
    // An entry that is already writable succeeds without a chmod, even where the host would refuse
    // one.
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR)) return NO_ERROR;
    // The other permission bits are kept: 0444 becomes 0644.
    if (fchmodat(directoryFd, name, (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0)
        return NO_ERROR;
    // Refused for a link only: one was put there since it was looked at, and stays as it is.
    if (errno == EOPNOTSUPP || errno == ENOTSUP) return NO_ERROR;
    return ReturnCodeFromErrno(errno);
}

} // namespace

ReturnCode TreeRemovalCalls::DeleteEntry(int directoryFd, const std::string& name) {
    if (unlinkat(directoryFd, name.c_str(), 0) == 0) return NO_ERROR;
    return ReturnCodeFromErrno(errno);
}

ReturnCode TreeRemovalCalls::RemoveDirectory(int directoryFd, const std::string& name, FileId id) {
    // Asked first, because Linux itself lets an empty directory be removed while it is a current
    // directory. The comparison is by device and inode, so the spelling of the path does not
    // matter.
    if (IsCurrentDirectoryFile(id.device, id.inode)) return ERROR_CURRENT_DIRECTORY;
    if (unlinkat(directoryFd, name.c_str(), AT_REMOVEDIR) == 0) return NO_ERROR;
    return ReturnCodeFromErrno(errno, Operation::RemoveDir);
}

ReturnCode TreeRemovalCalls::ClearAttributes(int directoryFd, const std::string& name) {
    return ClearAt(directoryFd, name.c_str());
}

ReturnCode TreeRemovalCalls::AllowChanges(int directoryFd) {
    struct stat st {};
    if (fstat(directoryFd, &st) != 0) return ReturnCodeFromErrno(errno);
    // Removing entries takes search permission as well as write: 0500 becomes 0700, and 0444
    // becomes 0744.
    const mode_t wanted = (st.st_mode & 07777) | S_IWUSR | S_IXUSR;
    if (wanted == (st.st_mode & 07777)) return NO_ERROR;
    if (fchmod(directoryFd, wanted) != 0) return ReturnCodeFromErrno(errno);
    return NO_ERROR;
}

void TreeRemovalCalls::Entering(int, const std::string&) {}

TreeRemovalCalls& RemovalCalls() {
    TreeRemovalCalls* calls = installed.load();
    return calls ? *calls : programCalls;
}

TreeRemovalCalls* SetRemovalCalls(TreeRemovalCalls* calls) {
    // Passing the returned pointer back later restores the earlier state, nullptr included.
    return installed.exchange(calls);
}

ReturnCode ClearEntryAttributes(std::string_view dosPath) {
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists) return ERROR_FILE_NOT_FOUND;
    const std::string& host = resolved.hostPath;
    const std::size_t slash = host.find_last_of('/');
    // "/a/b" splits into "/a" and "b", and "/b" into "/" and "b".
    const std::string parent =
        slash == std::string::npos || slash == 0 ? std::string("/") : host.substr(0, slash);
    const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    OwnedFd directory(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.IsOpen()) return ReturnCodeFromErrno(errno);
    // A drive's root ("/") is its own entry ".".
    return ClearAt(directory.Get(), name.empty() ? "." : name.c_str());
}

} // namespace qob::platform
