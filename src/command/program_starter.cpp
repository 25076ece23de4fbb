// The program starter: type, session type, title, dialogs, session start and fallbacks.
#include "command/program_starter.h"

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/environment.h"
#include "platform/program_inputs.h"
#include "platform/scoped_seam.h"
#include "system/directory_change.h"
#include "system/message_service.h"
#include "system/text_utils.h"

#include <algorithm>
#include <array>

namespace qob {
namespace {

// Starts a program from a request in two stages. StartProgram asks for the program's type, which
// fixes the session type and may lower the mode to plain, then builds the title and inputs and
// lets the dialog fill the shared settings. StartSessionWithFallbacks merges the environment,
// enters the working directory and tries one way of starting after another on the same session
// data. The directory has to be entered before the first attempt, because the session data takes
// its working directory from the process. A guard set up first clears the one-shot settings and
// puts the directories back on return.
constexpr std::uint32_t kDosChosen = 999; // a DOS program started without the Windows loader

// StartSessionWithFallbacks hands a program of these types to StartThroughWinOs2 instead of
// StartSession.
bool IsWindowsType(std::uint32_t type) {
    return type == 512 || type == 1024 || type == 4096;
}

// Whole values are compared, not bits: 34 is not taken for 32 and goes on to the "type & 3" rule
// in StartProgram, which gives session type 2.
bool IsDosOrWindowsType(std::uint32_t type) {
    return type == 32 || type == kDosChosen || IsWindowsType(type);
}

// The current drive and the current directory of every drive, put back when it goes.
class SavedDirectories {
public:
    // Bit 0 of the map stands for drive 1, so bit 2 makes the loop ask for drive 3. A drive
    // missing from the map keeps an empty string, which Restore takes as nothing to put back.
    SavedDirectories() {
        std::uint32_t map = 0;
        platform::QueryCurrentDisk(drive_, map);
        for (std::uint32_t i = 0; i < 26; ++i)
            if (map & (1u << i)) platform::QueryCurrentDirPath(i + 1, directories_[i]);
    }
    void Restore() const {
        for (const std::string& directory : directories_)
            if (!directory.empty()) platform::SetCurrentDir(directory);
        // The default drive is set after the directories, so it has the last word on where the
        // process stands.
        if (drive_ != 0) platform::SetDefaultDisk(drive_);
    }

private:
    std::uint32_t drive_ = 0;
    std::array<std::string, 26> directories_;
};

std::string AfterLastBackslash(std::string_view text) {
    const std::size_t slash = text.rfind('\\');
    return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

// The working directory of the session: the one typed in dialog 107 (which must be entered),
// else the program's own directory when its name has a drive. False when the typed one cannot
// be entered.
bool EnterWorkingDirectory(std::int16_t mode, const std::string& program, ProgramStarter& s) {
    // The mode is the one StartProgram settled on, so a request lowered to plain mode, for which
    // no dialog ran, takes the program's own directory.
    if (mode == kModeFoundProgram && !s.settings.workingDirectory.empty())
        return SetDriveAndDirectory(s.settings.workingDirectory, s.messages);
    std::string directory = program;
    CutAtLastSeparator(directory);
    if (directory.size() < 2 || directory[1] != ':') return true;
    // "C:\X.EXE" is cut to "C:", which in DOS terms means the current directory of that drive; the
    // added backslash makes it the root.
    if (directory.size() == 2) directory += '\\';
    // Drive numbers count from 1, so "c:" becomes 'C' - 'A' + 1 = 3. The drive is switched only
    // after its directory could be entered.
    const char letter = UpperCasedAscii(directory.substr(0, 1))[0];
    // The program's own directory is a convenience: when it is not there, nothing is said.
    if (platform::SetCurrentDir(directory) == platform::NO_ERROR)
        platform::SetDefaultDisk(static_cast<std::uint32_t>(letter - 'A' + 1));
    return true;
}

// Drive 0 asks for the current drive. The call must follow EnterWorkingDirectory to report the
// directory the session is to start in.
std::string CurrentDirectory() {
    std::string current;
    platform::QueryCurrentDirPath(0, current);
    return current;
}

bool StartThroughWinOs2(const SessionStartData& data, ProgramStarter& s) {
    const std::string loader = s.sessions.WinOs2Loader();
    if (loader.empty()) {
        ShowError(s.messages,
                  "Can't retrieve WINOS2.COMsearching Bootdrive:\\OS2\\MDOS\\WINOS2\\WINOS2.COMnor "
                  "the PATH environment settings.Please include WINOS2.COM in the SET PATH= "
                  "statementto your CONFIG.SYS.");
        return false;
    }
    // The loader is what gets started, and the program's name travels as its "/K" parameter.
    ProgramDetails details;
    details.category = kCategoryWinOs2;
    details.title = data.title;
    details.executable = loader;
    details.parameters = " /K " + data.program;
    details.workingDirectory = data.workingDirectory;
    details.environment = data.environment;
    return s.sessions.WinStartApp(details);
}

// The attempts run from the least to the most intrusive, with the question to the user last. The
// data record is filled in as they go, so a later attempt sees what an earlier step put there,
// such as the merged environment.
int StartSessionWithFallbacks(SessionStartData& data, std::int16_t mode, bool dropEnvironment,
                              ProgramStarter& s) {
    if (!s.settings.environment.empty() && !dropEnvironment)
        data.environment =
            MergeEnvironment(s.sessions.ProcessEnvironment(), s.settings.environment);
    // A typed directory that can't be entered ends the start here, before any program was tried.
    if (!EnterWorkingDirectory(mode, data.program, s))
        return static_cast<int>(platform::ERROR_PATH_NOT_FOUND);
    data.workingDirectory = CurrentDirectory();
    data.appType = s.settings.appType;
    if (IsWindowsType(s.settings.appType))
        return StartThroughWinOs2(data, s) ? 0 : static_cast<int>(platform::ERROR_GEN_FAILURE);

    data.inheritance = 0;
    // Only editor mode gets 0. An editor whose type is 0 or has both low bits set was lowered to
    // plain mode before and gets 8.
    data.control = mode == kModeEditor ? 0 : 8;
    if (s.sessions.StartSession(data) == platform::NO_ERROR) return 0;

    ProgramDetails details;
    details.title = data.title;
    details.executable = data.program;
    details.parameters = data.inputs;
    details.arguments = data.arguments;
    details.workingDirectory = data.workingDirectory;
    if (s.sessions.WinStartApp(details)) return 1;
    if (s.sessions.OpenThroughDesktop(data.program, data.inputs)) return 1;

    // Reached only after the session start, the application start and the desktop have all failed.
    const std::optional<ExeTypeChoice> choice = s.dialogs.AskProgramType(data.program);
    if (!choice) {
        ShowError(s.messages, FormatText("You didn't specify a program type. Programm %s will not "
                                         "be started.",
                                         data.program.c_str()));
        return 0;
    }
    // The answer is stored before the attempt, so it stays in the shared record even when the
    // start fails.
    s.exeTypeChoice = *choice;
    if (IsWindowsType(choice->appType))
        return StartThroughWinOs2(data, s) ? 1 : static_cast<int>(platform::ERROR_GEN_FAILURE);
    data.sessionType = static_cast<std::uint32_t>(choice->sessionType);
    data.appType = static_cast<std::uint32_t>(choice->appType);
    data.inheritance = 1;
    // The same rule as dropEnvironment in StartProgram, applied again because the type was chosen
    // only now and the environment may already have been merged.
    if (choice->appType == static_cast<std::int32_t>(kDosChosen)) data.environment.reset();
    const platform::ReturnCode rc = s.sessions.StartSession(data);
    if (rc != platform::NO_ERROR)
        ShowError(s.messages, FormatText("DosStartSession reported error: %ld starting %s. ",
                                         static_cast<long>(rc), data.program.c_str()));
    return static_cast<int>(rc);
}

// A valid assignment name: letters, digits and "_", with a leading "%" (and a closing one) for
// an extension.
bool ParseName(std::string_view text, std::string& name, bool& extend) {
    // Both "%PATH%" and "%PATH" give PATH with extend set, while a lone "%" leaves an empty name
    // and fails. On failure extend may already be set, so the caller looks at it only after a true
    // result.
    extend = text.starts_with('%');
    if (extend) {
        text.remove_prefix(1);
        if (text.ends_with('%')) text.remove_suffix(1);
    }
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    name = std::string(text);
    return true;
}

struct Assignment {
    std::string name;
    std::string value;
    bool extend = false;
};

// Splits at ";" and blanks, then glues back the pieces that start no new assignment.
// "PATH=C:\A;C:\B X=1" yields the tokens "PATH=C:\A", "C:\B" and "X=1"; the second has no "=", so
// PATH becomes "C:\A;C:\B" and X becomes "1".
std::vector<Assignment> ParseAssignments(std::string_view text) {
    std::vector<Assignment> assignments;
    std::size_t i = 0;
    char separator = 0;
    // The loop also runs at i == size, so a final separator is followed by one empty token: "A=1;"
    // gives the value "1;", whereas the blank from "A=1 " is trimmed below.
    while (i <= text.size()) {
        std::size_t end = text.find_first_of("; \t", i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(i, end - i);
        const std::size_t equals = token.find('=');
        std::string name;
        bool extend = false;
        // An item whose name is not valid, such as "A-B=1", counts as a continuation too; before
        // the first assignment it is dropped.
        if (equals != std::string_view::npos && ParseName(token.substr(0, equals), name, extend)) {
            assignments.push_back({name, std::string(token.substr(equals + 1)), extend});
        } else if (!assignments.empty() && separator != 0) {
            // Part of the value before: a ";" list or a value with blanks.
            assignments.back().value += separator;
            assignments.back().value += token;
        }
        if (end >= text.size()) break;
        separator = text[end];
        i = end + 1;
    }
    // Blanks only separated items; trailing ones belong to no value.
    for (Assignment& a : assignments)
        while (!a.value.empty() && (a.value.back() == ' ' || a.value.back() == '\t'))
            a.value.pop_back();
    return assignments;
}

} // namespace

std::vector<std::string> MergeEnvironment(const std::vector<std::string>& base,
                                          std::string_view assignments) {
    std::vector<std::string> environment = base;
    for (const Assignment& a : ParseAssignments(assignments)) {
        // The "=" belongs to the prefix so that PATH doesn't match an entry for PATHEXT. The
        // comparison is case-sensitive.
        const std::string prefix = a.name + "=";
        auto existing = std::find_if(environment.begin(), environment.end(),
                                     [&](const std::string& e) { return e.starts_with(prefix); });
        std::string dosValue = a.value;
        // The old value is turned into DOS form first, so the joining is done in one notation and
        // the result is converted to host form once. With the old value "C:\A", "%PATH%=C:\B"
        // gives "C:\A;C:\B;"; without an old value it gives "C:\B;".
        if (a.extend) {
            std::string old;
            if (existing != environment.end())
                old = platform::HostValueToDos(std::string_view(*existing).substr(prefix.size()));
            if (!old.empty() && old.back() != ';') old += ';';
            dosValue = old + a.value + ";";
        }
        const std::string entry = prefix + platform::DosValueToHost(dosValue);
        if (existing != environment.end())
            *existing = entry;
        else
            environment.push_back(entry);
    }
    return environment;
}

int StartProgram(const StartRequest& request, ProgramStarter& s) {
    // Declared before the guard, which uses it by reference: locals are destroyed in reverse
    // order, so it still exists when the guard runs.
    const SavedDirectories saved;
    const ScopeExit finish([&] {
        s.settings.arguments.clear();
        s.settings.environment.clear();
        s.settings.workingDirectory.clear();
        saved.Restore();
    });

    SessionStartData data;
    data.title = request.title.value_or("");
    data.program = request.program;
    data.inputs = request.inputs.value_or("");
    data.arguments = request.arguments;
    std::int16_t mode = request.mode;

    std::uint32_t type = s.sessions.QueryAppType(request.program);
    // Type 0 switches off the dialog and the title building. It also keeps the two command
    // processor names below from getting their fixed types.
    if (type == 0) mode = kModePlain;
    if (mode == kModeCommand && request.program == "CMD.EXE") type = 2;
    if (mode == kModeCommand && request.program == "COMMAND.COM") type = 32;
    s.settings.appType = static_cast<std::int32_t>(type);

    const std::string name = NamePart(request.program);
    bool dropEnvironment = false;
    if (IsDosOrWindowsType(type)) {
        data.sessionType = kSessionWindowedDos;
        if (IsWindowsType(type)) {
            data.title = "WINOS2.COM";
            if (!request.program.empty()) data.title += " / " + name;
            mode = kModePlain;
        }
        if (type == kDosChosen) {
            dropEnvironment = true;
            mode = kModePlain;
        }
    } else {
        data.sessionType = type & 3;
        if ((type & 3) == 3) mode = kModePlain;
    }
    // Replaces any title in the request. The mode was adjusted above, so the "WINOS2.COM / ..."
    // title is not touched.
    if (mode == kModeFoundProgram || mode == kModeCommand) data.title = name + " / ";

    if (mode == kModeFoundProgram) s.dialogs.AskStartDetails(request.program, s.settings);
    if (mode == kModeCommand) {
        // For CMD.EXE with the inputs "/K C:\T\RUN.CMD & echo x" the title grows to "CMD.EXE /
        // RUN.CMD & echo x" and is then cut at the "&".
        data.title += AfterLastBackslash(data.inputs);
        if (const std::size_t amp = data.title.find('&'); amp != std::string::npos)
            data.title.erase(amp);
        std::erase(data.title, '"');
    } else if (mode != kModePlain && mode != kModeEditor && s.settings.goOn == 1) {
        data.title += s.settings.arguments.empty() ? "NO ARGS SUPPLIED" : s.settings.arguments;
        data.inputs = s.settings.arguments;
        // Host-form arguments would take precedence over the inputs, so they are dropped for the
        // typed ones to count.
        data.arguments.reset();
    }

    if (s.settings.goOn != 1) {
        // The flag is set back at once because this test also runs for starts without a dialog;
        // left as it was, it would refuse the next of those too.
        s.settings.goOn = 1;
        ShowError(s.messages, FormatText("You selected cancel. Programm %s will not be started.",
                                         request.program.c_str()));
        return 0;
    }
    return StartSessionWithFallbacks(data, mode, dropEnvironment, s);
}

} // namespace qob
