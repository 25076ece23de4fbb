// Starting other programs. Every start goes through our command processor program (qobcmd) in
// its starter role: it puts the open-file limit back to what this process was started with,
// starts the program in a session of its own and ends at once, so the program is nobody's
// child here: it is reaped by the system, no zombie stays behind and no thread waits for it.
// Started programs get no descriptor of ours: descriptor 0 reads /dev/null, 1 and 2 are ours,
// every other one is closed (and ours are close-on-exec anyway).
#pragma once

#include "platform/return_codes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qob::platform {

struct ProcessRequest {
    std::string program;                // host path; a bare name is looked for in PATH
    std::vector<std::string> arguments; // after the program's name
    std::string workingDirectory;       // host directory; empty: the current drive's directory
    // The whole environment as "NAME=value" texts; nullopt: this process's.
    std::optional<std::vector<std::string>> environment;
    // Bytes the program can read from descriptor 3 (a pipe, closed after them).
    std::optional<std::string> sessionData;
};

// Starts the program independently of this process. NO_ERROR once it runs; otherwise the code of
// what failed (ERROR_FILE_NOT_FOUND when the program or the starter is missing,
// ERROR_PATH_NOT_FOUND for a working directory that does not exist, ERROR_ACCESS_DENIED ...).
ReturnCode StartIndependent(const ProcessRequest& request);

// Starts the program (its own session, the same descriptors) and reports its exit status later:
// done is called from PollStartedProcesses, on the thread that polls, with the exit status (128
// + the signal number when it was killed, 127 when it could not be started at all).
ReturnCode StartWatched(const ProcessRequest& request, std::function<void(int exitStatus)> done);

// Collects the watched programs that have ended and calls their done functions; never waits.
// Returns how many are still running. Callers poll it from their event loop.
std::size_t PollStartedProcesses();

// Runs a program and waits for its end (for the command processor, whose job that is): the
// descriptors 0 to 2 of this process, no others, signals at their defaults. Returns the exit
// status as StartWatched reports it, 127 when it could not be started.
int RunAndWait(const ProcessRequest& request);

// The command processor program: beside the running program, else the one this build made,
// else on PATH. Empty when there is none.
std::string CommandProcessorPath();
// Replaces the path found (tests); returns the one it replaces (the one found, when none was
// set yet).
std::string SetCommandProcessorPath(std::string path);

// The soft open-file limit this process was started with (before it raised its own).
std::uint64_t OriginalOpenFileLimit();

// The starter role: "PROGRAM --start [--wait] [--pipe] --nofile N -- PATH ARGS...". Returns the
// exit status the starter ends with.
int RunStarter(int argc, char** argv);

} // namespace qob::platform
