// A fresh temporary directory for one test, removed with everything in it afterwards, and
// small helpers to fill it. MapAsDrive makes it a drive letter and the current drive.
#pragma once

#include "platform/scoped_seam.h"

#include <ctime>
#include <string>

namespace qob::platform::testing {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The host path of the tree's root (a real path) or of a name below it.
    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const;

    // Creates a file with the given contents (directories on the way must exist).
    void WriteFile(const std::string& relative, const std::string& contents) const;
    void MakeDir(const std::string& relative) const;
    void MakeLink(const std::string& relative, const std::string& target) const;
    void MakeFifo(const std::string& relative) const;
    // Sets the last-access and last-write times.
    void SetTimes(const std::string& relative, std::time_t access, std::time_t write) const;

    // Empties the drive table, maps letter to the tree and makes it the current drive at
    // its root. The drive table and the current directories as they were before are put back
    // when the tree goes.
    void MapAsDrive(char letter);

private:
    std::string root_;
    bool mapped_ = false;
    ScopeExit restoreDrives_;
};

} // namespace qob::platform::testing
