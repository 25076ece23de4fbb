// The window's launchers and the program starter's dialogs.
#include "command/ui/window_launchers.h"

#include "command/ui/exe_type_dialog.h"
#include "command/ui/program_starter_dialog.h"
#include "platform/dos_path.h"
#include "platform/process_start.h"
#include "shell/client_data.h"

#include <QMetaObject>

namespace qob {

// Joins a session service, the window's dialogs, its message boxes and the shared records into one
// program starter and the context built on it. A timer polls the started processes; when a desktop
// open is reported as failed, the report is queued to the event loop and then goes to the
// installed function or, without one, to an error box. The members are built from one another, so
// their order of declaration matters.
void WindowStarterDialogs::AskStartDetails(std::string_view, ProgramStarterSettings& settings) {
    RunProgramStarterDialog(reference_, settings);
}

std::optional<ExeTypeChoice> WindowStarterDialogs::AskProgramType(std::string_view program) {
    return RunExeTypeDialog(reference_, program);
}

WindowLaunchers::WindowLaunchers(std::shared_ptr<ClientData> records, MessageService& messages,
                                 const Settings& settings, QWidget* reference, std::string terminal)
    : WindowLaunchers(std::move(records), messages, settings, reference, std::move(terminal),
                      nullptr) {}

WindowLaunchers::WindowLaunchers(std::shared_ptr<ClientData> records, MessageService& messages,
                                 const Settings& settings, QWidget* reference,
                                 SessionService& sessions)
    : WindowLaunchers(std::move(records), messages, settings, reference, {}, &sessions) {}

// Both public constructors end here; a null sessions selects the own service, which is built in
// either case. The parameter records is moved from first, so the later initialisers read records_,
// which must not be null and must stay declared before starter_.
WindowLaunchers::WindowLaunchers(std::shared_ptr<ClientData> records, MessageService& messages,
                                 const Settings& settings, QWidget* reference, std::string terminal,
                                 SessionService* sessions)
    : records_(std::move(records)), messages_(messages),
      sessions_(HostSessionService::Options{
          std::move(terminal),
          [self = QPointer<WindowLaunchers>(this)](const std::string& file, int status) {
              // Reported after the poll, not inside it. The opener may end after these
              // launchers went (any poll collects it): then no one is told.
              if (!self) return;
              // With self as the context object Qt drops the queued call if the launchers are
              // destroyed before it is delivered, so the inner lambda needs no second test.
              QMetaObject::invokeMethod(
                  self, [self, file, status] { self->DesktopOpenFailed(file, status); },
                  Qt::QueuedConnection);
          }}),
      dialogs_(reference), starter_{sessions ? *sessions : sessions_, dialogs_, messages_,
                                    records_->programStarterSettings, records_->exeTypeChoice},
      context_{starter_, settings, records_->editorSettings} {
    // An ended process is noticed at the next poll, so up to about 500 ms late.
    connect(&poll_, &QTimer::timeout, this, [] { platform::PollStartedProcesses(); });
    poll_.start(kPollMs);
}

WindowLaunchers::~WindowLaunchers() = default;

// An empty function brings the error box back.
void WindowLaunchers::SetDesktopOpenFailed(
    std::function<void(const std::string& file, int status)> failed) {
    desktopOpenFailed_ = std::move(failed);
}

void WindowLaunchers::DesktopOpenFailed(const std::string& hostFile, int status) {
    // A host path without a DOS form is reported as it stands.
    const std::string file = platform::HostToDosPath(hostFile).value_or(hostFile);
    if (desktopOpenFailed_) {
        desktopOpenFailed_(file, status);
        return;
    }
    ShowDesktopOpenFailure(messages_, file, status);
}

} // namespace qob
