// Text-mode sessions: a terminal emulator window in which our command processor runs the
// program (or its own command list) handed to it. The terminal is started as
// "TERMINAL -T TITLE -e qobcmd --session": only fixed words follow "-e", since some terminals give
// them to a shell; what runs comes through a pipe the window inherits as descriptor 3.
#pragma once

#include "platform/process_start.h"
#include "platform/return_codes.h"
#include "platform/session_request.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qob::platform {

// The terminal program and its own words: the configured command (split at blanks, double
// quotes grouping) when it names a program that exists, else x-terminal-emulator, else xterm,
// looked for in PATH. nullopt when there is none.
std::optional<std::vector<std::string>> TerminalProgram(std::string_view configured);

// The whole command line that opens the window (terminal words, "-T", title when there is one,
// "-e", the command processor, "--session").
std::optional<std::vector<std::string>> TerminalCommandLine(std::string_view configured,
                                                            std::string_view title);

struct TerminalSession {
    std::string terminal; // the configured terminal command, may be empty
    std::string title;
    SessionRequest request;       // its drive table is filled in from this process's when empty
    std::string workingDirectory; // host directory; empty: the current drive's directory
    std::optional<std::vector<std::string>> environment;
};

// Opens the window, independent of this process (StartIndependent). ERROR_FILE_NOT_FOUND when
// there is no terminal or no command processor program.
ReturnCode StartTerminalSession(const TerminalSession& session);

} // namespace qob::platform
