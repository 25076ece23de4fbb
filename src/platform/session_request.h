// What a terminal window's command processor is to run, as it is handed over through the pipe
// the window inherits: the program or our own command processor with its input text, whether
// the window waits for Enter at the end, and the drive table the program's DOS paths mean.
#pragma once

#include "platform/drive_table.h" // CurrentDriveRoots: the drive table of this process

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qob::platform {

struct SessionRequest {
    bool commandProcessor = false;       // run the command processor; arguments[0] is its input
    std::string program;                 // host path of the program otherwise
    std::vector<std::string> arguments;  // the program's arguments
    bool hold = false;                   // wait for Enter when the program has ended
    std::vector<std::string> driveRoots; // 26 host directories, A: first; empty = not mapped
};

// The request as bytes: a header line, then "key=length:bytes\n" records.
std::string EncodeSessionRequest(const SessionRequest& request);
// nullopt for anything but a complete request of this format.
std::optional<SessionRequest> DecodeSessionRequest(std::string_view bytes);

// Replaces the drive table by the request's (letters without a root are unmapped).
void ApplyDriveRoots(const std::vector<std::string>& roots);

} // namespace qob::platform
