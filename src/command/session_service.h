// What the program starter asks of the system and of the user. SessionService stands for the
// session manager (type query, session start, application start, the desktop's open request,
// the Windows loader); the host implementation is HostSessionService, tests and the dry-run
// driver use their own. ProgramStarterDialogs stands for the two dialogs of a start.
#pragma once

#include "platform/return_codes.h"
#include "shell/client_data_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

// Session types of a session start.
inline constexpr std::uint32_t kSessionDefault = 0;
inline constexpr std::uint32_t kSessionFullScreen = 1;
inline constexpr std::uint32_t kSessionWindowed = 2;
inline constexpr std::uint32_t kSessionPm = 3;
inline constexpr std::uint32_t kSessionFullScreenDos = 4;
inline constexpr std::uint32_t kSessionWindowedDos = 7;

// The start data of one session.
struct SessionStartData {
    std::string title;
    std::string program; // as the caller named it: a DOS path or a bare name
    std::string inputs;  // the program inputs as one text
    // The inputs already cut into host-form arguments (the editor's); when set they are passed
    // as they stand instead of splitting inputs.
    std::optional<std::vector<std::string>> arguments;
    // The session's own environment, "NAME=value" in host form; nullopt: none of its own.
    std::optional<std::vector<std::string>> environment;
    std::uint32_t appType = 0;
    std::uint32_t sessionType = kSessionDefault;
    std::int16_t inheritance = 0; // 0 from the shell; 1 from this program (after dialog 113)
    std::uint16_t control = 8;    // 8: the window stays open when the program ends; 0: it closes
    std::string workingDirectory; // the DOS directory the session starts in
};

// Loader category of ProgramDetails for Windows programs.
inline constexpr std::uint32_t kCategoryWinOs2 = 18;

// The program details of an application start.
struct ProgramDetails {
    std::uint32_t category = 0; // 0: by the program's type; kCategoryWinOs2: the Windows loader
    std::string title;
    std::string executable; // the program, or the loader for kCategoryWinOs2
    std::string parameters; // for the loader: " /K " and the program's name
    std::optional<std::vector<std::string>> arguments; // as in SessionStartData
    std::string workingDirectory;                      // DOS directory
    std::optional<std::vector<std::string>> environment;
};

class SessionService {
public:
    virtual ~SessionService() = default;
    // DosQueryAppType: 0 when the program is not found or is no program.
    virtual std::uint32_t QueryAppType(std::string_view program) = 0;
    // DosStartSession: NO_ERROR when the session runs.
    virtual platform::ReturnCode StartSession(const SessionStartData& data) = 0;
    // WinStartApp: true when the program runs.
    virtual bool WinStartApp(const ProgramDetails& details) = 0;
    // Opens a file with the desktop's default view; true when the request was made (how it
    // ends is reported later, by the implementation).
    virtual bool OpenThroughDesktop(std::string_view file, std::string_view parameters) = 0;
    // The Windows program loader, empty when there is none.
    virtual std::string WinOs2Loader() = 0;
    // This process's environment, "NAME=value" in host form.
    virtual std::vector<std::string> ProcessEnvironment() = 0;
};

// Whether dialog 107 offers the environment for a program of this type: not for DOS and
// Windows programs.
inline bool StartDetailsTakeEnvironment(std::int32_t appType) {
    return appType != 32 && appType != 512 && appType != 1024 && appType != 4096;
}

// Dialog 107's help button (the dialog's Cancel button has id 9000).
inline constexpr int kProgramStarterHelpId = 9006;

// Dialog 113's radio buttons and the choice each stores ("Windowed application" is checked on
// opening).
struct ExeTypeButton {
    int id;
    std::int32_t appType;
    std::int32_t sessionType;
};
inline constexpr ExeTypeButton kExeTypeButtons[] = {
    {15002, 1, 1},   {15003, 2, 2},    {15007, 3, 3},    {15005, 999, 4},
    {15006, 999, 7}, {15010, 4096, 7}, {15009, 4096, 7},
};
inline constexpr int kExeTypeDefaultButton = 15003;

class ProgramStarterDialogs {
public:
    virtual ~ProgramStarterDialogs() = default;
    // Dialog 107, "Program starter": shows settings' arguments, environment and working
    // directory (the environment disabled when settings.appType is 32, 512, 1024 or 4096). Ok
    // stores the three typed texts (at most 200 characters each) and sets goOn to 1; Cancel sets
    // goOn to 0.
    virtual void AskStartDetails(std::string_view program, ProgramStarterSettings& settings) = 0;
    // Dialog 113, "Executables (.EXE) starter": the type the user picks, nullopt on Cancel.
    virtual std::optional<ExeTypeChoice> AskProgramType(std::string_view program) = 0;
};

} // namespace qob
