// Running a session's request inside its terminal window.
#include "command/session_runner.h"

#include "command/command_processor.h"
#include "platform/process_start.h"

#include <cerrno>
#include <csignal>
#include <istream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qob {
namespace {

// Takes a session's request from an inherited pipe and carries it out in the terminal window.
// ReadSessionRequest collects the bytes up to the end of the pipe and decodes them; RunSession
// then runs the command processor or a program and passes its status back, after the wait for
// Enter if there is one.
constexpr std::size_t kRequestLimit = 1u << 20;

void WaitForEnter(std::istream& in, std::ostream& out) {
    out << "\n" << kHoldText << std::flush;
    std::string line;
    std::getline(in, line);
}

} // namespace

std::optional<platform::SessionRequest> ReadSessionRequest(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::nullopt;
    // Any other kind of descriptor is turned down before reading, which could otherwise block on a
    // terminal.
    if (!S_ISFIFO(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    while (bytes.size() <= kRequestLimit) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return platform::DecodeSessionRequest(bytes);
}

int RunSession(const platform::SessionRequest& request, CommandProcessor& processor,
               std::istream& in, std::ostream& out) {
    platform::ApplyDriveRoots(request.driveRoots);
    int status = 0;
    bool hold = request.hold;
    if (request.commandProcessor) {
        status = processor.RunArgument(request.arguments.empty() ? "" : request.arguments[0], in);
        // EXIT cancels the wait, so the window can close at once.
        hold = hold && !processor.ExitRequested();
    } else {
        // Text still buffered here would otherwise appear after the program's own output.
        out.flush();
        // Ctrl+C meant for the program must not end this process, or the status and the wait for
        // Enter would be lost.
        void (*oldInt)(int) = std::signal(SIGINT, SIG_IGN);
        status = platform::RunAndWait(
            {request.program, request.arguments, {}, std::nullopt, std::nullopt});
        std::signal(SIGINT, oldInt);
        if (status == 127) out << "\n" << request.program << " could not be started.\n";
    }
    if (hold) WaitForEnter(in, out);
    return status;
}

} // namespace qob
