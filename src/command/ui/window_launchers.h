// The launchers of the window: the host's session service, the program starter's dialogs over
// the main window, the window's message boxes and the records they work on, made once by the
// program and handed to whatever starts programs from the window (the editor, the command
// processor, found programs). While they exist a timer collects the programs started for the
// desktop's open request, so their ends are reported and nothing is left unreaped.
#pragma once

#include "command/host_session_service.h"
#include "command/launchers.h"
#include "command/session_service.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace qob {

class MessageService;
class Settings;
struct ClientData;

// Dialogs 107 and 113 over a reference window.
class WindowStarterDialogs : public ProgramStarterDialogs {
public:
    explicit WindowStarterDialogs(QWidget* reference) : reference_(reference) {}
    void AskStartDetails(std::string_view program, ProgramStarterSettings& settings) override;
    std::optional<ExeTypeChoice> AskProgramType(std::string_view program) override;

private:
    QPointer<QWidget> reference_;
};

class WindowLaunchers : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 500;

    // terminal: the "Terminal" of "QOB.Host", empty for the default one.
    WindowLaunchers(std::shared_ptr<ClientData> records, MessageService& messages,
                    const Settings& settings, QWidget* reference, std::string terminal = {});
    // Every start goes to sessions instead of the host's session service (which then starts
    // nothing); sessions must outlive the launchers.
    WindowLaunchers(std::shared_ptr<ClientData> records, MessageService& messages,
                    const Settings& settings, QWidget* reference, SessionService& sessions);
    ~WindowLaunchers() override;

    // What RunBatchFile, EditFoundFile and EditBatchFile take, and what StartProgram and
    // ExecuteSingleCommand take.
    LauncherContext& Context() { return context_; }
    ProgramStarter& Starter() { return starter_; }
    ClientData& Records() { return *records_; }
    MessageService& Messages() { return messages_; }

    // Told (on the window's thread) when the desktop could not open a file, with the file's
    // name and the opener's exit status. By default an error box says so.
    void SetDesktopOpenFailed(std::function<void(const std::string& file, int status)> failed);
    // The desktop could not open a host file: the opener ended with status. The host's session
    // service reports it here after the poll; the file reaches the function above in DOS form.
    void DesktopOpenFailed(const std::string& hostFile, int status);

private:
    WindowLaunchers(std::shared_ptr<ClientData> records, MessageService& messages,
                    const Settings& settings, QWidget* reference, std::string terminal,
                    SessionService* sessions);

    std::shared_ptr<ClientData> records_;
    MessageService& messages_;
    std::function<void(const std::string&, int)> desktopOpenFailed_;
    HostSessionService sessions_;
    WindowStarterDialogs dialogs_;
    ProgramStarter starter_;
    LauncherContext context_;
    QTimer poll_;
};

} // namespace qob
