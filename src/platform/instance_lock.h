// The single-copy marker: a per-user lock file that one running copy of the program holds
// (the named mutex "\sem32\run"). It is an flock on an open file, so a copy that died leaves
// no stale lock behind.
#pragma once

#include "platform/owned_fd.h"
#include "platform/return_codes.h"

#include <string>

namespace qob::platform {

class InstanceLock {
public:
    // The lock file lives in directory, by default $XDG_RUNTIME_DIR, else /tmp/qob-<uid>
    // (created for the user alone when missing).
    explicit InstanceLock(std::string directory = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // NO_ERROR when this object now holds the lock, ERROR_DUPLICATE_NAME when another copy
    // holds it, ERROR_ACCESS_DENIED (or another code) when the lock file cannot be made safely
    // (for instance /tmp/qob-<uid> belongs to someone else).
    ReturnCode TryAcquire();

    // Gives the lock up (also done by the destructor).
    void Release();

    bool Held() const { return fd_.IsOpen(); }

    // The lock file's host path.
    const std::string& Path() const { return path_; }

private:
    std::string directory_;
    std::string path_;
    OwnedFd fd_;
};

} // namespace qob::platform
