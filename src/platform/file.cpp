// Open files over POSIX descriptors.
#include "platform/file.h"

#include "platform/dos_path.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {
namespace {

bool MustExist(OpenMode mode) {
    return mode == OpenMode::ReadOnly || mode == OpenMode::WriteOnly || mode == OpenMode::ReadWrite;
}

int FlagsOf(OpenMode mode) {
    switch (mode) {
    case OpenMode::ReadOnly:
        return O_RDONLY;
    case OpenMode::WriteOnly:
        return O_WRONLY;
    case OpenMode::ReadWrite:
        return O_RDWR;
    case OpenMode::CreateReplace:
        return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew:
        return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

// A read or write on a handle opened the other way: access denied, not a bad handle.
ReturnCode TransferError(int error, Operation operation) {
    if (error == EBADF) return ERROR_ACCESS_DENIED;
    return ReturnCodeFromErrno(error, operation);
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ReturnCode File::Read(void* buffer, std::size_t length, std::size_t& bytesRead) {
    bytesRead = 0;
    if (!fd_.IsOpen()) return ERROR_INVALID_HANDLE;
    char* out = static_cast<char*>(buffer);
    while (bytesRead < length) {
        const ssize_t got = read(fd_.Get(), out + bytesRead, length - bytesRead);
        if (got < 0) {
            if (errno == EINTR) continue;
            return TransferError(errno, Operation::Read);
        }
        if (got == 0) break;
        bytesRead += static_cast<std::size_t>(got);
    }
    return NO_ERROR;
}

ReturnCode File::Write(const void* data, std::size_t length, std::size_t& bytesWritten) {
    bytesWritten = 0;
    if (!fd_.IsOpen()) return ERROR_INVALID_HANDLE;
    const char* in = static_cast<const char*>(data);
    while (bytesWritten < length) {
        const ssize_t put = write(fd_.Get(), in + bytesWritten, length - bytesWritten);
        if (put < 0) {
            if (errno == EINTR) continue;
            return TransferError(errno, Operation::Write);
        }
        if (put == 0) return ERROR_DISK_FULL;
        bytesWritten += static_cast<std::size_t>(put);
    }
    return NO_ERROR;
}

ReturnCode File::Seek(std::uint64_t offset) {
    if (!fd_.IsOpen()) return ERROR_INVALID_HANDLE;
    if (lseek(fd_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        return ReturnCodeFromErrno(errno);
    return NO_ERROR;
}

ReturnCode File::SetSize(std::uint64_t size) {
    if (!fd_.IsOpen()) return ERROR_INVALID_HANDLE;
    while (ftruncate(fd_.Get(), static_cast<off_t>(size)) != 0) {
        if (errno == EINTR) continue;
        // ftruncate answers EINVAL or EBADF for a handle not open for writing.
        if (errno == EINVAL || errno == EBADF) return ERROR_ACCESS_DENIED;
        return ReturnCodeFromErrno(errno, Operation::Write);
    }
    return NO_ERROR;
}

ReturnCode File::QuerySize(std::uint64_t& size) const {
    if (!fd_.IsOpen()) return ERROR_INVALID_HANDLE;
    struct stat st {};
    if (fstat(fd_.Get(), &st) != 0) return ReturnCodeFromErrno(errno);
    size = static_cast<std::uint64_t>(st.st_size);
    return NO_ERROR;
}

ReturnCode File::Close() {
    if (!fd_.IsOpen()) return ERROR_INVALID_HANDLE;
    // A failed close may report a deferred write error.
    const int error = fd_.Close();
    return error == 0 ? NO_ERROR : ReturnCodeFromErrno(error, Operation::Write);
}

ReturnCode OpenHostFile(const std::string& hostPath, OpenMode mode, File& file) {
    if (file.IsOpen()) file.Close();
    struct stat st {};
    if (stat(hostPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
        if (mode == OpenMode::CreateNew) return ERROR_FILE_EXISTS;
        if (mode != OpenMode::ReadOnly && !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
    } else if (errno == ENOENT) {
        if (MustExist(mode)) {
            struct stat parent {};
            return stat(ParentOf(hostPath).c_str(), &parent) == 0 && S_ISDIR(parent.st_mode)
                       ? ERROR_OPEN_FAILED
                       : ERROR_PATH_NOT_FOUND;
        }
        // Never create a file through a link that leads nowhere.
        if (lstat(hostPath.c_str(), &st) == 0) return ERROR_ACCESS_DENIED;
    } else {
        return ReturnCodeFromErrno(errno, MustExist(mode) ? Operation::Open : Operation::Create);
    }

    // O_NONBLOCK: should the name have turned into a FIFO meanwhile, the open must not hang.
    const int fd = open(hostPath.c_str(), FlagsOf(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return ReturnCodeFromErrno(errno, MustExist(mode) ? Operation::Open : Operation::Create);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.fd_.Reset(fd);
    return NO_ERROR;
}

ReturnCode OpenListedFileForReading(const std::string& hostPath, File& file, std::uint64_t& size) {
    return OpenListedFileForReading(-1, hostPath, file, size);
}

ReturnCode OpenListedFileForReading(int directoryFd, const std::string& hostPath, File& file,
                                    std::uint64_t& size) {
    if (file.IsOpen()) file.Close();
    size = 0;
    const std::size_t slash = hostPath.find_last_of('/');
    const bool relative =
        directoryFd >= 0 && slash != std::string::npos && slash + 1 < hostPath.size();
    // O_NONBLOCK: should the name have turned into a FIFO meanwhile, the open must not hang. It
    // changes nothing for a regular file, so it stays set.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = relative ? openat(directoryFd, hostPath.c_str() + slash + 1, kFlags)
                            : open(hostPath.c_str(), kFlags);
    if (fd < 0) {
        // The reason, in the terms the full open gives it.
        const ReturnCode rc = OpenHostFile(hostPath, OpenMode::ReadOnly, file);
        if (rc == NO_ERROR) return file.QuerySize(size);
        return rc;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    file.fd_.Reset(fd);
    size = static_cast<std::uint64_t>(st.st_size);
    return NO_ERROR;
}

namespace {

std::atomic<std::size_t> keptFiles{0};

// A quarter of the open-file limit, at most 4096: the rest stays for the program's other files
// and for the searches' own opens. The soft limit is first raised towards the hard one (many
// hosts start programs with a soft limit of 1024 and a far higher hard one).
std::size_t KeptFileShare() {
    constexpr rlim_t kWanted = 16384;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kWanted) {
        rlimit raised = limit;
        raised.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(limit.rlim_max, kWanted);
        if (raised.rlim_cur > limit.rlim_cur && setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const std::size_t share =
        limit.rlim_cur == RLIM_INFINITY
            ? 4096
            : static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur / 4, 4096));
    // The descriptor table grows step by step as files are opened, and every step makes all
    // threads of the process wait a while: it is grown to its size here, at once.
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        const int high = fcntl(probe, F_DUPFD_CLOEXEC, static_cast<int>(share + 256));
        if (high >= 0) close(high);
        close(probe);
    }
    return share;
}

} // namespace

KeptFile::~KeptFile() {
    Close();
}

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept {
    if (this != &other) {
        Close(); // gives this one's place back
        fd_ = std::move(other.fd_);
    }
    return *this;
}

File KeptFile::Take() {
    File file;
    if (!fd_.IsOpen()) return file;
    file.fd_ = std::move(fd_);
    Unreserve();
    return file;
}

void KeptFile::Close() {
    if (!fd_.IsOpen()) return;
    fd_.Reset();
    Unreserve();
}

std::size_t KeptFile::Limit() {
    static const std::size_t limit = KeptFileShare();
    return limit;
}

std::size_t KeptFile::InUse() {
    return keptFiles.load(std::memory_order_relaxed);
}

bool KeptFile::Reserve() {
    const std::size_t limit = Limit();
    std::size_t now = keptFiles.load(std::memory_order_relaxed);
    do {
        if (now >= limit) return false;
    } while (!keptFiles.compare_exchange_weak(now, now + 1, std::memory_order_relaxed));
    return true;
}

void KeptFile::Unreserve() {
    keptFiles.fetch_sub(1, std::memory_order_relaxed);
}

KeptFile KeptFile::Adopt(int fd) {
    KeptFile kept;
    kept.fd_.Reset(fd);
    return kept;
}

ReturnCode OpenFile(std::string_view dosPath, OpenMode mode, File& file) {
    if (file.IsOpen()) file.Close();
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    if (!resolved.exists && MustExist(mode)) return ERROR_OPEN_FAILED;
    return OpenHostFile(resolved.hostPath, mode, file);
}

} // namespace qob::platform
