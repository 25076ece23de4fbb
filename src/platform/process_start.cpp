// Program starts through posix_spawn and the starter role of our command processor.
#include "platform/process_start.h"

#include "platform/app_type.h"
#include "platform/current_directory.h"
#include "platform/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace qob::platform {
namespace {

// Read before main, before the program raises its own limit for the files it keeps open.
std::uint64_t ReadSoftLimit() {
    rlimit limit{};
    // 0 means there is no number to put back; RunStarter then leaves the limit as it is.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}
const std::uint64_t originalSoftLimit = ReadSoftLimit();

constexpr int kSessionDescriptor = 3;

std::mutex& PathMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::string>& ConfiguredPath() {
    static std::optional<std::string> path;
    return path;
}

bool IsExecutable(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string FindCommandProcessor() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the text is built from the length it returns.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string directory(self, static_cast<std::size_t>(length));
        // Keeps the final slash: "/opt/q/prog" becomes "/opt/q/", ready for the file name to be
        // appended.
        directory.erase(directory.find_last_of('/') + 1);
        if (IsExecutable(directory + "qobcmd")) return directory + "qobcmd";
    }
#ifdef QOB_COMMAND_PROCESSOR_BUILD_PATH
    if (IsExecutable(QOB_COMMAND_PROCESSOR_BUILD_PATH)) return QOB_COMMAND_PROCESSOR_BUILD_PATH;
#endif
    return FindOnPath("qobcmd").value_or("");
}

// argv and envp arrays over owned strings.
class CStrings {
public:
    // Borrows the characters of texts: the vector must outlive this object and stay unchanged
    // until the spawn is done. The closing null pointer is what ends argv and envp.
    explicit CStrings(const std::vector<std::string>& texts) {
        for (const std::string& text : texts)
            pointers_.push_back(const_cast<char*>(text.c_str()));
        pointers_.push_back(nullptr);
    }
    char** Get() { return pointers_.data(); }

private:
    std::vector<char*> pointers_;
};

// Signal state a started program begins with: nothing blocked, every signal at its default.
class SpawnAttributes {
public:
    // Blocked and ignored signals survive an exec, so both the mask and the dispositions are reset
    // here; otherwise the program would inherit whatever this process had set. The flags are
    // needed too, as posix_spawn disregards attributes whose flag is missing.
    explicit SpawnAttributes(bool newSession) {
        posix_spawnattr_init(&attr_);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (newSession) flags |= POSIX_SPAWN_SETSID;
        posix_spawnattr_setflags(&attr_, flags);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* Get() { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Folds a wait status into one number in the manner of a shell: exit code 3 stays 3, death by
// signal 9 gives 137.
int ExitStatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

ReturnCode CodeOfErrno(int error) {
    if (error == ENOEXEC) return ERROR_BAD_EXE_FORMAT;
    if (error == ENOENT) return ERROR_FILE_NOT_FOUND;
    return ReturnCodeFromErrno(error);
}

// An empty result means no change of directory: the program then starts in this process's host
// directory.
std::string WorkingDirectoryOf(const ProcessRequest& request) {
    if (!request.workingDirectory.empty()) return request.workingDirectory;
    std::string current;
    if (QueryCurrentDirPath(0, current) == NO_ERROR)
        if (std::optional<std::string> host = DosToHostPath(current)) return *host;
    return {};
}

// The program's host path: a bare name from PATH.
std::optional<std::string> ProgramPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    return FindOnPath(program);
}

// A pipe whose read end holds data, the write end closed. -1 when the data does not fit.
int PipeWithData(const std::string& data) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    // The whole text has to fit in the pipe, because nothing reads it until the program runs. The
    // pipe is enlarged up to 1 MiB at most; if that is refused, the write loop below finds out.
    if (static_cast<long>(data.size()) > fcntl(fds[1], F_GETPIPE_SZ))
        fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20)));
    // Without this a text larger than the pipe would block the write forever; now the write fails,
    // the loop ends and the caller gets -1. The read end has its own flags and stays blocking for
    // the program.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = write(fds[1], data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // With the write end closed, the program meets end of file after the last byte.
    close(fds[1]);
    if (written < data.size()) {
        close(fds[0]);
        return -1;
    }
    // The read end goes to descriptor 3 in the program; a dup2 onto itself would keep its
    // close-on-exec flag, so it must not be 3 already, and it must not be one of the standard
    // descriptors the program gets (when this process's own were closed, a pipe takes them).
    if (fds[0] <= kSessionDescriptor) {
        // Asks for the lowest free descriptor from 10 up, well clear of 0 to 3.
        const int moved = fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
        close(fds[0]);
        return moved;
    }
    return fds[0];
}

// Spawns the starter for a request. pid receives the starter's process id.
ReturnCode SpawnStarter(const ProcessRequest& request, bool wait, pid_t& pid) {
    // The command line built below looks like: qobcmd --start --pipe --nofile 1024 --
    // /usr/bin/tool ARGS. RunStarter parses it, so the two must change together. The "--" keeps
    // program arguments that look like options from being taken for the starter's own.
    const std::string starter = CommandProcessorPath();
    if (starter.empty()) return ERROR_FILE_NOT_FOUND;
    const std::optional<std::string> program = ProgramPath(request.program);
    if (!program) return ERROR_FILE_NOT_FOUND;

    std::vector<std::string> args{starter, "--start"};
    if (wait) args.emplace_back("--wait");
    if (request.sessionData) args.emplace_back("--pipe");
    args.insert(args.end(), {"--nofile", std::to_string(OriginalOpenFileLimit()), "--", *program});
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());

    int pipeRead = -1;
    if (request.sessionData) {
        pipeRead = PipeWithData(*request.sessionData);
        if (pipeRead < 0) return ERROR_BUFFER_OVERFLOW;
    }
    // File actions run in the child in the order they were added. The dup2 to descriptor 3 must
    // precede the closing, which would otherwise close the pipe's original descriptor first.
    // Closing begins at 4 with a pipe and at 3 without one.
    FileActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0);
    if (pipeRead >= 0)
        posix_spawn_file_actions_adddup2(actions.Get(), pipeRead, kSessionDescriptor);
    posix_spawn_file_actions_addclosefrom_np(actions.Get(),
                                             pipeRead >= 0 ? kSessionDescriptor + 1 : 3);
    const std::string directory = WorkingDirectoryOf(request);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(actions.Get(), directory.c_str());

    SpawnAttributes attributes(true);
    CStrings argv(args);
    std::optional<CStrings> envp;
    if (request.environment) envp.emplace(*request.environment);
    const int error = posix_spawn(&pid, starter.c_str(), actions.Get(), attributes.Get(),
                                  argv.Get(), envp ? envp->Get() : environ);
    // The child has its own copy by now, so this one is closed whether or not the spawn succeeded.
    if (pipeRead >= 0) close(pipeRead);
    // posix_spawn returns the error number itself. ENOENT can come from the change of directory as
    // well as from the starter's file, so the directory is checked to tell the two apart.
    if (error != 0)
        return error == ENOENT && !directory.empty() && access(directory.c_str(), F_OK)
                   ? ERROR_PATH_NOT_FOUND
                   : CodeOfErrno(error);
    return NO_ERROR;
}

// The pid is that of the starter, which waits for the program and passes on its exit status.
struct Watched {
    pid_t pid;
    std::function<void(int)> done;
};
std::mutex& WatchedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<Watched>& WatchedList() {
    static std::vector<Watched> list;
    return list;
}

} // namespace

std::uint64_t OriginalOpenFileLimit() {
    return originalSoftLimit;
}

std::string CommandProcessorPath() {
    std::lock_guard lock(PathMutex());
    // The search is done once: an empty result is stored as well, so a starter that was not found
    // is not looked for again.
    if (!ConfiguredPath()) ConfiguredPath() = FindCommandProcessor();
    return *ConfiguredPath();
}

std::string SetCommandProcessorPath(std::string path) {
    std::lock_guard lock(PathMutex());
    // The one that would have been used: put back, it is used again.
    if (!ConfiguredPath()) ConfiguredPath() = FindCommandProcessor();
    return std::exchange(*ConfiguredPath(), std::move(path));
}

ReturnCode StartIndependent(const ProcessRequest& request) {
    pid_t pid = 0;
    if (const ReturnCode rc = SpawnStarter(request, false, pid); rc != NO_ERROR) return rc;
    // The starter ends as soon as the program runs (or could not be started).
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped < 0) return NO_ERROR; // reaped by someone else: its answer is lost, not the start
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return NO_ERROR;
    // Without --wait the starter exits with the errno of its failed spawn, so status 2 (ENOENT)
    // becomes ERROR_FILE_NOT_FOUND here.
    if (WIFEXITED(status)) return CodeOfErrno(WEXITSTATUS(status));
    return ERROR_GEN_FAILURE;
}

ReturnCode StartWatched(const ProcessRequest& request, std::function<void(int)> done) {
    pid_t pid = 0;
    if (const ReturnCode rc = SpawnStarter(request, true, pid); rc != NO_ERROR) return rc;
    std::lock_guard lock(WatchedMutex());
    // A starter that ends before it is listed is not lost: its status is kept by the system until
    // the poll collects it.
    WatchedList().push_back({pid, std::move(done)});
    return NO_ERROR;
}

std::size_t PollStartedProcesses() {
    std::vector<std::pair<std::function<void(int)>, int>> finished;
    std::size_t running = 0;
    {
        std::lock_guard lock(WatchedMutex());
        std::vector<Watched>& list = WatchedList();
        for (auto it = list.begin(); it != list.end();) {
            int status = 0;
            // WNOHANG gives 0 while the child still runs. A negative answer means its status
            // cannot be had, so the entry is dropped and reported as 127 instead of being polled
            // forever.
            const pid_t reaped = waitpid(it->pid, &status, WNOHANG);
            if (reaped == 0) {
                ++it;
                continue;
            }
            finished.emplace_back(std::move(it->done), reaped < 0 ? 127 : ExitStatusOf(status));
            it = list.erase(it);
        }
        running = list.size();
    }
    // The callbacks run after the lock is released, so a done function may call StartWatched
    // without deadlocking on the mutex. A program it starts is not in the count returned, which
    // was taken before.
    for (auto& [done, status] : finished)
        if (done) done(status);
    return running;
}

int RunAndWait(const ProcessRequest& request) {
    const std::optional<std::string> program = ProgramPath(request.program);
    if (!program) return 127;
    // The program sees its name as the request gave it, while the spawn uses the path found for
    // it.
    std::vector<std::string> args{request.program};
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    FileActions actions;
    posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3);
    const std::string directory = WorkingDirectoryOf(request);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(actions.Get(), directory.c_str());
    // No new session: the program stays in the caller's, and so keeps its controlling terminal.
    SpawnAttributes attributes(false);
    CStrings argv(args);
    std::optional<CStrings> envp;
    if (request.environment) envp.emplace(*request.environment);
    pid_t pid = 0;
    if (posix_spawn(&pid, program->c_str(), actions.Get(), attributes.Get(), argv.Get(),
                    envp ? envp->Get() : environ) != 0)
        return 127;
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    return reaped < 0 ? 127 : ExitStatusOf(status);
}

int RunStarter(int argc, char** argv) {
    bool wait = false, pipe = false;
    std::uint64_t limit = 0;
    int i = 2; // argv[1] is "--start"
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--wait") {
            wait = true;
        } else if (arg == "--pipe") {
            pipe = true;
        } else if (arg == "--nofile" && i + 1 < argc) {
            limit = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--") {
            ++i;
            break;
        } else {
            return EINVAL;
        }
    }
    if (i >= argc) return EINVAL;
    rlimit current{};
    // A soft limit above the hard one would be refused, so such a value is skipped and the program
    // keeps the current limit.
    if (limit > 0 && getrlimit(RLIMIT_NOFILE, &current) == 0 && current.rlim_cur != limit &&
        (current.rlim_max == RLIM_INFINITY || limit <= current.rlim_max)) {
        current.rlim_cur = static_cast<rlim_t>(limit);
        setrlimit(RLIMIT_NOFILE, &current);
    }
    FileActions actions;
    // Descriptor 3 is passed on only when --pipe said that it holds the session data.
    posix_spawn_file_actions_addclosefrom_np(actions.Get(), pipe ? kSessionDescriptor + 1 : 3);
    SpawnAttributes attributes(true);
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, argv[i], actions.Get(), attributes.Get(), argv + i, environ);
    // With --wait the status stands for the program's own, hence the usual 127. Otherwise it
    // carries the errno, held within 1 to 125 so that a failure can never read as 0.
    if (error != 0) return wait ? 127 : std::clamp(error, 1, 125);
    // Ending now orphans the program, so the system adopts and later reaps it.
    if (!wait) return 0;
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    return reaped < 0 ? 127 : ExitStatusOf(status);
}

} // namespace qob::platform
