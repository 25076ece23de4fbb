// The errno -> return code table.
#include "platform/return_codes.h"

#include <cerrno>

namespace qob::platform {
namespace {

// Turns an errno value into a return code by searching small tables in a fixed order: the rows of
// the operation at hand, then the general rows, then the operation's fallback. TableOf picks the
// rows and the fallback, and ReturnCodeFromErrno does both searches. An operation's own table
// holds just the rows in which it differs from the general one. The tables are constexpr and only
// read, so concurrent calls do not affect each other.
struct ErrnoRow {
    int errnoValue;
    ReturnCode code;
};

// What an errno value means for any call, unless the operation's own table says otherwise.
constexpr ErrnoRow kGeneral[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EROFS, ERROR_WRITE_PROTECT},
    {EIO, ERROR_GEN_FAILURE},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EAGAIN, ERROR_LOCK_VIOLATION},
    {EDEADLK, ERROR_LOCK_VIOLATION},
    {ENOLCK, ERROR_LOCK_VIOLATION},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EEXIST, ERROR_FILE_EXISTS},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENXIO, ERROR_NOT_READY},
    {ENODEV, ERROR_NOT_READY},
    {ENOMEDIUM, ERROR_NOT_READY},
    {EMEDIUMTYPE, ERROR_NOT_DOS_DISK},
    {ESPIPE, ERROR_SEEK_ON_DEVICE},
    {ENOSYS, ERROR_NOT_SUPPORTED},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
};

// Overrides the general row: a missing name gives 110 when opening, where other calls without
// their own row give 2.
constexpr ErrnoRow kOpen[] = {{ENOENT, ERROR_OPEN_FAILED}};
constexpr ErrnoRow kCreate[] = {{ENOENT, ERROR_PATH_NOT_FOUND}};
constexpr ErrnoRow kRead[] = {{EIO, ERROR_READ_FAULT}};
constexpr ErrnoRow kWrite[] = {{EIO, ERROR_WRITE_FAULT}};
constexpr ErrnoRow kFind[] = {{ENOENT, ERROR_PATH_NOT_FOUND}};
// A directory that is not empty, or a mount point, cannot be removed: access denied.
constexpr ErrnoRow kRemoveDir[] = {{ENOENT, ERROR_PATH_NOT_FOUND},
                                   {ENOTEMPTY, ERROR_ACCESS_DENIED},
                                   {EEXIST, ERROR_ACCESS_DENIED},
                                   {EBUSY, ERROR_ACCESS_DENIED}};
constexpr ErrnoRow kChangeDir[] = {{ENOENT, ERROR_PATH_NOT_FOUND}};

// Holds a pointer to the rows, not a copy, so the rows must outlive it; the tables here have
// static storage.
struct OperationTable {
    const ErrnoRow* rows;
    int count;
    ReturnCode fallback; // for errno values no table knows
};

// N is deduced from the array, so the row count follows when rows are added or removed.
template <int N> constexpr OperationTable Table(const ErrnoRow (&rows)[N], ReturnCode fallback) {
    return {rows, N, fallback};
}

OperationTable TableOf(Operation operation) {
    switch (operation) {
    case Operation::Open:
        return Table(kOpen, ERROR_OPEN_FAILED);
    case Operation::Create:
        return Table(kCreate, ERROR_OPEN_FAILED);
    case Operation::Read:
        return Table(kRead, ERROR_READ_FAULT);
    case Operation::Write:
        return Table(kWrite, ERROR_WRITE_FAULT);
    case Operation::Find:
        return Table(kFind, ERROR_GEN_FAILURE);
    case Operation::RemoveDir:
        return Table(kRemoveDir, ERROR_ACCESS_DENIED);
    case Operation::ChangeDir:
        return Table(kChangeDir, ERROR_PATH_NOT_FOUND);
    case Operation::General:
        break;
    }
    // General has no rows of its own: with a count of 0 the null pointer is never read and the
    // search goes on to kGeneral.
    return {nullptr, 0, ERROR_GEN_FAILURE};
}

} // namespace

ReturnCode ReturnCodeFromErrno(int errnoValue, Operation operation) {
    if (errnoValue == 0) return NO_ERROR;
    const OperationTable table = TableOf(operation);
    // The operation's rows must be searched first, because the same errno may stand in kGeneral
    // too. EIO with Read gives 30 here; with General it falls through to kGeneral and gives 31.
    for (int i = 0; i < table.count; ++i)
        if (table.rows[i].errnoValue == errnoValue) return table.rows[i].code;
    for (const ErrnoRow& row : kGeneral)
        if (row.errnoValue == errnoValue) return row.code;
    return table.fallback;
}

} // namespace qob::platform
