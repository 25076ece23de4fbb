// The results folder on disk: its opening, the shadows and copies put into it, its emptying.
#include "tools/folder_objects.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qob {
namespace {

using platform::OwnedFd;

constexpr char kMarkerText[] = "Search results folder of QOB V7.5a. The program empties or "
                               "reuses this directory only while this file is in it.\n";

// The names in a directory (without "." and ".."), read through a descriptor of its own.
std::vector<std::string> EntryNames(int dirfd) {
    std::vector<std::string> names;
    const int own = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return names;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

std::string LastComponent(const std::string& hostPath) {
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// False when the copy failed or was stopped (asked between its pieces, so that a large file does
// not hold a stop up).
bool CopyContents(int from, int to, const std::function<bool()>& stopped) {
    const auto stop = [&stopped] { return stopped && stopped(); };
    // In the kernel where the file systems allow it, else through a buffer.
    for (;;) {
        if (stop()) return false;
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t{1} << 26, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        if (stop()) return false;
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(n))) return false;
    }
}

// The permissions of a copy: the original's, without set-id bits.
mode_t CopyMode(mode_t mode) {
    return mode & 0777;
}

void CopyTimes(int to, const struct stat& from) {
    const timespec times[2] = {from.st_atim, from.st_mtim};
    ::futimens(to, times);
}

// Opens a regular file for reading without blocking on anything else; the descriptor is
// invalid when the entry is not (or no longer) a regular file.
OwnedFd OpenRegularFile(int dirfd, const char* name, int extraFlags, struct stat& st) {
    OwnedFd fd(::openat(dirfd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | extraFlags));
    if (!fd.IsOpen() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return OwnedFd();
    return fd;
}

// Fills a copy just made (to, named name in dirfd) from the file from; a copy that could not
// be completed (or was stopped) is removed again.
bool FillCopy(int from, const struct stat& st, OwnedFd to, int dirfd, const std::string& name,
              const std::function<bool()>& stopped) {
    const bool copied = CopyContents(from, to.Get(), stopped);
    ::fchmod(to.Get(), CopyMode(st.st_mode));
    CopyTimes(to.Get(), st);
    if (to.Close() != 0 || !copied) {
        ::unlinkat(dirfd, name.c_str(), 0);
        return false;
    }
    return true;
}

OwnedFd CreateExclusive(int dirfd, const std::string& name) {
    return OwnedFd(
        ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

// Levels below a directory that a copy or an emptying goes down at the most: more than any
// path of the program can name (259 characters hold about 130), and few enough for the small
// stack of the folder's threads. What lies deeper is neither copied nor removed.
constexpr int kMostLevels = 160;

bool RemoveEntries(int dirfd, dev_t device, bool top, int level = 0) {
    bool removedAll = true;
    for (const std::string& name : EntryNames(dirfd)) {
        if (top && name == kFolderMarkerName) continue;
        struct stat st {};
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            removedAll = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A file system mounted inside is not the folder's own: it stays.
            if (st.st_dev != device) {
                removedAll = false;
                continue;
            }
            // A copied tree starts one level down in the folder.
            if (level > kMostLevels) {
                removedAll = false;
                continue;
            }
            OwnedFd sub(
                ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.IsOpen()) {
                removedAll = false;
                continue;
            }
            // A copied read-only directory must let its entries go.
            if ((st.st_mode & 0700) != 0700) ::fchmod(sub.Get(), (st.st_mode & 0777) | 0700);
            if (!RemoveEntries(sub.Get(), device, false, level + 1)) removedAll = false;
            sub.Reset();
            if (::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR) != 0) removedAll = false;
        } else if (::unlinkat(dirfd, name.c_str(), 0) != 0) {
            removedAll = false;
        }
    }
    return removedAll;
}

} // namespace

std::string NumberedName(const std::string& name, unsigned number) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::optional<FolderDirectory> FolderDirectory::Open(const std::string& parent,
                                                     const std::string& name, Reuse reuse) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::nullopt;
    char* real = ::realpath(parent.c_str(), nullptr);
    if (!real) return std::nullopt;
    const std::string parentPath = real;
    std::free(real);
    OwnedFd parentFd(::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd.IsOpen()) return std::nullopt;

    const bool made = ::mkdirat(parentFd.Get(), name.c_str(), 0755) == 0;
    if (!made && errno != EEXIST) return std::nullopt;
    FolderDirectory folder;
    folder.fd_.Reset(
        ::openat(parentFd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.fd_.IsOpen()) return std::nullopt;
    const int fd = folder.fd_.Get();
    if (made) {
        OwnedFd marker(::openat(fd, kFolderMarkerName,
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!marker.IsOpen() || !WriteAll(marker.Get(), kMarkerText, sizeof kMarkerText - 1) ||
            marker.Close() != 0)
            return std::nullopt;
    } else {
        // Somebody else's directory of that name is never reused.
        struct stat st {};
        if (::fstatat(fd, kFolderMarkerName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) return std::nullopt;
    }
    struct stat self {};
    if (::fstat(fd, &self) != 0) return std::nullopt;
    folder.device_ = self.st_dev;
    folder.inode_ = self.st_ino;
    folder.hostPath_ = (parentPath == "/" ? std::string() : parentPath) + "/" + name;
    folder.name_ = name;
    if (!made && reuse == Reuse::Empty && !folder.RemoveObjects()) return std::nullopt;
    return folder;
}

bool FolderDirectory::Contains(std::string_view hostPath) const {
    if (hostPath.size() >= hostPath_.size() &&
        hostPath.compare(0, hostPath_.size(), hostPath_) == 0 &&
        (hostPath.size() == hostPath_.size() || hostPath[hostPath_.size()] == '/'))
        return true;
    // Through another spelling: a component of the folder's name that is the folder itself.
    // Only paths holding that name pay for a look-up.
    const std::string component = "/" + name_;
    for (std::size_t at = hostPath.find(component); at != std::string_view::npos;
         at = hostPath.find(component, at + 1)) {
        const std::size_t end = at + component.size();
        if (end != hostPath.size() && hostPath[end] != '/') continue;
        struct stat st {};
        if (::stat(std::string(hostPath.substr(0, end)).c_str(), &st) == 0 &&
            st.st_dev == device_ && st.st_ino == inode_)
            return true;
    }
    return false;
}

std::optional<std::string>
FolderDirectory::MakeUnique(const std::string& wanted,
                            const std::function<int(const std::string&)>& make) {
    auto known = nextNumber_.find(wanted);
    unsigned number = known == nextNumber_.end() ? 1 : known->second;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const std::string name = number == 1 ? wanted : NumberedName(wanted, number);
        const int rc = make(name);
        if (rc == 0) {
            if (number > 1) nextNumber_[wanted] = number + 1;
            return name;
        }
        if (rc != EEXIST) return std::nullopt;
        number = number == 1 ? 2 : number + 1;
    }
    return std::nullopt;
}

bool FolderDirectory::AddShadow(const std::string& hostPath) {
    const std::string name = LastComponent(hostPath);
    if (name.empty() || name == "/" || hostPath.empty() || hostPath[0] != '/') return false;
    const int fd = fd_.Get();
    return MakeUnique(name,
                      [&](const std::string& candidate) {
                          return ::symlinkat(hostPath.c_str(), fd, candidate.c_str()) == 0 ? 0
                                                                                           : errno;
                      })
        .has_value();
}

bool FolderDirectory::AddCopy(const std::string& hostPath, const std::function<bool()>& stopped) {
    const std::string name = LastComponent(hostPath);
    if (name.empty() || name == "/" || hostPath.empty() || hostPath[0] != '/') return false;
    struct stat st {};
    // A found link stands for what it points to.
    if (::stat(hostPath.c_str(), &st) != 0) return false;
    const int fd = fd_.Get();
    if (S_ISREG(st.st_mode)) {
        OwnedFd from = OpenRegularFile(AT_FDCWD, hostPath.c_str(), 0, st);
        if (!from.IsOpen()) return false;
        OwnedFd to;
        std::optional<std::string> used = MakeUnique(name, [&](const std::string& candidate) {
            to = CreateExclusive(fd, candidate);
            return to.IsOpen() ? 0 : errno;
        });
        return used && FillCopy(from.Get(), st, std::move(to), fd, *used, stopped);
    }
    if (!S_ISDIR(st.st_mode) || (st.st_dev == device_ && st.st_ino == inode_)) return false;
    OwnedFd from(::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!from.IsOpen()) return false;
    std::optional<std::string> used = MakeUnique(name, [&](const std::string& candidate) {
        return ::mkdirat(fd, candidate.c_str(), 0700) == 0 ? 0 : errno;
    });
    if (!used) return false;
    OwnedFd to(::openat(fd, used->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!to.IsOpen()) return false;
    CopyTree(from.Get(), st.st_dev, to.Get(), stopped);
    ::fchmod(to.Get(), CopyMode(st.st_mode) | 0700);
    CopyTimes(to.Get(), st);
    return true;
}

void FolderDirectory::CopyTree(int from, dev_t device, int to,
                               const std::function<bool()>& stopped, int level) {
    for (const std::string& entry : EntryNames(from)) {
        if (stopped && stopped()) return;
        const char* name = entry.c_str();
        struct stat st {};
        if (::fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The folder itself is never copied into itself, and the copy stays on the file
            // system of the directory copied.
            if ((st.st_dev == device_ && st.st_ino == inode_) || st.st_dev != device ||
                level >= kMostLevels)
                continue;
            OwnedFd sub(::openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.IsOpen() || ::mkdirat(to, name, 0700) != 0) continue;
            OwnedFd copy(::openat(to, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!copy.IsOpen()) continue;
            CopyTree(sub.Get(), device, copy.Get(), stopped, level + 1);
            ::fchmod(copy.Get(), CopyMode(st.st_mode) | 0700);
            CopyTimes(copy.Get(), st);
        } else if (S_ISREG(st.st_mode)) {
            OwnedFd file = OpenRegularFile(from, name, O_NOFOLLOW, st);
            if (!file.IsOpen()) continue;
            if (OwnedFd copy = CreateExclusive(to, entry); copy.IsOpen())
                FillCopy(file.Get(), st, std::move(copy), to, entry, stopped);
        } else if (S_ISLNK(st.st_mode)) {
            std::vector<char> target(PATH_MAX + 1);
            const ssize_t n = ::readlinkat(from, name, target.data(), target.size() - 1);
            if (n < 0) continue;
            target[static_cast<size_t>(n)] = 0;
            ::symlinkat(target.data(), to, name);
        }
        // Pipes, sockets and devices are left out: opening them could block or change them.
    }
}

bool FolderDirectory::RemoveObjects() {
    return RemoveEntries(fd_.Get(), device_, true);
}

} // namespace qob
