// Directories of a tree read through descriptors.
#include "platform/tree_walk.h"

#include "platform/drive_table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace qob::platform {
namespace {

// Opens the directories of a tree by descriptor and lists their entries, without following links
// or crossing into another mount on the way down. OpenTreeTop checks the starting path and opens
// it and the directory holding it; OpenChild then descends one level at a time, and Next or
// ReadAll lists what is there. A successful open goes through Adopt, which records the identity
// and mount that SameMount compares with those of an entry. The directory stream owns the
// descriptor, and Next and ReadAll share its one read position.
constexpr unsigned kStatusMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_INO | STATX_MNT_ID;

void FillStatus(const struct statx& sx, TreeEntry& entry) {
    entry.hasStatus = true;
    entry.isDirectory = S_ISDIR(sx.stx_mode);
    entry.isLink = S_ISLNK(sx.stx_mode);
    entry.size = entry.isDirectory ? 0 : sx.stx_size;
    // stx_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are
    // 4096 bytes.
    entry.allocated = entry.isDirectory ? 0 : sx.stx_blocks * 512;
    entry.id = {makedev(sx.stx_dev_major, sx.stx_dev_minor), static_cast<ino_t>(sx.stx_ino)};
    // A kernel that cannot report the mount leaves the bit out of stx_mask; 0 then stands for
    // unknown.
    entry.mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
}

bool IsDotName(const char* name) {
    // Matches exactly "." and ".."; names such as ".a" or "..." are ordinary entries.
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// A name that is no directory (or no longer one) where a directory was expected.
ReturnCode OpenFailure(int error) {
    // A link refused by O_NOFOLLOW shows up as ELOOP or ENOTDIR, a vanished name as ENOENT.
    if (error == ELOOP || error == ENOTDIR || error == ENOENT) return ERROR_PATH_NOT_FOUND;
    return ReturnCodeFromErrno(error, Operation::Find);
}

} // namespace

TreeDirectory::~TreeDirectory() {
    Close();
}

// The source is left without a stream, so its destructor closes nothing and its Fd gives -1.
TreeDirectory::TreeDirectory(TreeDirectory&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)), id_(other.id_), mountId_(other.mountId_) {}

TreeDirectory& TreeDirectory::operator=(TreeDirectory&& other) noexcept {
    if (this != &other) {
        Close();
        dir_ = std::exchange(other.dir_, nullptr);
        id_ = other.id_;
        mountId_ = other.mountId_;
    }
    return *this;
}

void TreeDirectory::Close() {
    // closedir closes the descriptor under the stream as well; it must not be closed separately.
    if (dir_) closedir(dir_);
    dir_ = nullptr;
}

int TreeDirectory::Fd() const {
    return dir_ ? dirfd(dir_) : -1;
}

// Takes over fd whatever the outcome: each failure closes it, and success hands it to the stream.
// Callers must not close it themselves.
ReturnCode TreeDirectory::Adopt(int fd) {
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, kStatusMask, &sx) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        close(fd);
        return ReturnCodeFromErrno(error, Operation::Find);
    }
    TreeEntry self;
    FillStatus(sx, self);
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        return ReturnCodeFromErrno(error, Operation::Find);
    }
    // The members change only from here on, when nothing more can fail.
    Close();
    dir_ = dir;
    id_ = self.id;
    mountId_ = self.mountId;
    return NO_ERROR;
}

ReturnCode TreeDirectory::Open(const std::string& hostPath, bool noFollow) {
    Close();
    const int fd =
        open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) return OpenFailure(errno);
    return Adopt(fd);
}

ReturnCode TreeDirectory::OpenChild(const TreeDirectory& parent, std::string_view name) {
    // Comes before parent is looked at, so parent must be a different object: going down a level
    // takes a second TreeDirectory.
    Close();
    if (!parent.IsOpen()) return ERROR_INVALID_HANDLE;
    TreeEntry entry;
    if (ReturnCode rc = parent.StatusOf(name, entry); rc != NO_ERROR)
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
    // StatusOf has set hasStatus, so the other overload carries on and does not call back here.
    return OpenChild(parent, entry);
}

ReturnCode TreeDirectory::OpenChild(const TreeDirectory& parent, const TreeEntry& entry) {
    // Without a status the entry has no identity or mount to compare, so it is looked up by name
    // first.
    if (!entry.hasStatus) return OpenChild(parent, std::string_view(entry.name));
    Close();
    if (!parent.IsOpen()) return ERROR_INVALID_HANDLE;
    // Looked at first without following or mounting anything: a mount point is never opened.
    if (!entry.isDirectory) return ERROR_PATH_NOT_FOUND;
    if (!parent.SameMount(entry)) return ERROR_NOT_SAME_DEVICE;
    const int fd =
        openat(parent.Fd(), entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return OpenFailure(errno);
    if (ReturnCode rc = Adopt(fd); rc != NO_ERROR) return rc;
    // What was opened is what counts: something mounted there meanwhile is left alone.
    TreeEntry opened;
    opened.id = id_;
    opened.mountId = mountId_;
    if (!parent.SameMount(opened)) {
        Close();
        return ERROR_NOT_SAME_DEVICE;
    }
    return NO_ERROR;
}

ReturnCode TreeDirectory::StatusOf(std::string_view name, TreeEntry& entry) const {
    if (!dir_) return ERROR_INVALID_HANDLE;
    entry.name.assign(name);
    return StatusAt(entry);
}

ReturnCode TreeDirectory::StatusAt(TreeEntry& entry) const {
    // The plain status call is the cheaper one; only a directory needs its mount as well.
    struct stat st {};
    if (fstatat(dirfd(dir_), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return ReturnCodeFromErrno(errno);
    entry.hasStatus = true;
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.isLink = S_ISLNK(st.st_mode);
    entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
    entry.allocated = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_blocks) * 512;
    entry.id = {st.st_dev, st.st_ino};
    // Stays 0 for anything but a directory, and when statx cannot tell; SameMount then goes by the
    // device alone.
    entry.mountId = 0;
    if (entry.isDirectory) {
        struct statx sx {};
        if (statx(dirfd(dir_), entry.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                  STATX_MNT_ID, &sx) == 0 &&
            (sx.stx_mask & STATX_MNT_ID))
            entry.mountId = sx.stx_mnt_id;
    }
    return NO_ERROR;
}

ReturnCode TreeDirectory::Next(TreeEntry& entry, bool withStatus) {
    if (!dir_) return ERROR_INVALID_HANDLE;
    for (;;) {
        // readdir returns null both at the end and on failure; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* d = readdir(dir_);
        if (!d)
            return errno == 0 ? ERROR_NO_MORE_FILES : ReturnCodeFromErrno(errno, Operation::Find);
        if (IsDotName(d->d_name)) continue;
        // The entry is refilled in place: its name keeps its room from one entry to the next.
        entry.name.assign(d->d_name);
        entry.hasStatus = false;
        entry.size = entry.allocated = 0;
        entry.id = {};
        entry.mountId = 0;
        entry.isDirectory = d->d_type == DT_DIR;
        entry.isLink = d->d_type == DT_LNK;
        // Some file systems give no type. The status is then read even when not asked for, as
        // isDirectory and isLink would otherwise be false for everything.
        if (!withStatus && d->d_type != DT_UNKNOWN) return NO_ERROR;
        const ReturnCode rc = StatusAt(entry);
        // An entry removed since the directory was read is no longer part of the tree.
        if (rc == ERROR_FILE_NOT_FOUND) continue;
        return rc;
    }
}

// Appends to entries without clearing them and starts at the stream's present position. After an
// error, the entries read so far stay in the vector.
ReturnCode TreeDirectory::ReadAll(std::vector<TreeEntry>& entries) {
    TreeEntry entry;
    for (;;) {
        const ReturnCode rc = Next(entry, false);
        if (rc == ERROR_NO_MORE_FILES) return NO_ERROR;
        if (rc != NO_ERROR) return rc;
        // Next assigns the name and the other fields afresh, so the moved-from entry can be used
        // again.
        entries.push_back(std::move(entry));
    }
}

bool TreeDirectory::SameMount(const TreeEntry& entry) const {
    if (entry.id.device != id_.device) return false;
    // Two known mount ids must agree. This catches a bind mount of the same file system, where the
    // device numbers are equal.
    return mountId_ == 0 || entry.mountId == 0 || entry.mountId == mountId_;
}

namespace {

// Finds out whether a drive's root is this directory or lies below it. Comparing paths finds the
// roots below; device and inode find the same directory reached by another path.
bool HoldsDriveRoot(const std::string& realPath, FileId id) {
    // Needs its own test: against a root "/home", the prefix test below would look at 'h' and find
    // no slash.
    if (realPath == "/") return true;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::optional<std::string> root = DriveRoot(letter);
        if (!root) continue;
        if (*root == realPath) return true;
        // The slash keeps "/data2" from counting as below "/data".
        if (root->size() > realPath.size() && root->compare(0, realPath.size(), realPath) == 0 &&
            (*root)[realPath.size()] == '/')
            return true;
        struct stat st {};
        if (stat(root->c_str(), &st) == 0 && FileId{st.st_dev, st.st_ino} == id) return true;
    }
    return false;
}

} // namespace

// NO_ERROR does not mean that a directory is open: for a link or a directory holding a drive root
// only the flag is set, so callers must look at isLink and holdsDriveRoot first.
ReturnCode OpenTreeTop(const std::string& hostPath, TreeTop& top) {
    struct stat named {};
    if (lstat(hostPath.c_str(), &named) != 0) return OpenFailure(errno);
    if (S_ISLNK(named.st_mode)) {
        top.isLink = true;
        return NO_ERROR;
    }
    if (!S_ISDIR(named.st_mode)) return ERROR_PATH_NOT_FOUND;
    char real[PATH_MAX];
    // The last part is known to be no link; this resolves links in the parts before it, so that
    // name and holder come from the real path.
    if (!realpath(hostPath.c_str(), real)) return OpenFailure(errno);
    top.realPath = real;
    const FileId id{named.st_dev, named.st_ino};
    top.holdsDriveRoot = HoldsDriveRoot(top.realPath, id);
    if (top.holdsDriveRoot) return NO_ERROR;
    if (ReturnCode rc = top.directory.Open(top.realPath, true); rc != NO_ERROR) return rc;
    // The path may have come to name another directory since lstat, so what was opened must be the
    // one examined.
    if (top.directory.Id() != id) {
        top.directory.Close();
        return ERROR_PATH_NOT_FOUND;
    }
    // "/a/b" gives the name "b" and the holder "/a"; for "/a" the holder is "/". "/" itself has
    // already returned above, so the name is not empty.
    const std::size_t slash = top.realPath.find_last_of('/');
    top.name = top.realPath.substr(slash + 1);
    const std::string holder = slash == 0 ? std::string("/") : top.realPath.substr(0, slash);
    if (ReturnCode rc = top.holder.Open(holder); rc != NO_ERROR) {
        // Keeps a failed call from leaving the top open without its holder.
        top.directory.Close();
        return rc;
    }
    return NO_ERROR;
}

} // namespace qob::platform
