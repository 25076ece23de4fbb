// Directory trees read through descriptors, for the tools that walk or remove a whole tree:
// the top directory opened once, every directory below it opened relative to its parent and
// never through a symbolic link, entries examined without following links. A walk never leaves
// the file system and mount its top directory is on, so a tree is what lies below it, nothing
// that a link or another mount brings in.
#pragma once

#include "platform/return_codes.h"

#include <cstdint>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace qob::platform {

// A file or directory by its device and inode, whatever path led to it.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// One entry of a directory, as the entry itself is (a link is a link, never what it leads to).
struct TreeEntry {
    std::string name;
    bool isDirectory = false; // a directory (never a link to one)
    bool isLink = false;      // a symbolic link
    // With status: the entry's own size, its allocated space (blocks x 512) and identity.
    bool hasStatus = false;
    std::uint64_t size = 0;
    std::uint64_t allocated = 0;
    FileId id;
    std::uint64_t mountId = 0; // 0 when the host does not tell
};

// One open directory of a walk, read one entry at a time. "." and ".." are never listed.
class TreeDirectory {
public:
    TreeDirectory() = default;
    ~TreeDirectory();
    TreeDirectory(const TreeDirectory&) = delete;
    TreeDirectory& operator=(const TreeDirectory&) = delete;
    TreeDirectory(TreeDirectory&& other) noexcept;
    TreeDirectory& operator=(TreeDirectory&& other) noexcept;

    // Opens the top directory of a walk by its host path. ERROR_PATH_NOT_FOUND when it does not
    // exist or is no directory, ERROR_ACCESS_DENIED when it cannot be read. With noFollow, a
    // last component that is a symbolic link is refused (ERROR_PATH_NOT_FOUND).
    ReturnCode Open(const std::string& hostPath, bool noFollow = false);

    // Opens the subdirectory name of parent. Never through a link: ERROR_PATH_NOT_FOUND when
    // the name is not (or no longer) a directory; ERROR_NOT_SAME_DEVICE when it lies on another
    // file system or mount than parent (it is then not opened at all).
    ReturnCode OpenChild(const TreeDirectory& parent, std::string_view name);
    // The same for an entry of parent read with its status (it is not looked at again first).
    ReturnCode OpenChild(const TreeDirectory& parent, const TreeEntry& entry);

    // The next entry: NO_ERROR, ERROR_NO_MORE_FILES at the end, or the reading error. withStatus
    // asks for every entry's status (sizes, identity); without it only directories and entries
    // the directory does not type get theirs.
    ReturnCode Next(TreeEntry& entry, bool withStatus);

    // Every remaining entry, in the directory's order. On a reading error the entries read so
    // far are kept and the error is returned.
    ReturnCode ReadAll(std::vector<TreeEntry>& entries);

    // The status of the entry name here (not following a link): NO_ERROR or what the host says.
    ReturnCode StatusOf(std::string_view name, TreeEntry& entry) const;

    bool IsOpen() const { return dir_ != nullptr; }
    int Fd() const;
    FileId Id() const { return id_; }
    std::uint64_t MountId() const { return mountId_; }
    // Whether an entry (with status) lies on this directory's file system and mount.
    bool SameMount(const TreeEntry& entry) const;
    void Close();

private:
    ReturnCode Adopt(int fd);
    ReturnCode StatusAt(TreeEntry& entry) const; // of entry.name

    DIR* dir_ = nullptr;
    FileId id_;
    std::uint64_t mountId_ = 0;
};

// The top directory of a tree that is to be removed, looked at as the directory itself: the
// path is not followed when it is a symbolic link, the directory is opened once and checked to
// be the one the path names, and the directory that holds it is opened too.
struct TreeTop {
    bool isLink = false;         // the path itself is a symbolic link: nothing is opened
    bool holdsDriveRoot = false; // it is "/" or a drive's root, or a drive's root lies in it
    std::string realPath;
    TreeDirectory directory;
    TreeDirectory holder; // the directory it lies in
    std::string name;     // its name there
};

// NO_ERROR when the directory and its holder are open (or the path is a link); else the
// reason the directory cannot be read (ERROR_PATH_NOT_FOUND also when it changed meanwhile).
// holdsDriveRoot is told whenever the real path is known.
ReturnCode OpenTreeTop(const std::string& hostPath, TreeTop& top);

} // namespace qob::platform
