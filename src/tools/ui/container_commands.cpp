// Registration of the container view and its link to the result list.
#include "tools/ui/container_commands.h"

#include "shell/ui/client_window.h"
#include "shell/ui/command_table.h"
#include "tools/ui/container_view.h"

namespace qob {

// view_ is a QPointer, so it reads null once the window is destroyed and the next call builds a
// new one; until then the same window is returned.
QWidget* ContainerViewHost::Create(ClientWindow& client) {
    if (view_) return view_;
    ResultList* results = client.Engine().results;
    // With no result list, view_ stays null, so a later call tries again.
    if (!results) return nullptr;
    // The callback holds this guarded pointer, so it answers false once the client is gone instead
    // of calling into a destroyed window.
    QPointer<ClientWindow> self(&client);
    view_ = new ContainerView(
        feed_, *results,
        [self] { return self && (self->SearchActive() || self->Engine().run.Running); },
        client.Messages(), &client);
    return view_;
}

void ContainerViewHost::SelectPath(std::string_view line, bool select) {
    if (view_) view_->SelectPath(line, select);
}

void ContainerViewHost::RemovePath(std::string_view path) {
    if (view_) view_->RemovePath(path);
}

ContainerLink ContainerViewHost::Link() {
    ContainerLink link;
    // The callbacks capture a bare this, so the host must outlive every use of the link.
    link.removePath = [this](const std::string& path) { RemovePath(path); };
    link.lineSelected = [this](const std::string& line, int) { SelectPath(line); };
    link.lineEntered = [this](const std::string& line) { SelectPath(line); };
    return link;
}

void RegisterContainerCommands(CommandTable& table, ClientWindow& window, ContainerViewHost& host,
                               LineActionCommands* lineActions) {
    QPointer<ClientWindow> self(&window);
    table.AddModelessDialog(ids::kContainerDialog, [self, &host]() -> QWidget* {
        return self ? host.Create(*self) : nullptr;
    });
    if (lineActions) lineActions->SetContainerLink(host.Link());
}

} // namespace qob
