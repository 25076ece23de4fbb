// The errno -> return code table, including the values that depend on the call.
#include "platform/return_codes.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace qob::platform {
namespace {

// Runs pairs of an errno value and an operation through ReturnCodeFromErrno and compares each
// result with a fixed table. The error number is passed as an argument, so no call has to fail for
// real. Rows that share an errno but differ in operation show where the caller's context changes
// the answer.
struct MapCase {
    int errnoValue;
    Operation operation;
    ReturnCode expected;
};

TEST(ReturnCodes, MapsErrnoPerOperation) {
    // ENOENT shows the split best: it is "file not found" in general, "open failed" for Open, and
    // "path not found" for Create, Find and ChangeDir. EIO becomes a read or write fault by
    // direction and a general failure otherwise. A new special case in the mapping needs a row for
    // its operation and one for an operation it must leave alone.
    const MapCase cases[] = {
        {0, Operation::General, NO_ERROR},
        {ENOENT, Operation::General, ERROR_FILE_NOT_FOUND},
        {ENOENT, Operation::Open, ERROR_OPEN_FAILED},
        {ENOENT, Operation::Create, ERROR_PATH_NOT_FOUND},
        {ENOENT, Operation::Find, ERROR_PATH_NOT_FOUND},
        {ENOENT, Operation::ChangeDir, ERROR_PATH_NOT_FOUND},
        {ENOTDIR, Operation::General, ERROR_PATH_NOT_FOUND},
        {EACCES, Operation::Open, ERROR_ACCESS_DENIED},
        {EPERM, Operation::General, ERROR_ACCESS_DENIED},
        {EISDIR, Operation::Open, ERROR_ACCESS_DENIED},
        {EMFILE, Operation::Open, ERROR_TOO_MANY_OPEN_FILES},
        {ENFILE, Operation::Find, ERROR_TOO_MANY_OPEN_FILES},
        {EBADF, Operation::General, ERROR_INVALID_HANDLE},
        {ENOMEM, Operation::Find, ERROR_NOT_ENOUGH_MEMORY},
        {EROFS, Operation::Write, ERROR_WRITE_PROTECT},
        {EIO, Operation::Read, ERROR_READ_FAULT},
        {EIO, Operation::Write, ERROR_WRITE_FAULT},
        {EIO, Operation::General, ERROR_GEN_FAILURE},
        {ENOSPC, Operation::Write, ERROR_DISK_FULL},
        {EDQUOT, Operation::Write, ERROR_DISK_FULL},
        {ETXTBSY, Operation::Open, ERROR_SHARING_VIOLATION},
        {EAGAIN, Operation::Write, ERROR_LOCK_VIOLATION},
        {ENAMETOOLONG, Operation::Open, ERROR_FILENAME_EXCED_RANGE},
        {EINVAL, Operation::General, ERROR_INVALID_PARAMETER},
        {EXDEV, Operation::General, ERROR_NOT_SAME_DEVICE},
        {ENOTEMPTY, Operation::RemoveDir, ERROR_ACCESS_DENIED},
        {EBUSY, Operation::RemoveDir, ERROR_ACCESS_DENIED},
        {ENOMEDIUM, Operation::Open, ERROR_NOT_READY},
        {EMEDIUMTYPE, Operation::Find, ERROR_NOT_DOS_DISK},
        // Values no table knows fall back to the operation's own failure.
        {EPROTO, Operation::Open, ERROR_OPEN_FAILED},
        {EPROTO, Operation::Read, ERROR_READ_FAULT},
        {EPROTO, Operation::Write, ERROR_WRITE_FAULT},
        {EPROTO, Operation::General, ERROR_GEN_FAILURE},
    };
    // A failed expectation does not end the loop, so one run reports every wrong row, and the
    // message names the pair because the line number is the same for them all.
    for (const MapCase& c : cases)
        EXPECT_EQ(ReturnCodeFromErrno(c.errnoValue, c.operation), c.expected)
            << "errno " << c.errnoValue << " operation " << static_cast<int>(c.operation);
}

} // namespace
} // namespace qob::platform
