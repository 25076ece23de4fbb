// The whole-file write: an unnamed (or hidden named) temporary beside the target, given the
// target's attributes and renamed over it, or the write in place where that would lose
// something.
#include "platform/whole_file_write.h"

#include "platform/dos_path.h"
#include "platform/file_identity_internal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace qob::platform {
namespace {

std::mutex gHookMutex;
WriteStepHook gHook;

ReturnCode AtStep(WriteStep step, const std::string& target) {
    WriteStepHook hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gHook;
    }
    return hook ? hook(step, target) : NO_ERROR;
}

std::string DirectoryPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the symbolic links the last component leads through. viaLink tells whether there
// was one; the result may name a file that does not exist.
ReturnCode FollowLinks(const std::string& path, std::string& target, bool& viaLink) {
    target = path;
    viaLink = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return NO_ERROR;
            return ReturnCodeFromErrno(errno, Operation::Open);
        }
        if (!S_ISLNK(st.st_mode)) return NO_ERROR;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return ERROR_ACCESS_DENIED;
        const std::string next(buffer, static_cast<std::size_t>(n));
        target = next[0] == '/' ? next : DirectoryPart(target) + "/" + next;
        viaLink = true;
    }
    return ERROR_PATH_NOT_FOUND; // a loop of links
}

// A hidden name for a temporary in the directory, new each time.
std::string TemporaryName() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[8] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Hardly ever: fall back to a counter mixed with the clock and the process.
        static std::atomic<unsigned> counter{0};
        const unsigned long long mix = (static_cast<unsigned long long>(getpid()) << 32) ^
                                       static_cast<unsigned long long>(time(nullptr)) ^
                                       (static_cast<unsigned long long>(++counter) << 16);
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(mix >> (8 * i));
    }
    std::string name = ".qob-";
    for (unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

std::string ProcFdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file can be named later only through /proc or with a privilege: look first.
bool CanBeNamed(int fd) {
    char buffer[16];
    return readlink(ProcFdPath(fd).c_str(), buffer, sizeof buffer) > 0;
}

// Names the unnamed temporary fd in the directory.
int LinkUnnamed(int fd, int directoryFd, const std::string& name) {
    if (linkat(AT_FDCWD, ProcFdPath(fd).c_str(), directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno == ENOENT && linkat(fd, "", directoryFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

// The extended attribute names of a file (empty when it has none or the file system keeps
// none); false when they cannot be listed.
bool AttributeNames(const std::string& path, int fd, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size =
            fd >= 0 ? flistxattr(fd, nullptr, 0) : llistxattr(path.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        if (size == 0) return true;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = fd >= 0 ? flistxattr(fd, list.data(), list.size())
                                    : llistxattr(path.c_str(), list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue; // it grew meanwhile
        if (got < 0) return false;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::string name(list.data() + at);
            at += name.size() + 1;
            if (!name.empty()) names.push_back(name);
        }
        return true;
    }
    return false;
}

bool AttributeValue(const std::string& path, const std::string& name, std::vector<char>& value) {
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        if (size == 0) return true;
        const ssize_t got = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

// Internal answer of the temporary's set-up: the file must be written in place.
constexpr ReturnCode kWriteInPlace = 0xFFFFFFFFu;

} // namespace

WriteStepHook SetWriteStepHook(WriteStepHook hook) {
    std::lock_guard lock(gHookMutex);
    return std::exchange(gHook, std::move(hook));
}

WholeFileWrite::~WholeFileWrite() {
    Abandon();
}

WholeFileWrite::WholeFileWrite(WholeFileWrite&& other) noexcept {
    *this = std::move(other);
}

WholeFileWrite& WholeFileWrite::operator=(WholeFileWrite&& other) noexcept {
    if (this != &other) {
        Abandon();
        phase_ = std::exchange(other.phase_, Phase::Closed);
        failure_ = other.failure_;
        options_ = std::move(other.options_);
        target_ = std::move(other.target_);
        directory_ = std::move(other.directory_);
        name_ = std::move(other.name_);
        directoryFd_ = std::move(other.directoryFd_);
        fd_ = std::move(other.fd_);
        temporaryName_ = std::move(other.temporaryName_);
        other.temporaryName_.clear();
        inPlace_ = other.inPlace_;
        targetExisted_ = other.targetExisted_;
        targetMode_ = other.targetMode_;
        targetUid_ = other.targetUid_;
        targetGid_ = other.targetGid_;
        written_ = other.written_;
    }
    return *this;
}

ReturnCode WholeFileWrite::Open(const std::string& hostPath, const WholeFileWriteOptions& options) {
    Abandon();
    options_ = options;
    bool viaLink = false;
    ReturnCode rc = FollowLinks(hostPath, target_, viaLink);
    if (rc != NO_ERROR) return rc;
    directory_ = DirectoryPart(target_);
    name_ = NamePart(target_);

    struct stat st {};
    if (lstat(target_.c_str(), &st) == 0) {
        targetExisted_ = true;
        if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
        if (options_.mustBeNew) return ERROR_FILE_EXISTS;
        if (!(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
        if (options_.expected && IdentityFromStat(st) != *options_.expected)
            return ERROR_FILE_CHANGED;
        targetMode_ = st.st_mode & 07777;
        targetUid_ = st.st_uid;
        targetGid_ = st.st_gid;
    } else if (errno == ENOENT) {
        targetExisted_ = false;
        if (options_.expected) return ERROR_FILE_CHANGED; // it went away
        // Never create a file through a link that leads nowhere.
        if (viaLink) return ERROR_ACCESS_DENIED;
        if (options_.mustExist) {
            struct stat parent {};
            return stat(directory_.c_str(), &parent) == 0 && S_ISDIR(parent.st_mode)
                       ? ERROR_OPEN_FAILED
                       : ERROR_PATH_NOT_FOUND;
        }
    } else {
        return ReturnCodeFromErrno(errno, Operation::Open);
    }

    const int directoryFd = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                   : ReturnCodeFromErrno(errno, Operation::Create);
    directoryFd_.Reset(directoryFd);

    // Another name of the same file would keep the old contents.
    rc = targetExisted_ && st.st_nlink > 1 ? kWriteInPlace : OpenTemporary(targetExisted_);
    // The directory refuses a new file, or the temporary cannot be made the file's equal.
    if (targetExisted_ && (rc == kWriteInPlace || rc == ERROR_ACCESS_DENIED)) rc = OpenInPlace();
    if (rc != NO_ERROR) {
        Reset();
        return rc == kWriteInPlace ? ERROR_ACCESS_DENIED : rc;
    }
    phase_ = Phase::Open;
    return NO_ERROR;
}

ReturnCode WholeFileWrite::OpenDosPath(std::string_view dosPath,
                                       const WholeFileWriteOptions& options) {
    Abandon();
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists && options.mustExist) return ERROR_OPEN_FAILED;
    return Open(resolved.hostPath, options);
}

ReturnCode WholeFileWrite::OpenTemporary(bool exists) {
    ReturnCode rc = AtStep(WriteStep::CreateTemporary, target_);
    if (rc != NO_ERROR) return rc;
    // A new file gets the usual permissions (less the umask); a replacement gets the old
    // file's once it is complete, and is the writer's alone until then.
    const mode_t createMode = exists || options_.newFileMode ? 0600 : 0666;
    int fd = -1;
    if (AtStep(WriteStep::UnnamedTemporary, target_) == NO_ERROR) {
        fd = openat(directoryFd_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC ||
                       errno == EDQUOT || errno == EMFILE || errno == ENFILE))
            return ReturnCodeFromErrno(errno, Operation::Create);
        if (fd >= 0 && !CanBeNamed(fd)) {
            close(fd);
            fd = -1;
        }
    }
    temporaryName_.clear();
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        const std::string name = TemporaryName();
        fd = openat(directoryFd_.Get(), name.c_str(),
                    O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, createMode);
        if (fd >= 0) {
            temporaryName_ = name;
        } else if (errno != EEXIST) {
            return ReturnCodeFromErrno(errno, Operation::Create);
        }
    }
    if (fd < 0) return ERROR_ACCESS_DENIED;
    fd_.Reset(fd);
    inPlace_ = false;
    if (!exists) return NO_ERROR;
    rc = TakeOverAttributes();
    if (rc != NO_ERROR) {
        fd_.Reset();
        if (!temporaryName_.empty()) unlinkat(directoryFd_.Get(), temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
    return rc;
}

// Gives the temporary the old file's owner and group (before the mode: a change of owner
// clears the set-id bits), its extended attributes and its whole mode, and checks that they
// took. kWriteInPlace when any of them cannot be kept.
ReturnCode WholeFileWrite::TakeOverAttributes() {
    const int fd = fd_.Get();
    struct stat st {};
    if (fstat(fd, &st) != 0) return kWriteInPlace;
    if ((st.st_uid != targetUid_ || st.st_gid != targetGid_) &&
        fchown(fd, targetUid_, targetGid_) != 0)
        return kWriteInPlace;

    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames(target_, -1, wanted) || !AttributeNames({}, fd, present))
        return kWriteInPlace;
    // What the directory gave the new file by default (an inherited ACL) and the old one had
    // not, goes.
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return kWriteInPlace;
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!AttributeValue(target_, name, value)) {
            if (errno == ENODATA) continue; // removed meanwhile
            return kWriteInPlace;
        }
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return kWriteInPlace;
    }

    if (fchmod(fd, targetMode_) != 0 || fstat(fd, &st) != 0) return kWriteInPlace;
    if ((st.st_mode & 07777) != targetMode_ || st.st_uid != targetUid_ || st.st_gid != targetGid_)
        return kWriteInPlace;
    return NO_ERROR;
}

ReturnCode WholeFileWrite::OpenInPlace() {
    fd_.Reset();
    temporaryName_.clear();
    // O_NONBLOCK: should the name have turned into a FIFO meanwhile, the open must not hang.
    const int fd = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return ReturnCodeFromErrno(errno, Operation::Open);
    fd_.Reset(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (options_.expected && IdentityFromStat(st) != *options_.expected) return ERROR_FILE_CHANGED;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    inPlace_ = true;
    return NO_ERROR;
}

ReturnCode WholeFileWrite::Write(const void* data, std::size_t size) {
    if (phase_ == Phase::Failed) return failure_;
    if (phase_ != Phase::Open) return ERROR_INVALID_HANDLE;
    const char* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd_.Get(), in + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return Fail(ReturnCodeFromErrno(errno, Operation::Write));
        if (put == 0) return Fail(ERROR_DISK_FULL);
        done += static_cast<std::size_t>(put);
        written_ += static_cast<std::uint64_t>(put);
    }
    return NO_ERROR;
}

ReturnCode WholeFileWrite::Commit() {
    if (phase_ == Phase::Failed) {
        const ReturnCode rc = failure_;
        Reset();
        return rc;
    }
    if (phase_ != Phase::Open) return ERROR_INVALID_HANDLE;
    const ReturnCode rc = inPlace_ ? CommitInPlace() : CommitReplacing();
    Reset();
    return rc;
}

ReturnCode WholeFileWrite::CommitInPlace() {
    ReturnCode rc = AtStep(WriteStep::DataWritten, target_);
    if (rc != NO_ERROR) return Fail(rc);
    while (ftruncate(fd_.Get(), static_cast<off_t>(written_)) != 0) {
        if (errno == EINTR) continue;
        return Fail(ReturnCodeFromErrno(errno, Operation::Write));
    }
    if ((rc = AtStep(WriteStep::BeforeSync, target_)) != NO_ERROR) return Fail(rc);
    if (fsync(fd_.Get()) != 0) return Fail(ReturnCodeFromErrno(errno, Operation::Write));
    if ((rc = AtStep(WriteStep::AfterSync, target_)) != NO_ERROR) return Fail(rc);
    const int closed = fd_.Close();
    if (closed != 0) return Fail(ReturnCodeFromErrno(closed, Operation::Write));
    return NO_ERROR;
}

ReturnCode WholeFileWrite::CommitReplacing() {
    const int fd = fd_.Get();
    ReturnCode rc = AtStep(WriteStep::DataWritten, target_);
    if (rc != NO_ERROR) return Fail(rc);
    if (targetExisted_ || options_.newFileMode) {
        // Writing may have cleared the set-id bits: the whole mode again, and a look.
        const mode_t mode = targetExisted_ ? targetMode_ : (*options_.newFileMode & 07777);
        struct stat st {};
        if (fchmod(fd, mode) != 0) return Fail(ReturnCodeFromErrno(errno, Operation::Write));
        if (fstat(fd, &st) != 0 || (st.st_mode & 07777) != mode) return Fail(ERROR_ACCESS_DENIED);
    }
    if ((rc = AtStep(WriteStep::BeforeSync, target_)) != NO_ERROR) return Fail(rc);
    if (fsync(fd) != 0) return Fail(ReturnCodeFromErrno(errno, Operation::Write));
    if ((rc = AtStep(WriteStep::AfterSync, target_)) != NO_ERROR) return Fail(rc);

    if ((rc = AtStep(WriteStep::BeforeRename, target_)) != NO_ERROR) return Fail(rc);
    if ((rc = CheckStillExpected()) != NO_ERROR) return Fail(rc);
    // Complete: now it may have a name, for the moment until the rename.
    for (int tries = 0; temporaryName_.empty() && tries < 100; ++tries) {
        const std::string name = TemporaryName();
        const int error = LinkUnnamed(fd, directoryFd_.Get(), name);
        if (error == 0) {
            temporaryName_ = name;
        } else if (error != EEXIST) {
            return Fail(ReturnCodeFromErrno(error, Operation::Create));
        }
    }
    if (temporaryName_.empty()) return Fail(ERROR_ACCESS_DENIED);
    const int closed = fd_.Close();
    if (closed != 0) return Fail(ReturnCodeFromErrno(closed, Operation::Write));

    const int directoryFd = directoryFd_.Get();
    if (options_.mustBeNew) {
        if (renameat2(directoryFd, temporaryName_.c_str(), directoryFd, name_.c_str(),
                      RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                return Fail(errno == EEXIST ? ERROR_FILE_EXISTS
                                            : ReturnCodeFromErrno(errno, Operation::Write));
            // No such rename here: a second name, then the temporary's goes.
            if (linkat(directoryFd, temporaryName_.c_str(), directoryFd, name_.c_str(), 0) != 0)
                return Fail(errno == EEXIST ? ERROR_FILE_EXISTS
                                            : ReturnCodeFromErrno(errno, Operation::Write));
            unlinkat(directoryFd, temporaryName_.c_str(), 0);
        }
    } else if (renameat(directoryFd, temporaryName_.c_str(), directoryFd, name_.c_str()) != 0) {
        return Fail(ReturnCodeFromErrno(errno, Operation::Write));
    }
    temporaryName_.clear();
    // The new name is in place; a failed sync of the directory cannot undo that, and the
    // contents themselves are on the disk.
    fsync(directoryFd);
    return NO_ERROR;
}

ReturnCode WholeFileWrite::CheckStillExpected() const {
    if (!options_.expected) return NO_ERROR;
    struct stat st {};
    if (lstat(target_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        IdentityFromStat(st) != *options_.expected)
        return ERROR_FILE_CHANGED;
    return NO_ERROR;
}

ReturnCode WholeFileWrite::Fail(ReturnCode rc) {
    fd_.Reset();
    if (!temporaryName_.empty() && directoryFd_.IsOpen())
        unlinkat(directoryFd_.Get(), temporaryName_.c_str(), 0);
    temporaryName_.clear();
    phase_ = Phase::Failed;
    failure_ = rc;
    return rc;
}

void WholeFileWrite::Abandon() {
    if (phase_ == Phase::Open && !inPlace_) Fail(ERROR_INVALID_HANDLE);
    Reset();
}

void WholeFileWrite::Reset() {
    fd_.Reset();
    if (!temporaryName_.empty() && directoryFd_.IsOpen())
        unlinkat(directoryFd_.Get(), temporaryName_.c_str(), 0);
    temporaryName_.clear();
    directoryFd_.Reset();
    phase_ = Phase::Closed;
    failure_ = NO_ERROR;
    inPlace_ = false;
    written_ = 0;
}

ReturnCode WriteWholeFile(const std::string& hostPath, const void* data, std::size_t size,
                          const WholeFileWriteOptions& options) {
    WholeFileWrite write;
    ReturnCode rc = write.Open(hostPath, options);
    if (rc == NO_ERROR) rc = write.Write(data, size);
    if (rc == NO_ERROR) return write.Commit();
    write.Abandon();
    return rc;
}

ReturnCode WriteWholeDosFile(std::string_view dosPath, const void* data, std::size_t size,
                             const WholeFileWriteOptions& options) {
    WholeFileWrite write;
    ReturnCode rc = write.OpenDosPath(dosPath, options);
    if (rc == NO_ERROR) rc = write.Write(data, size);
    if (rc == NO_ERROR) return write.Commit();
    write.Abandon();
    return rc;
}

} // namespace qob::platform
