// Writing a file's contents whole, so that a failure or a crash at any moment leaves either the
// old contents or the new ones under the name, never a mixture and never a stray copy.
//
// The new contents go to a temporary file without a name in the target's directory (a named
// one, hidden as ".qob-XXXXXX", where the file system has no unnamed files). It is given the
// target's owner, group, whole mode and extended attributes (and so its ACLs). When every
// write and the sync have succeeded, it is named, closed (the close checked too) and renamed
// over the target, and the directory is synced: an unnamed temporary has a name only for
// that moment. A target reached through symbolic links is the file they lead to;
// the links stay links.
//
// Some files cannot be replaced by another file without losing something, and are written in
// place instead (from the start, then cut to the new length, then synced), as a plain write
// would: a file with more than one hard link (all its names must see the change), a file
// whose owner, group, mode or extended attributes the temporary cannot be given, and a file in
// a directory that takes no new file. Only the atomic write promises old-or-new.
#pragma once

#include "platform/file_identity.h"
#include "platform/owned_fd.h"
#include "platform/return_codes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qob::platform {

struct WholeFileWriteOptions {
    // When set, the target must still be this file when it is replaced (checked when the write
    // opens and again right before the rename, or before writing in place); otherwise nothing
    // is changed and the write ends with ERROR_FILE_CHANGED.
    std::optional<FileIdentity> expected;
    // The target must exist (ERROR_OPEN_FAILED otherwise).
    bool mustExist = false;
    // The target must not exist: it is never overwritten, also not by a file that appears
    // while it is written (ERROR_FILE_EXISTS).
    bool mustBeNew = false;
    // The mode of a file that did not exist (its permission and set-id bits); without it a new
    // file gets 0666 less the umask.
    std::optional<std::uint32_t> newFileMode;
};

// One whole-file write: Open, any number of Write calls, then Commit. Going away without a
// Commit (or Abandon) leaves the old file as it was and nothing behind, except for a write
// that had to go in place, which is then left as far as it got.
class WholeFileWrite {
public:
    WholeFileWrite() = default;
    ~WholeFileWrite();
    WholeFileWrite(const WholeFileWrite&) = delete;
    WholeFileWrite& operator=(const WholeFileWrite&) = delete;
    WholeFileWrite(WholeFileWrite&& other) noexcept;
    WholeFileWrite& operator=(WholeFileWrite&& other) noexcept;

    // Starts writing the host file hostPath. Codes: ERROR_ACCESS_DENIED for a directory, a
    // special file, a file without its owner's write bit and host denials;
    // ERROR_OPEN_FAILED when a file that must exist does not; ERROR_PATH_NOT_FOUND when the
    // directory does not exist; ERROR_FILE_EXISTS, ERROR_FILE_CHANGED as the options say; a
    // symbolic link that leads nowhere is not written through (ERROR_ACCESS_DENIED); the rest
    // mapped from errno. A write still open in this object is abandoned first.
    ReturnCode Open(const std::string& hostPath, const WholeFileWriteOptions& options = {});
    // The same for a DOS path (resolved like any typed path).
    ReturnCode OpenDosPath(std::string_view dosPath, const WholeFileWriteOptions& options = {});

    // Appends size bytes. ERROR_DISK_FULL, ERROR_WRITE_FAULT and the other write codes; after
    // a failure every later call gives the same code and Commit gives it too.
    ReturnCode Write(const void* data, std::size_t size);

    // Makes the new contents the file's. NO_ERROR once they are under the name and synced; on
    // any failure the old file is left as it was (in place: as far as the write got) and the
    // temporary is gone. ERROR_FILE_CHANGED when the target is no longer the file expected.
    ReturnCode Commit();

    // Gives the write up; the old file stays.
    void Abandon();

    bool IsOpen() const { return phase_ != Phase::Closed; }
    // The write goes straight into the file (see above).
    bool InPlace() const { return inPlace_; }
    // The host file written: where the links lead.
    const std::string& TargetPath() const { return target_; }

private:
    enum class Phase { Closed, Open, Failed };

    ReturnCode OpenTemporary(bool exists);
    ReturnCode OpenInPlace();
    ReturnCode TakeOverAttributes();
    ReturnCode CommitReplacing();
    ReturnCode CommitInPlace();
    ReturnCode CheckStillExpected() const;
    ReturnCode Fail(ReturnCode rc);
    void Reset();

    Phase phase_ = Phase::Closed;
    ReturnCode failure_ = NO_ERROR;
    WholeFileWriteOptions options_;
    std::string target_;        // host path of the file written
    std::string directory_;     // its directory
    std::string name_;          // its last component
    OwnedFd directoryFd_;       // the directory, for the temporary, the rename and the sync
    OwnedFd fd_;                // the temporary, or the file itself in place
    std::string temporaryName_; // name of a named temporary in the directory (empty: unnamed)
    bool inPlace_ = false;
    bool targetExisted_ = false;
    std::uint32_t targetMode_ = 0; // the old file's whole mode (07777), to be given back
    std::uint32_t targetUid_ = 0;
    std::uint32_t targetGid_ = 0;
    std::uint64_t written_ = 0;
};

// The whole buffer as one write: Open, Write, Commit.
ReturnCode WriteWholeFile(const std::string& hostPath, const void* data, std::size_t size,
                          const WholeFileWriteOptions& options = {});
ReturnCode WriteWholeDosFile(std::string_view dosPath, const void* data, std::size_t size,
                             const WholeFileWriteOptions& options = {});

// The moments at which a write can be stopped or failed from outside, for tests.
enum class WriteStep {
    CreateTemporary,  // before the temporary is made: an error stands for the directory's answer
    UnnamedTemporary, // before an unnamed temporary is made: an error stands for a file system
                      // that has none (a named one is made instead)
    DataWritten,      // every byte is written (Commit has begun)
    BeforeSync,       // an error stands for the sync's own failure
    AfterSync,
    BeforeRename, // the temporary is complete; the target is checked next, then the temporary
                  // is named (when it has no name yet) and renamed over it
};

// Called at every step with the target's host path: NO_ERROR goes on, any other code fails the
// write there as if the host had answered it. A hook may also end the process to stand for a
// crash. Installs hook (an empty one removes it) and returns the one it replaces.
using WriteStepHook = std::function<ReturnCode(WriteStep step, const std::string& target)>;
WriteStepHook SetWriteStepHook(WriteStepHook hook);

} // namespace qob::platform
