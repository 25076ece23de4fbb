// The calls that remove the entries of a tree opened through descriptors (tree_walk.h): each
// acts on a name of an open directory, never through a symbolic link, and answers with the
// return code the program tests. The calls are one replaceable object, so that tests can
// drive every failure the deleter reports (a process run as root is never refused by
// permissions) and change the tree at the moment it is entered.
#pragma once

#include "platform/return_codes.h"
#include "platform/tree_walk.h"

#include <string>
#include <string_view>

namespace qob::platform {

class TreeRemovalCalls {
public:
    virtual ~TreeRemovalCalls() = default;

    // Deletes an entry that is no directory (a link itself, never what it leads to).
    // ERROR_FILE_NOT_FOUND when it is gone, ERROR_SHARING_VIOLATION when it is busy,
    // ERROR_ACCESS_DENIED when the host refuses.
    virtual ReturnCode DeleteEntry(int directoryFd, const std::string& name);

    // Removes an empty subdirectory whose identity is id. ERROR_CURRENT_DIRECTORY when it is
    // the current directory of a drive, ERROR_PATH_NOT_FOUND when it is gone,
    // ERROR_ACCESS_DENIED when it is not empty, is a mount point or the host refuses.
    virtual ReturnCode RemoveDirectory(int directoryFd, const std::string& name, FileId id);

    // Gives an entry its owner write bit back (the program's "normal" attributes), never
    // through a link: a link has no attributes of its own and is left as it is.
    virtual ReturnCode ClearAttributes(int directoryFd, const std::string& name);

    // Lets the owner change the open directory itself (write and search permission), so
    // that its entries can be removed.
    virtual ReturnCode AllowChanges(int directoryFd);

    // Told right before the subdirectory name of an open directory is entered; the program's
    // calls do nothing here.
    virtual void Entering(int directoryFd, const std::string& name);
};

// The calls in use (the program's own unless a test installed others).
TreeRemovalCalls& RemovalCalls();
// Installs calls (nullptr: the program's own again) and returns the ones replaced.
TreeRemovalCalls* SetRemovalCalls(TreeRemovalCalls* calls);

// Clears read-only, hidden, system and archive of a file or directory named by a DOS path,
// never through a symbolic link: a link is left as it is (and that counts as done).
ReturnCode ClearEntryAttributes(std::string_view dosPath);

} // namespace qob::platform
