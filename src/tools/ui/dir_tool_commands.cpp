// The directory tools' registration in the main window.
#include "tools/ui/dir_tool_commands.h"

#include "shell/ui/client_window.h"
#include "shell/ui/tool_threads.h"
#include "system/window_services.h"
#include "tools/dir_tool_threads.h"
#include "tools/ui/main_tool_window.h"

namespace qob {

using namespace ids;

// Builds the view of the main window first, then makes the thread object inside the window's own
// collection, so threads_ is a borrowed pointer. The function passed to it gathers the services
// from the engine and falls back to a default Windows when the engine has none.
DirTools::DirTools(ClientWindow& client, DirToolOptions options)
    : client_(&client), options_(std::move(options)),
      window_(std::make_unique<MainToolWindow>(client)) {
    MainWindowEngine& engine = client.Engine();
    ClientWindow* window = &client;
    MainToolWindow* toolWindow = window_.get();
    // Copied to a local so that the function below captures the pointer itself and not this
    // object.
    ToolFolder* folder = options_.folder;
    threads_ = &client.Tools().Make<DirToolThreads>([&engine, window, toolWindow, folder] {
        ClientData& records = *engine.records;
        return DirToolServices{engine.run,
                               *engine.results,
                               window->Messages(),
                               engine.windows ? *engine.windows : Windows(),
                               *toolWindow,
                               &records.textSearchSpec,
                               &records.metaCharSet,
                               &records.clipboardPattern,
                               folder};
    });
    threads_->SetEndedCallback(client.Tools().EndedNotice());
}

// A null client_ means the main window has gone and its tool threads with it, so threads_ must not
// be touched. Otherwise the stop request comes before Join, which would else wait for the tool to
// run to its end. window_ is destroyed only after this body.
DirTools::~DirTools() {
    // The window's tool threads own the thread; it must not use this view once it is gone.
    if (!client_) return;
    threads_->RequestStop();
    threads_->Join();
}

std::shared_ptr<DirTools> RegisterDirToolCommands(CommandTable& table, ClientWindow& client,
                                                  DirToolOptions options) {
    auto tools = std::make_shared<DirTools>(client, std::move(options));
    // The table's functions hold only a weak pointer, so the returned one decides how long the
    // tools live.
    std::weak_ptr<DirTools> weak = tools;
    QPointer<ClientWindow> self(&client);
    table.AddModalDialog(kDirReportDialog, [weak, self] {
        // The lock keeps the tools alive while the dialog runs. If they or the window are gone,
        // the command gives false and opens nothing.
        auto t = weak.lock();
        if (!t || !self) return false;
        MainWindowEngine& engine = self->Engine();
        return RunDirReportDialog(self, engine.records->dirReportSettings, engine.run, t->Threads(),
                                  t->Options().selectDirectory);
    });
    // Works as the report's entry above, with the deleter's own settings but the same thread
    // object and directory selection.
    table.AddModalDialog(kDirDeleterDialog, [weak, self] {
        auto t = weak.lock();
        if (!t || !self) return false;
        MainWindowEngine& engine = self->Engine();
        return RunDirDeleterDialog(self, engine.records->dirDeleterSettings, engine.run,
                                   t->Threads(), t->Options().selectDirectory);
    });
    return tools;
}

} // namespace qob
