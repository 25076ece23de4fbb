// Registration of the results folder's dialog and fill button.
#include "tools/ui/folder_commands.h"

#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "platform/process_start.h"
#include "shell/ui/client_window.h"
#include "shell/ui/command_table.h"

#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

namespace qob {

// Gives back a function that starts the program and ignores the result, so a failed start is not
// reported. The directory is one argument of its own.
ResultsFolder::Opener DesktopOpener() {
    return [](const std::string& directory) {
        // No desktop (a headless machine without xdg-open) leaves the folder as usable.
        platform::ProcessRequest request;
        request.program = "xdg-open";
        request.arguments = {directory};
        platform::StartIndependent(request);
    };
}

// The feed must be armed with the box and the settings before it is attached to this search's
// sinks.
void WindowFolder::AttachTo(SearchSinks& sinks, ClientWindow& window) {
    feed_.Arm(window.desktopFolder, window.Engine().records->wpsFolderSettings);
    feed_.AttachTo(sinks);
}

void WindowFolder::ToolSide::Bind(ClientWindow& window) {
    window_ = &window;
    engine_ = &window.Engine();
}

// Besides answering, this stores the request that Prepare uses, so a run has to call it before
// Prepare. When the call to the main thread brings no value, the folder counts as off.
bool WindowFolder::ToolSide::SwitchedOn() {
    // The box and the settings belong to the window's thread; the tool waits for them there.
    std::optional<bool> on = CallOnMainThread<bool>([this] {
        if (!window_) return false;
        request_ = TakeFolderRequest(window_->Engine().records->wpsFolderSettings);
        return window_->desktopFolder;
    });
    return on.value_or(false);
}

bool WindowFolder::ToolSide::Filling() {
    return engine_ && engine_->records->wpsFolderSettings.filling != 0;
}

// Fails before Bind and while the window has no results. The last argument lets the preparation
// see a stop request while it works.
bool WindowFolder::ToolSide::Prepare() {
    if (!engine_ || !engine_->results) return false;
    StopFlags& stops = engine_->run.Stops;
    return folder_.Prepare(request_, RuntimeStartText(*engine_->results),
                           [&stops] { return stops.Any(); });
}

void RegisterFolderCommands(CommandTable& table, ClientWindow& window, WindowFolder& folder,
                            WpsDialogSources sources) {
    folder.BindTools(window);
    QPointer<ClientWindow> self(&window);
    // The sources are copied into the entry because it is called after this function has returned.
    table.AddModalDialog(ids::kWpsDialog, [self, sources] {
        if (!self) return false;
        return RunWpsFolderDialog(self, self->Engine().records->wpsFolderSettings, sources,
                                  self->Messages());
    });

    // The fill run switches the window's buttons from its thread; the search button gets back
    // the state it had.
    auto searchWasOn = std::make_shared<bool>(false);
    // The copies of this callback share one flag. If the search button was already off when
    // filling began, false is kept and the button stays off at the end.
    auto enableButtons = [self, searchWasOn](bool on) {
        PostToMainThread([self, searchWasOn, on] {
            if (!self) return;
            auto* search = FindControl<QPushButton>(self, ids::kSearchButton);
            // This must be read before the button is switched off below, or the state kept would
            // be the new one.
            if (!on && search) *searchWasOn = search->isEnabled();
            if (auto* fill = FindControl<QPushButton>(self, ids::kFolder)) fill->setEnabled(on);
            if (search) search->setEnabled(on ? *searchWasOn : false);
            // Stop is switched on at the end and left alone at the start, so it can end the
            // filling.
            if (on) EnableControl(self, ids::kStopButton, true);
        });
    };
    // The folder is captured by reference and must outlive this function. A missing window or
    // result list gives an error code; otherwise the caller gets what Start returns.
    window.Engine().startFolderFilling = [self, &folder, enableButtons]() -> int {
        if (!self || !self->Engine().results) return platform::ERROR_INVALID_PARAMETER;
        MainWindowEngine& engine = self->Engine();
        WpsFolderSettings& settings = engine.records->wpsFolderSettings;
        return folder.Fill().Start({*engine.results, folder.Folder(), TakeFolderRequest(settings),
                                    settings.stopFilling, settings.filling, self->Messages(),
                                    enableButtons});
    };
}

} // namespace qob
