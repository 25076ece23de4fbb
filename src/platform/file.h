// Open files: read, write, set the size, query the size, close.
// Opening never touches a special file (FIFO, socket, device): it would block or have side
// effects, so it is refused with ERROR_ACCESS_DENIED, as is a directory. Opening a read-only
// file (no owner write bit) for writing is refused with ERROR_ACCESS_DENIED too, whoever runs
// the program. Sharing modes are not enforced.
#pragma once

#include "platform/owned_fd.h"
#include "platform/return_codes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qob::platform {

enum class OpenMode {
    ReadOnly,      // an existing file, for reading
    WriteOnly,     // an existing file, for writing
    ReadWrite,     // an existing file, for reading and writing
    CreateReplace, // create it when new, cut an existing one to 0 bytes; reading and writing
    CreateNew,     // create it; ERROR_FILE_EXISTS when it exists; reading and writing
};

class File {
public:
    File() = default;
    File(File&&) noexcept = default;
    File& operator=(File&&) noexcept = default;

    bool IsOpen() const { return fd_.IsOpen(); }

    // Reads up to length bytes from the current position; fewer only at the end of the file.
    ReturnCode Read(void* buffer, std::size_t length, std::size_t& bytesRead);

    // Writes all length bytes at the current position (ERROR_DISK_FULL when the disk is full).
    ReturnCode Write(const void* data, std::size_t length, std::size_t& bytesWritten);

    // Moves the position to offset bytes from the start.
    ReturnCode Seek(std::uint64_t offset);

    // Cuts or extends the file to size bytes (the position is not moved).
    ReturnCode SetSize(std::uint64_t size);

    // The file's size in bytes (DosQueryFileInfo).
    ReturnCode QuerySize(std::uint64_t& size) const;

    // Closes the file; ERROR_INVALID_HANDLE when it was not open. Also done by the destructor.
    ReturnCode Close();

    // The host file descriptor, -1 when closed.
    int NativeHandle() const { return fd_.Get(); }

private:
    friend class KeptFile;
    friend ReturnCode OpenHostFile(const std::string& hostPath, OpenMode mode, File& file);
    friend ReturnCode OpenListedFileForReading(int directoryFd, const std::string& hostPath,
                                               File& file, std::uint64_t& size);
    OwnedFd fd_;
};

// A regular file opened for reading by the directory search that listed it, kept open until
// its content search reads it: the open then needs no second look-up of the name, and the
// listing's status is the open file's own. The files kept open at a time stay within a share
// of the process's open-file limit (Reserve refuses beyond it); closing one gives its place
// back.
class KeptFile {
public:
    KeptFile() = default;
    ~KeptFile();
    KeptFile(KeptFile&&) noexcept = default;
    KeptFile& operator=(KeptFile&& other) noexcept;

    bool IsOpen() const { return fd_.IsOpen(); }
    // The open file, handed over for reading (its place in the share is given back); a closed
    // File when none is kept.
    File Take();
    void Close();

    // A place in the share for one more file, or false when the share is used up.
    static bool Reserve();
    // Gives back a place reserved and not used by Adopt.
    static void Unreserve();
    // Files kept open now, and the most there may be.
    static std::size_t InUse();
    static std::size_t Limit();
    // Sets the share up (and grows the descriptor table for it) now: best called at start-up
    // before other threads run, when growing the table makes nobody wait.
    static void Prepare() { Limit(); }

    // Takes fd (opened on a place Reserve gave).
    static KeptFile Adopt(int fd);

private:
    OwnedFd fd_;
};

// Opens a file named by a DOS path (resolved like any typed path). Codes: ERROR_OPEN_FAILED
// when a file that must exist does not, ERROR_PATH_NOT_FOUND when its directory does not,
// ERROR_ACCESS_DENIED for directories, special files, read-only files opened for writing and
// host permission denials, ERROR_TOO_MANY_OPEN_FILES, ERROR_FILENAME_EXCED_RANGE and the rest
// mapped from errno. Any file still open in file is closed first.
ReturnCode OpenFile(std::string_view dosPath, OpenMode mode, File& file);

// The same for a host path (no case-insensitive resolution).
ReturnCode OpenHostFile(const std::string& hostPath, OpenMode mode, File& file);

// Opens for reading a host file that a directory search has just listed as a regular file (or
// a link to one), with one open and one status call, and gives its size. The look at the name
// before opening is left out; a name that has meanwhile become anything but a regular file is
// still refused with ERROR_ACCESS_DENIED and never read. Failures give OpenHostFile's codes.
ReturnCode OpenListedFileForReading(const std::string& hostPath, File& file, std::uint64_t& size);

// The same, the file named by its last path component relative to the open directory
// directoryFd (when not -1), which spares the walk along the whole path.
ReturnCode OpenListedFileForReading(int directoryFd, const std::string& hostPath, File& file,
                                    std::uint64_t& size);

} // namespace qob::platform
