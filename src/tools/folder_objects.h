// The results folder on disk: a directory this program made (it holds the marker file), into
// which found objects go as symbolic links ("shadows") or as copies, each under a name of its
// own. Every operation works relative to the folder's open directory and follows no link inside
// it, so nothing done here reaches outside the folder; an old folder is reused only when it
// carries the marker.
#pragma once

#include "platform/owned_fd.h"

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace qob {

// The file that marks a folder as this program's own.
inline constexpr char kFolderMarkerName[] = ".qob-results-folder";

class FolderDirectory {
public:
    enum class Reuse {
        Keep,  // an old folder keeps its objects
        Empty, // an old folder loses its objects
    };

    // Opens the folder name in the host directory parent, making it when it does not exist. An
    // existing folder is taken only when it is a directory (not a link to one) with the marker;
    // then with Reuse::Empty its own entries are removed. nullopt when the folder cannot be had.
    static std::optional<FolderDirectory> Open(const std::string& parent, const std::string& name,
                                               Reuse reuse);

    FolderDirectory(FolderDirectory&&) = default;
    FolderDirectory& operator=(FolderDirectory&&) = default;

    // The folder's host path (through the real path of its parent).
    const std::string& HostPath() const { return hostPath_; }
    // Whether a host path is the folder itself or lies inside it, also when it reaches the
    // folder through a link on the way (a linked desktop directory, a search started there).
    bool Contains(std::string_view hostPath) const;

    // Puts a symbolic link to the object at hostPath into the folder; false when it could not
    // be made.
    bool AddShadow(const std::string& hostPath);
    // Copies the object at hostPath into the folder: a regular file with its contents, a
    // directory with its tree (links inside it as links, other special files left out, the
    // folder itself never entered). stopped is asked between the entries of a tree and between
    // the pieces of a file; a file stopped part way is removed. False when nothing could be
    // copied.
    bool AddCopy(const std::string& hostPath, const std::function<bool()>& stopped = {});

    // Removes every entry of the folder but the marker: links as links, copied trees depth
    // first, never leaving the folder's file system. False when an entry stayed.
    bool RemoveObjects();

private:
    FolderDirectory() = default;
    // Makes an entry of a name not yet used in the folder: make(name) answers 0 when it made the
    // entry, else the errno (EEXIST: try the next name). The name used, or nullopt.
    std::optional<std::string> MakeUnique(const std::string& wanted,
                                          const std::function<int(const std::string&)>& make);

    // Copies the entries of the directory from (on device) into the directory to.
    void CopyTree(int from, dev_t device, int to, const std::function<bool()>& stopped,
                  int level = 0);

    platform::OwnedFd fd_;
    std::string hostPath_;
    std::string name_; // the folder's own name in its parent
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // The next number to try for each name that was already taken.
    std::unordered_map<std::string, unsigned> nextNumber_;
};

// The name a found object gets in the folder, for a name already taken: "NAME (2).EXT",
// "NAME (3).EXT", ...; a name whose only dot leads it (".profile") has no extension.
std::string NumberedName(const std::string& name, unsigned number);

} // namespace qob
