// StartProgram: every program started on the user's behalf (a found program, the command
// processor, the editor) goes through it. It asks the program's type, picks the session type
// and title, asks for arguments, environment and working directory in mode 1, starts the
// session and falls back step by step (application start, the desktop's open request, the type
// question) when that fails.
#pragma once

#include "command/session_service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

class MessageService;

// Start modes.
inline constexpr std::int16_t kModePlain = 0;        // no dialog, title as given
inline constexpr std::int16_t kModeFoundProgram = 1; // dialog 107 first
inline constexpr std::int16_t kModeCommand = 3;      // the command processor: title from inputs
inline constexpr std::int16_t kModeEditor = 4;       // no dialog; the window closes at the end

struct StartRequest {
    std::string program;
    std::optional<std::string> title;
    std::optional<std::string> inputs;
    std::int16_t mode = kModePlain;
    // Host-form arguments to pass instead of splitting the inputs (see SessionStartData).
    std::optional<std::vector<std::string>> arguments;
};

// What StartProgram works with: the services and the two records of the program starter.
struct ProgramStarter {
    SessionService& sessions;
    ProgramStarterDialogs& dialogs;
    MessageService& messages;
    ProgramStarterSettings& settings;
    ExeTypeChoice& exeTypeChoice;
};

// 0 when the first session start succeeded (or the start was refused after a Cancel), 1 when a
// fallback started the program, otherwise the code of the last failed attempt. Whichever way it
// ends, the one-shot fields of the settings are cleared and the current drive and directory are
// what they were before.
int StartProgram(const StartRequest& request, ProgramStarter& starter);

// The session environment: base ("NAME=value", host form) with the assignments applied.
// Assignments are "NAME=value" items separated by ";" or blanks; an item without "=" continues
// the value before it. An existing name gets the new value, a new name is added; "%NAME%=value"
// (or "%NAME=value") extends the existing value: the old value, a ";" when it does not end with
// one, the value and a closing ";". Values written in DOS form reach the host in host form.
std::vector<std::string> MergeEnvironment(const std::vector<std::string>& base,
                                          std::string_view assignments);

} // namespace qob
