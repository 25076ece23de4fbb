// Terminal windows for text-mode sessions.
#include "platform/terminal_session.h"

#include "platform/app_type.h"
#include "platform/program_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {
namespace {

// Builds the command line for a terminal window and starts it with a session request attached.
// StartTerminalSession gets the words from TerminalCommandLine, which asks TerminalProgram for the
// terminal and adds the rest; the first word then becomes the program and the others its
// arguments. The request travels as sessionData, not on the command line. A failed lookup gives
// nullopt, which becomes ERROR_FILE_NOT_FOUND before anything is started.
bool Runnable(const std::string& program) {
    if (program.find('/') == std::string::npos) return FindOnPath(program).has_value();
    struct stat st {};
    // A directory can pass the X_OK test too, where it means search permission, so only regular
    // files count.
    return stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(program.c_str(), X_OK) == 0;
}

// A path the terminal may hand to a shell unchanged: nothing a shell would act on.
bool ShellNeutral(std::string_view path) {
    for (char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                           c == '+';
        if (!plain) return false;
    }
    // An empty path gets through the loop untested and has to be refused here.
    return !path.empty();
}

} // namespace

std::optional<std::vector<std::string>> TerminalProgram(std::string_view configured) {
    std::vector<std::string> words = SplitInputWords(configured);
    // Only the first word is tested. When it cannot be run, its options are dropped with it and do
    // not reach a fallback.
    if (!words.empty() && Runnable(words[0])) return words;
    for (const char* fallback : {"x-terminal-emulator", "xterm"})
        if (FindOnPath(fallback)) return std::vector<std::string>{fallback};
    return std::nullopt;
}

std::optional<std::vector<std::string>> TerminalCommandLine(std::string_view configured,
                                                            std::string_view title) {
    std::optional<std::vector<std::string>> words = TerminalProgram(configured);
    const std::string processor = CommandProcessorPath();
    if (!words || processor.empty()) return std::nullopt;
    if (!title.empty()) {
        words->emplace_back("-T");
        words->emplace_back(title);
    }
    words->emplace_back("-e");
    // Our own program's path is a fixed word; one a shell would split is left to PATH.
    words->push_back(ShellNeutral(processor) ? processor : std::string("qobcmd"));
    words->emplace_back("--session");
    return words;
}

ReturnCode StartTerminalSession(const TerminalSession& session) {
    std::optional<std::vector<std::string>> command =
        TerminalCommandLine(session.terminal, session.title);
    if (!command) return ERROR_FILE_NOT_FOUND;
    // A copy, since the caller's session is const and its drive table may have to be filled in.
    SessionRequest request = session.request;
    if (request.driveRoots.empty()) request.driveRoots = CurrentDriveRoots();
    ProcessRequest process;
    process.program = command->front();
    process.arguments.assign(command->begin() + 1, command->end());
    process.workingDirectory = session.workingDirectory;
    process.environment = session.environment;
    process.sessionData = EncodeSessionRequest(request);
    return StartIndependent(process);
}

} // namespace qob::platform
