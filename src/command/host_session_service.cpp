// Sessions, application starts and the desktop's open request as host processes.
#include "command/host_session_service.h"

#include "platform/app_type.h"
#include "platform/dos_path.h"
#include "platform/process_start.h"
#include "platform/program_inputs.h"
#include "platform/terminal_session.h"

#include <sys/stat.h>
#include <unistd.h>

// Declared outside the namespace on purpose: inside qob it would name a different variable, not
// the C library's environment table.
extern char** environ;

namespace qob {
namespace {

// The resolver goes first; if it reports an error, the plain DOS-to-host conversion is tried. An
// empty result, from empty input or from both ways failing, is what LaunchPlan reads as "our own
// directory".
std::string HostDirectory(const std::string& dosDirectory) {
    if (dosDirectory.empty()) return {};
    const platform::ResolvedPath resolved = platform::ResolveDosPath(dosDirectory);
    if (resolved.rc == platform::NO_ERROR) return resolved.hostPath;
    return platform::DosToHostPath(dosDirectory).value_or("");
}

// A missing file and one without execute permission both give false, so callers that need
// different error codes must choose them themselves.
bool IsExecutable(const std::string& hostPath) {
    return access(hostPath.c_str(), X_OK) == 0;
}

// How a program of a type runs here: in a terminal, directly, in the DOS emulator.
enum class Runner { Terminal, Direct, Dos, None };

// An explicit session type wins over the file type: kSessionWindowed gives Terminal even for a DOS
// file. The file's type decides only when the switch falls through to its default, as it does for
// the kSessionDefault that PlanApp passes.
Runner RunnerOfSession(std::uint32_t sessionType, std::uint32_t fileType) {
    switch (sessionType) {
    case kSessionFullScreen:
    case kSessionWindowed:
        return Runner::Terminal;
    case kSessionPm:
        return Runner::Direct;
    case kSessionFullScreenDos:
    case kSessionWindowedDos:
        return Runner::Dos;
    default:
        break;
    }
    if (fileType == platform::FAPPTYP_DOS) return Runner::Dos;
    if (fileType == platform::FAPPTYP_NOTWINDOWCOMPAT || fileType == platform::FAPPTYP_WINDOWCOMPAT)
        return Runner::Terminal;
    if (fileType == platform::FAPPTYP_WINDOWAPI) return Runner::Direct;
    return Runner::None;
}

// Fills the plan's program for a runner; the program file must be executable unless an
// emulator runs it.
platform::ReturnCode Fill(LaunchPlan& plan, Runner runner, const std::string& hostProgram) {
    switch (runner) {
    case Runner::Terminal:
    case Runner::Direct:
        if (!IsExecutable(hostProgram)) return platform::ERROR_ACCESS_DENIED;
        plan.program = hostProgram;
        plan.terminal = runner == Runner::Terminal;
        return platform::NO_ERROR;
    // The program file becomes dosbox's sole argument, replacing words the planner stored earlier.
    // The plan's terminal flag stays false, so Launch starts dosbox directly.
    case Runner::Dos: {
        const std::optional<std::string> dosbox = platform::FindOnPath("dosbox");
        if (!dosbox) return platform::ERROR_BAD_EXE_FORMAT;
        plan.program = *dosbox;
        plan.arguments = {hostProgram};
        return platform::NO_ERROR;
    }
    case Runner::None:
        break;
    }
    return platform::ERROR_BAD_EXE_FORMAT;
}

} // namespace

// PlanSession and QueryAppType both ask this before they look for a file, so these two names reach
// our processor without a program search. A name with a directory in front does not match.
bool IsCommandProcessorName(std::string_view program) {
    return platform::EqualsIgnoreCase(program, "CMD.EXE") ||
           platform::EqualsIgnoreCase(program, "COMMAND.COM");
}

// Zero means that no type was found; EditorRequest relies on it to tell that EPM.EXE is absent.
// The type therefore starts at 0, and a missing command processor is reported as 0 too.
std::uint32_t HostSessionService::QueryAppType(std::string_view program) {
    if (IsCommandProcessorName(program)) {
        const std::string processor = platform::CommandProcessorPath();
        return processor.empty() ? 0 : platform::AppTypeOfHostFile(processor);
    }
    std::uint32_t type = 0;
    platform::QueryAppType(program, type);
    return type;
}

platform::ReturnCode HostSessionService::PlanSession(const SessionStartData& data,
                                                     LaunchPlan& plan) {
    // A reused plan must not carry over fields from an earlier start. The plan is filled step by
    // step, so after an error return it may be half complete and must not be launched.
    plan = {};
    plan.kind = LaunchPlan::Kind::Session;
    plan.appType = data.appType;
    plan.sessionType = data.sessionType;
    plan.title = data.title;
    plan.workingDirectory = data.workingDirectory;
    plan.hostWorkingDirectory = HostDirectory(data.workingDirectory);
    plan.environment = data.environment;
    plan.hold = data.control == 8;
    if (IsCommandProcessorName(data.program)) {
        plan.program = platform::CommandProcessorPath();
        if (plan.program.empty()) return platform::ERROR_FILE_NOT_FOUND;
        plan.commandProcessor = true;
        // The inputs stay one unsplit argument because the processor parses the switch and the "&"
        // separators itself; cutting them into words would lose the quoting.
        plan.arguments = {data.inputs};
        plan.terminal = true;
        return platform::NO_ERROR;
    }
    const std::optional<std::string> host = platform::ResolveProgram(data.program);
    if (!host) return platform::ERROR_FILE_NOT_FOUND;
    // Ready-made arguments win over the input text. An empty list that is present still counts,
    // and the program then gets no arguments.
    plan.arguments = data.arguments ? *data.arguments : platform::SplitProgramInputs(data.inputs);
    return Fill(plan, RunnerOfSession(data.sessionType, platform::AppTypeOfHostFile(*host)), *host);
}

// Windows programs take their own branch and return early, since there the executable is the
// loader and the real program stands in the parameters. All others are resolved by file type and
// go through Fill, as sessions do.
platform::ReturnCode HostSessionService::PlanApp(const ProgramDetails& details, LaunchPlan& plan) {
    plan = {};
    plan.kind = LaunchPlan::Kind::App;
    plan.title = details.title;
    plan.workingDirectory = details.workingDirectory;
    plan.hostWorkingDirectory = HostDirectory(details.workingDirectory);
    plan.environment = details.environment;
    if (details.category == kCategoryWinOs2) {
        // The loader's " /K PROGRAM" is wine's "PROGRAM".
        plan.kind = LaunchPlan::Kind::Wine;
        plan.appType = platform::FAPPTYP_WINDOWSPROT31;
        std::string_view program = details.parameters;
        // For " /K C:\APP.EXE" the first loop drops the leading blank, the switch goes next, and
        // the second loop leaves "C:\APP.EXE". Text without the switch passes through unchanged,
        // and what remains is resolved as one name, blanks included.
        while (program.starts_with(' '))
            program.remove_prefix(1);
        if (program.starts_with("/K") || program.starts_with("/k")) program.remove_prefix(2);
        while (program.starts_with(' '))
            program.remove_prefix(1);
        const std::optional<std::string> host = platform::ResolveProgram(program);
        if (!host) return platform::ERROR_FILE_NOT_FOUND;
        // The loader is a host path already, so it is tested directly rather than resolved. An
        // empty path, which WinOs2Loader returns without wine, fails this test as well.
        if (!IsExecutable(details.executable)) return platform::ERROR_FILE_NOT_FOUND;
        plan.program = details.executable;
        plan.arguments = {*host};
        return platform::NO_ERROR;
    }
    const std::optional<std::string> host = platform::ResolveProgram(details.executable);
    if (!host) return platform::ERROR_FILE_NOT_FOUND;
    plan.appType = platform::AppTypeOfHostFile(*host);
    plan.arguments =
        details.arguments ? *details.arguments : platform::SplitProgramInputs(details.parameters);
    // A window program starts as it is; a text-mode one never without a window.
    Runner runner = RunnerOfSession(kSessionDefault, plan.appType);
    if (runner == Runner::Dos) runner = Runner::None; // no emulator for an application start
    // Without the hold, the terminal window could close as soon as the program ends and take its
    // last output with it.
    plan.hold = runner == Runner::Terminal;
    return Fill(plan, runner, *host);
}

platform::ReturnCode HostSessionService::PlanDesktop(std::string_view file, LaunchPlan& plan) {
    plan = {};
    plan.kind = LaunchPlan::Kind::Desktop;
    // Resolving can succeed for a file that does not exist, so both the return code and the exists
    // flag are tested.
    const platform::ResolvedPath resolved = platform::ResolveDosPath(file);
    if (resolved.rc != platform::NO_ERROR || !resolved.exists)
        return platform::ERROR_FILE_NOT_FOUND;
    const std::optional<std::string> opener = platform::FindOnPath("xdg-open");
    if (!opener) return platform::ERROR_FILE_NOT_FOUND;
    plan.program = *opener;
    plan.arguments = {resolved.hostPath};
    return platform::NO_ERROR;
}

platform::ReturnCode HostSessionService::StartSession(const SessionStartData& data) {
    LaunchPlan plan;
    // Launch sees only plans that were completed, which also holds for a subclass that overrides
    // it.
    if (const platform::ReturnCode rc = PlanSession(data, plan); rc != platform::NO_ERROR)
        return rc;
    return Launch(plan);
}

bool HostSessionService::WinStartApp(const ProgramDetails& details) {
    LaunchPlan plan;
    return PlanApp(details, plan) == platform::NO_ERROR && Launch(plan) == platform::NO_ERROR;
}

bool HostSessionService::OpenThroughDesktop(std::string_view file, std::string_view) {
    // xdg-open takes the file alone; parameters have no place there.
    LaunchPlan plan;
    return PlanDesktop(file, plan) == platform::NO_ERROR && Launch(plan) == platform::NO_ERROR;
}

std::string HostSessionService::WinOs2Loader() {
    return platform::FindOnPath("wine").value_or("");
}

std::vector<std::string> HostSessionService::ProcessEnvironment() {
    std::vector<std::string> environment;
    // The table ends with a null entry, and the table pointer itself may be null after clearenv,
    // hence both tests.
    for (char** entry = environ; entry && *entry; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

// Carries out a plan in one of three ways: the desktop opener is watched for its exit status, a
// terminal plan goes into a window, and the rest starts independently. Wine plans have no branch
// of their own; their terminal flag is false, so they take the last way.
platform::ReturnCode HostSessionService::Launch(const LaunchPlan& plan) {
    if (plan.kind == LaunchPlan::Kind::Desktop) {
        platform::ProcessRequest request{plan.program, plan.arguments, {}, plan.environment, {}};
        // The handler and the file name are copied into the callback because it runs later, from
        // PollStartedProcesses, when the plan is gone. Capturing this or a reference to the plan
        // would tie the callback to their lifetimes.
        auto failed = options_.desktopOpenFailed;
        const std::string file = plan.arguments.empty() ? std::string() : plan.arguments[0];
        // The code returned here tells only whether the start worked; a file that xdg-open can't
        // open is reported later through the callback.
        return platform::StartWatched(request, [failed, file](int status) {
            // The handler is optional, and calling an empty std::function would throw.
            if (status != 0 && failed) failed(file, status);
        });
    }
    if (plan.terminal) {
        platform::TerminalSession session;
        session.terminal = options_.terminal;
        session.title = plan.title;
        session.request.commandProcessor = plan.commandProcessor;
        session.request.program = plan.program;
        session.request.arguments = plan.arguments;
        session.request.hold = plan.hold;
        session.workingDirectory = plan.hostWorkingDirectory;
        session.environment = plan.environment;
        return platform::StartTerminalSession(session);
    }
    return platform::StartIndependent(
        {plan.program, plan.arguments, plan.hostWorkingDirectory, plan.environment, {}});
}

} // namespace qob
