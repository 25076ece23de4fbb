// Registration of the container view and its link to the result list.
#include "tools/ui/container_commands.h"

#include "gui/control_lookup.h"
#include "gui/result_list_view.h"
#include "shell/ui/client_window.h"
#include "shell/ui/command_table.h"
#include "tools/ui/container_view.h"

namespace qob {

QWidget* ContainerViewHost::Create(ClientWindow& client) {
    if (view_) return view_;
    ResultList* results = client.Engine().results;
    if (!results) return nullptr;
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

QWidget* ContainerViewHost::FocusedWindow() const {
    return view_ && view_->ListHasFocus() ? view_.data() : nullptr;
}

void RegisterContainerCommands(CommandTable& table, ClientWindow& window, ContainerViewHost& host) {
    QPointer<ClientWindow> self(&window);
    table.AddModelessDialog(ids::kContainerDialog, [self, &host]() -> QWidget* {
        return self ? host.Create(*self) : nullptr;
    });
    // The list's own selections (and those the container makes) come with the list actions
    // off: they are not echoed back.
    auto* results = FindControl<ResultListView>(&window, ids::kResultList);
    if (!results) return;
    auto follow = [self, &host](int) {
        if (!self || !self->listActionsEnabled || !self->Engine().results) return;
        const ResultList& list = *self->Engine().results;
        host.SelectPath(list.Line(list.Selected()));
    };
    QObject::connect(results, &ResultListView::LineSelect, &window, follow);
    QObject::connect(results, &ResultListView::LineEnter, &window, follow);
}

} // namespace qob
