// Return codes of the host services, with the values and names the program has always used,
// and the mapping from the host's errno values to them.
#pragma once

#include <cstdint>

namespace qob::platform {

using ReturnCode = std::uint32_t;

inline constexpr ReturnCode NO_ERROR = 0;
inline constexpr ReturnCode ERROR_INVALID_FUNCTION = 1;
inline constexpr ReturnCode ERROR_FILE_NOT_FOUND = 2;
inline constexpr ReturnCode ERROR_PATH_NOT_FOUND = 3;
inline constexpr ReturnCode ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr ReturnCode ERROR_ACCESS_DENIED = 5;
inline constexpr ReturnCode ERROR_INVALID_HANDLE = 6;
inline constexpr ReturnCode ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr ReturnCode ERROR_INVALID_DRIVE = 15;
inline constexpr ReturnCode ERROR_CURRENT_DIRECTORY = 16;
inline constexpr ReturnCode ERROR_NOT_SAME_DEVICE = 17;
inline constexpr ReturnCode ERROR_NO_MORE_FILES = 18;
inline constexpr ReturnCode ERROR_WRITE_PROTECT = 19;
inline constexpr ReturnCode ERROR_NOT_READY = 21;
inline constexpr ReturnCode ERROR_NOT_DOS_DISK = 26;
inline constexpr ReturnCode ERROR_WRITE_FAULT = 29;
inline constexpr ReturnCode ERROR_READ_FAULT = 30;
inline constexpr ReturnCode ERROR_GEN_FAILURE = 31;
inline constexpr ReturnCode ERROR_SHARING_VIOLATION = 32;
inline constexpr ReturnCode ERROR_LOCK_VIOLATION = 33;
inline constexpr ReturnCode ERROR_HANDLE_DISK_FULL = 39;
inline constexpr ReturnCode ERROR_NOT_SUPPORTED = 50;
inline constexpr ReturnCode ERROR_FILE_EXISTS = 80;
inline constexpr ReturnCode ERROR_INVALID_PARAMETER = 87;
inline constexpr ReturnCode ERROR_DRIVE_LOCKED = 108;
inline constexpr ReturnCode ERROR_OPEN_FAILED = 110;
inline constexpr ReturnCode ERROR_BUFFER_OVERFLOW = 111;
inline constexpr ReturnCode ERROR_DISK_FULL = 112;
inline constexpr ReturnCode ERROR_SEEK_ON_DEVICE = 132;
inline constexpr ReturnCode ERROR_DIR_NOT_EMPTY = 145;
inline constexpr ReturnCode ERROR_MAX_THRD_REACHED = 164;
inline constexpr ReturnCode ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr ReturnCode ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr ReturnCode ERROR_DUPLICATE_NAME = 285;
inline constexpr ReturnCode ERROR_NOT_OWNER = 288;
inline constexpr ReturnCode ERROR_TIMEOUT = 640;

// The program's own codes, for conditions no host call reports by itself; kept far above the
// system's so that they never mean anything else.
// The file is no longer the one that was read (another was put in its place, or it changed).
inline constexpr ReturnCode ERROR_FILE_CHANGED = 0xFF01;

// What the failing call was doing; a few errno values mean different things for each
// (EIO is a read fault while reading and a write fault while writing, a missing name is
// "file not found" for most calls but "open failed" for an open of an existing file).
enum class Operation {
    General,
    Open,   // opening a file that must exist
    Create, // creating or replacing a file
    Read,
    Write,
    Find, // directory search
    RemoveDir,
    ChangeDir,
};

// Maps a host errno value to the return code the program expects of the call.
ReturnCode ReturnCodeFromErrno(int errnoValue, Operation operation = Operation::General);

} // namespace qob::platform
