// The single-copy marker over flock on a per-user lock file.
#include "platform/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {
namespace {

// The runtime directory, or a private one in /tmp made for the user alone.
ReturnCode LockDirectory(std::string& directory) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        struct stat st {};
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
            directory = runtime;
            return NO_ERROR;
        }
    }
    directory = "/tmp/qob-" + std::to_string(getuid());
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return ReturnCodeFromErrno(errno);
    struct stat st {};
    if (lstat(directory.c_str(), &st) != 0) return ReturnCodeFromErrno(errno);
    // Someone else's directory (or a link planted there) must not hold our lock.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 022) != 0)
        return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

} // namespace

InstanceLock::InstanceLock(std::string directory) : directory_(std::move(directory)) {}

InstanceLock::~InstanceLock() {
    Release();
}

ReturnCode InstanceLock::TryAcquire() {
    if (fd_.IsOpen()) return NO_ERROR;
    std::string directory = directory_;
    if (directory.empty()) {
        if (const ReturnCode rc = LockDirectory(directory); rc != NO_ERROR) return rc;
    }
    path_ = directory + "/qob.lock";
    OwnedFd fd(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsOpen()) return ReturnCodeFromErrno(errno, Operation::Create);
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? ERROR_DUPLICATE_NAME : ReturnCodeFromErrno(errno);
    // The holder's process id, for a person looking at the file.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd.Get(), 0) == 0 && write(fd.Get(), pid.data(), pid.size()) < 0) {
        // Informational only.
    }
    fd_ = std::move(fd);
    return NO_ERROR;
}

void InstanceLock::Release() {
    if (!fd_.IsOpen()) return;
    flock(fd_.Get(), LOCK_UN);
    fd_.Reset();
}

} // namespace qob::platform
