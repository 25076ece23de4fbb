// The session service of this host: sessions are processes. A text-mode program (types 1 and
// 2, and our command processor standing in for CMD.EXE and COMMAND.COM) runs in a terminal
// window, a window program (type 3) directly, a DOS program in dosbox when it is installed, a
// Windows program through wine; the desktop opens files with xdg-open.
// Each attempt is first turned into a LaunchPlan (what would run, with what, where); Launch
// then carries it out. A dry-run driver overrides Launch to print plans instead.
#pragma once

#include "command/session_service.h"

#include <functional>
#include <string>
#include <vector>

namespace qob {

struct LaunchPlan {
    enum class Kind { Session, App, Desktop, Wine };
    Kind kind = Kind::Session;
    std::uint32_t appType = 0;
    std::uint32_t sessionType = 0;
    std::string title;
    std::string program;                // host path of what runs (inside the terminal, if any)
    std::vector<std::string> arguments; // host form
    bool commandProcessor = false;      // program is our command processor: arguments[0] is its
                                        // input text
    std::string workingDirectory;       // DOS form, as asked
    std::string hostWorkingDirectory;   // host form; empty: ours
    std::optional<std::vector<std::string>> environment; // nullopt: ours
    bool terminal = false;                               // runs in a terminal window
    bool hold = false;                                   // the window waits for Enter at the end
};

// The names that mean our command processor (bare, any letter case).
bool IsCommandProcessorName(std::string_view program);

class HostSessionService : public SessionService {
public:
    struct Options {
        std::string terminal; // "Terminal" of profile application "QOB.Host"; empty: the default
        // Told when a file handed to the desktop could not be opened (called from
        // PollStartedProcesses, with xdg-open's exit status).
        std::function<void(const std::string& file, int exitStatus)> desktopOpenFailed;
    };
    HostSessionService() = default;
    explicit HostSessionService(Options options) : options_(std::move(options)) {}

    std::uint32_t QueryAppType(std::string_view program) override;
    platform::ReturnCode StartSession(const SessionStartData& data) override;
    bool WinStartApp(const ProgramDetails& details) override;
    bool OpenThroughDesktop(std::string_view file, std::string_view parameters) override;
    std::string WinOs2Loader() override;
    std::vector<std::string> ProcessEnvironment() override;

    // The plans of the three kinds of start; NO_ERROR when there is something to run.
    platform::ReturnCode PlanSession(const SessionStartData& data, LaunchPlan& plan);
    platform::ReturnCode PlanApp(const ProgramDetails& details, LaunchPlan& plan);
    platform::ReturnCode PlanDesktop(std::string_view file, LaunchPlan& plan);

protected:
    // Starts what the plan says (independently of this process).
    virtual platform::ReturnCode Launch(const LaunchPlan& plan);

private:
    Options options_;
};

} // namespace qob
