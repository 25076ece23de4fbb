// Temporary placeholders of the platform services not written yet.
#include "platform/beep.h"
#include "platform/current_directory.h"
#include "platform/directory_search.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/file_handles.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/file_time.h"
#include "platform/instance_lock.h"
#include "platform/mutex.h"
#include "platform/system_info.h"
#include "platform/thread.h"

namespace qob::platform {

// Gives fixed answers for platform functions without touching the host. Most operations report
// ERROR_NOT_SUPPORTED, lookups find nothing, and many setters ignore what they are given. Almost
// nothing is kept between calls, so the answers do not depend on the order of calls. A program can
// hold only one definition of each of these functions, so a placeholder and a real implementation
// of it cannot be linked together.
ReturnCode ReturnCodeFromErrno(int, Operation) { return ERROR_GEN_FAILURE; }

FileDateTime PackFileDateTime(const CalendarTime&) { return {}; }
CalendarTime UnpackFileDateTime(FileDateTime) { return {}; }
FileDateTime FileDateTimeFromUnix(std::time_t) { return {}; }
// Answers -1, the value the standard time functions use for a time that cannot be represented.
std::time_t UnixFromFileDateTime(FileDateTime) { return -1; }

std::vector<MountEntry> ParseMountInfo(std::string_view) { return {}; }
bool IsPseudoFileSystem(std::string_view) { return false; }
// An empty list whatever the mounts are, so no drive gets a root from here.
std::vector<std::string> DefaultDriveRoots(const std::vector<MountEntry>&) { return {}; }
void UseDefaultDrives() {}
void ClearDrives() {}
// Refuses the mapping and records nothing, which agrees with the empty drive map and the missing
// drives reported below.
bool MapDrive(char, const std::string&) { return false; }
void UnmapDrive(char) {}
std::uint32_t LogicalDriveMap() { return 0; }
bool DriveExists(char) { return false; }
std::optional<std::string> DriveRoot(char) { return std::nullopt; }
std::optional<dev_t> DriveDevice(char) { return std::nullopt; }
std::optional<char> DriveOfHostPath(std::string_view) { return std::nullopt; }

// Accepts every name, unlike most answers here, so a check by this function alone holds nothing
// back.
bool IsDosRepresentable(std::string_view) { return true; }
// Answers false even for two identical texts, so a search that relies on it finds no match.
bool EqualsIgnoreCase(std::string_view, std::string_view) { return false; }
// The output string is left as it was; callers have to look at the return code before using it.
ReturnCode MakeFullDosPath(std::string_view, std::string&) { return ERROR_NOT_SUPPORTED; }
std::optional<std::string> DosToHostPath(std::string_view) { return std::nullopt; }
std::optional<std::string> HostToDosPath(std::string_view) { return std::nullopt; }
ResolvedPath ResolveDosPath(std::string_view) { return {}; }
ReturnCode QueryFullName(std::string_view, std::string&) { return ERROR_NOT_SUPPORTED; }

ReturnCode SetDefaultDisk(std::uint32_t) { return ERROR_NOT_SUPPORTED; }
ReturnCode SetCurrentDir(std::string_view) { return ERROR_NOT_SUPPORTED; }
// Neither output is written, so the caller's variables keep the values they had before the call.
ReturnCode QueryCurrentDisk(std::uint32_t&, std::uint32_t&) { return ERROR_NOT_SUPPORTED; }
ReturnCode QueryCurrentDir(std::uint32_t, std::string&) { return ERROR_NOT_SUPPORTED; }
ReturnCode QueryCurrentDirPath(std::uint32_t, std::string&) { return ERROR_NOT_SUPPORTED; }
bool IsCurrentDirectory(std::string_view) { return false; }
void ResetCurrentDirectories(std::uint32_t) {}

// The status is not filled in; only the return code tells the caller that there is no result.
ReturnCode QueryPathInfo(std::string_view, FileStatus&) { return ERROR_NOT_SUPPORTED; }
ReturnCode QueryHostPathInfo(const std::string&, FileStatus&) { return ERROR_NOT_SUPPORTED; }
ReturnCode SetPathAttributes(std::string_view, std::uint32_t) { return ERROR_NOT_SUPPORTED; }
ReturnCode StatusAt(int, const char*, std::string_view, FileStatus&) { return ERROR_NOT_SUPPORTED; }

bool MatchFindPattern(std::string_view, std::string_view) { return false; }
// An empty body makes the nested type complete before the constructor, destructor and moves are
// defaulted below.
struct DirectorySearch::State {};
DirectorySearch::DirectorySearch() = default;
DirectorySearch::~DirectorySearch() = default;
DirectorySearch::DirectorySearch(DirectorySearch&&) noexcept = default;
DirectorySearch& DirectorySearch::operator=(DirectorySearch&&) noexcept = default;
// The results vector is neither filled nor cleared, so entries from an earlier use stay in it.
ReturnCode DirectorySearch::First(std::string_view, std::uint32_t, std::vector<FindEntry>&,
                                  std::size_t) {
    return ERROR_NOT_SUPPORTED;
}
ReturnCode DirectorySearch::FirstInHostDirectory(const std::string&, std::string_view,
                                                 std::uint32_t, std::vector<FindEntry>&,
                                                 std::size_t) {
    return ERROR_NOT_SUPPORTED;
}
// Reports an invalid handle instead of an unsupported call: no search is ever open here, as IsOpen
// says too.
ReturnCode DirectorySearch::Next(std::vector<FindEntry>&, std::size_t) {
    return ERROR_INVALID_HANDLE;
}
// Succeeds because there is no open search to end; callers may close without checking first.
ReturnCode DirectorySearch::Close() { return NO_ERROR; }
bool DirectorySearch::IsOpen() const { return false; }
// The result is a reference, so it needs a string that outlives the call; the static one lasts
// until the program ends and is shared by all objects.
const std::string& DirectorySearch::HostDirectory() const {
    static const std::string empty;
    return empty;
}

File::~File() {}
// The descriptor moves to the new object and the source is left with -1, so the two do not hold
// the same one.
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
File& File::operator=(File&& other) noexcept {
    fd_ = other.fd_;
    other.fd_ = -1;
    return *this;
}
// The byte count is not set, so it must not be used unless the call succeeded.
ReturnCode File::Read(void*, std::size_t, std::size_t&) { return ERROR_NOT_SUPPORTED; }
ReturnCode File::Write(const void*, std::size_t, std::size_t&) { return ERROR_NOT_SUPPORTED; }
ReturnCode File::Seek(std::uint64_t) { return ERROR_NOT_SUPPORTED; }
ReturnCode File::SetSize(std::uint64_t) { return ERROR_NOT_SUPPORTED; }
ReturnCode File::QuerySize(std::uint64_t&) const { return ERROR_NOT_SUPPORTED; }
// Answers the same whether or not the object holds a descriptor, and leaves the descriptor as it
// is.
ReturnCode File::Close() { return ERROR_INVALID_HANDLE; }
ReturnCode OpenFile(std::string_view, OpenMode, File&) { return ERROR_NOT_SUPPORTED; }
ReturnCode OpenHostFile(const std::string&, OpenMode, File&) { return ERROR_NOT_SUPPORTED; }

ReturnCode DeleteFile(std::string_view) { return ERROR_NOT_SUPPORTED; }
ReturnCode DeleteDir(std::string_view) { return ERROR_NOT_SUPPORTED; }
ReturnCode CreateDir(std::string_view) { return ERROR_NOT_SUPPORTED; }
ReturnCode MoveFile(std::string_view, std::string_view) { return ERROR_NOT_SUPPORTED; }
ReturnCode ReplaceFileContents(std::string_view, const void*, std::size_t) {
    return ERROR_NOT_SUPPORTED;
}

// Hands back a copy of the value unchanged, so lists and paths in it keep their host form.
std::string HostValueToDos(std::string_view value) { return std::string(value); }
// Every variable counts as not set, and the output string is not touched.
ReturnCode ScanEnv(std::string_view, std::string&) { return ERROR_ENVVAR_NOT_FOUND; }
// Reports the file as not found without looking in any directory.
ReturnCode SearchPath(std::uint32_t, std::string_view, std::string_view, std::string&) {
    return ERROR_FILE_NOT_FOUND;
}

ReturnCode SetMaxFH(std::uint32_t) { return ERROR_NOT_SUPPORTED; }
ReturnCode SetRelMaxFH(std::int32_t, std::uint32_t&) { return ERROR_NOT_SUPPORTED; }

ReturnCode QuerySysInfo(std::uint32_t, std::uint32_t, std::uint32_t*, std::size_t) {
    return ERROR_NOT_SUPPORTED;
}
ReturnCode QueryMemoryFigures(MemoryFigures&) { return ERROR_NOT_SUPPORTED; }
// A fixed 4096, with no question to the host.
std::uint32_t PageSize() { return 4096; }

// The mutex is never obtained, so the two functions below agree with this one: a release reports
// that the caller is not the owner, and nobody owns it.
ReturnCode Mutex::Request(std::uint32_t) { return ERROR_NOT_SUPPORTED; }
ReturnCode Mutex::Release() { return ERROR_NOT_OWNER; }
bool Mutex::IsOwnedByCaller() const { return false; }
void SetRequestTimings(RequestTimings) {}
RequestTimings GetRequestTimings() { return {}; }
ReturnCode RequestMutex(Mutex&, std::uint32_t*) { return ERROR_NOT_SUPPORTED; }

// The thread's function is dropped without being run. Failure shows both in rc and in the id of
// -1.
ThreadId StartThread(std::function<void()>, std::size_t, ReturnCode& rc) {
    rc = ERROR_NOT_SUPPORTED;
    return -1;
}
// Every thread gets the same id, so ids do not tell threads apart.
ThreadId CurrentThreadId() { return 1; }
ReturnCode SetPriority(std::uint32_t, std::uint32_t, int, ThreadId) { return NO_ERROR; }
// Returns at once, so a loop that paces itself with Sleep runs without a pause.
void Sleep(std::uint32_t) {}

// The given sink is dropped and a default one is returned, so putting the returned sink back
// changes nothing.
BeepSink SetBeepSink(BeepSink) { return {}; }
ReturnCode Beep(std::uint32_t, std::uint32_t) { return NO_ERROR; }

InstanceLock::InstanceLock(std::string directory) : directory_(std::move(directory)) {}
InstanceLock::~InstanceLock() {}
// The lock is never taken, so Release and the destructor have nothing to undo.
ReturnCode InstanceLock::TryAcquire() { return ERROR_NOT_SUPPORTED; }
void InstanceLock::Release() {}

}  // namespace qob::platform
