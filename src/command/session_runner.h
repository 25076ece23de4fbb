// The command processor's part in a terminal window opened for a session: it reads what to run
// from the pipe it inherited, runs our command processor or the program, and keeps the window
// open until Enter when the session asked for that.
#pragma once

#include "platform/session_request.h"

#include <iosfwd>
#include <optional>

namespace qob {

class CommandProcessor;

// The request on descriptor fd (a pipe), which is closed afterwards; nullopt when there is no
// pipe there or what it holds is not a request.
std::optional<platform::SessionRequest> ReadSessionRequest(int fd);

// Runs the request (its drive table is put in place first) and returns the exit status. After
// the program, or after the command processor's commands unless they ended with EXIT, a window
// that is to stay open waits for Enter.
int RunSession(const platform::SessionRequest& request, CommandProcessor& processor,
               std::istream& in, std::ostream& out);

// What the window shows before waiting for Enter.
inline constexpr const char* kHoldText = "Press Enter to close this window.";

} // namespace qob
