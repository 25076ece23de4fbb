// What the command tests share: a temporary tree mapped as drive C: (the default drive table
// and the current directories come back when it goes), and fakes of the session service and of
// the program starter's dialogs that record what they were asked.
#pragma once

#include "command/program_starter.h"
#include "command/session_service.h"
#include "shell/client_data_records.h"
#include "system/message_service.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qob::test {

class CommandTree {
public:
    CommandTree();
    ~CommandTree();
    CommandTree(const CommandTree&) = delete;
    CommandTree& operator=(const CommandTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    void WriteFile(const std::string& relative, const std::string& contents,
                   bool executable = false) const;
    void MakeDir(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    std::string Read(const std::string& relative) const;

private:
    std::string root_;
};

// The current drive and directory as a DOS path.
std::string CurrentDosDirectory();

class FakeSessions : public SessionService {
public:
    std::map<std::string, std::uint32_t> types; // by program name; others 0
    platform::ReturnCode sessionResult = platform::NO_ERROR;
    std::vector<platform::ReturnCode> sessionResults; // consumed first, one per start
    bool appResult = false;                           // an application start
    bool loaderResult = true;                         // a start through the Windows loader
    bool desktopResult = false;
    std::string loader = "/usr/bin/wine";
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=/home/me"};

    std::vector<std::string> calls; // "session", "app", "desktop" in order
    std::vector<SessionStartData> sessions;
    std::vector<ProgramDetails> apps;
    std::vector<std::pair<std::string, std::string>> desktops;
    std::vector<std::string> currentAtSession; // the current directory during each session start

    std::uint32_t QueryAppType(std::string_view program) override;
    platform::ReturnCode StartSession(const SessionStartData& data) override;
    bool WinStartApp(const ProgramDetails& details) override;
    bool OpenThroughDesktop(std::string_view file, std::string_view parameters) override;
    std::string WinOs2Loader() override { return loader; }
    std::vector<std::string> ProcessEnvironment() override { return environment; }
};

class FakeDialogs : public ProgramStarterDialogs {
public:
    // Dialog 107's answer: nullopt is Cancel, else the three typed texts.
    struct Details {
        std::string arguments, environment, workingDirectory;
    };
    std::optional<Details> details = Details{};
    std::optional<ExeTypeChoice> choice; // dialog 113's; nullopt is Cancel

    int detailsAsked = 0;
    int typeAsked = 0;
    std::int32_t appTypeSeen = -1; // settings.appType when dialog 107 opened

    void AskStartDetails(std::string_view program, ProgramStarterSettings& settings) override;
    std::optional<ExeTypeChoice> AskProgramType(std::string_view program) override;
};

// The records and services of one start.
struct StarterBench {
    FakeSessions sessions;
    FakeDialogs dialogs;
    RecordingMessageService messages;
    ProgramStarterSettings settings;
    ExeTypeChoice exeTypeChoice;
    ProgramStarter starter{sessions, dialogs, messages, settings, exeTypeChoice};
};

} // namespace qob::test
