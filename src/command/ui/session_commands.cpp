// Registration of dialogs 102 and 110 and of the shell button.
#include "command/ui/session_commands.h"

#include "command/launchers.h"
#include "command/ui/editor_dialog.h"
#include "command/ui/line_action_commands.h"
#include "command/ui/single_command_dialog.h"
#include "command/ui/window_launchers.h"
#include "gui/control_lookup.h"
#include "shell/client_data.h"
#include "shell/ui/client_window.h"

#include <QPointer>

namespace qob {
namespace {

// Hooks the window's commands to two dialogs and a button. The callbacks put in the table run
// later: the two factories read the launchers' records when called, and the button's handler
// refreshes the line buttons, tests the selected line, then has the table show the modeless dialog
// and refills it. They hold the window by QPointer and do nothing once it is destroyed, but hold
// the launchers and the table by reference, so those two must live as long as the callbacks can
// run.
std::string SelectedLine(ClientWindow& window) {
    const ResultList* results = window.Engine().results;
    return results ? results->Line(results->Selected()) : std::string();
}

} // namespace

void RegisterSessionCommands(CommandTable& table, ClientWindow& window,
                             WindowLaunchers& launchers) {
    QPointer<ClientWindow> self(&window);
    table.AddModalDialog(ids::kEditorDialog, [self, &launchers] {
        if (!self) return false;
        return RunEditorDialog(self, launchers.Records().editorSettings,
                               launchers.Context().settings, launchers.Messages());
    });

    table.AddModelessDialog(ids::kShellDialog, [self, &launchers]() -> QWidget* {
        if (!self) return nullptr;
        SingleCommandSources sources;
        // Asked for again at each Open of the dialog, so it follows the selection; it gives an
        // empty line once the window is gone.
        sources.selectedLine = [self] { return self ? SelectedLine(*self) : std::string(); };
        sources.resultKind = [self] {
            return self && self->Engine().results ? self->Engine().results->ResultKind()
                                                  : std::string();
        };
        sources.execute = [&launchers](const CommandExecSettings& exec) {
            return ExecuteSingleCommand(exec, launchers.Starter());
        };
        return new SingleCommandDialog(launchers.Records().commandExecSettings, std::move(sources),
                                       self);
    });

    // The shell works on a file or directory line; the dialog shows the line selected now each
    // time it is brought up.
    table.AddCommand(ids::kShellButton, [&table, self](int) {
        if (!self) return;
        UpdateLineButtons(*self);
        QWidget* button = FindControl(self, ids::kShellButton);
        if (!button || !button->isEnabled() || !IsFileNameLine(SelectedLine(*self))) return;
        // The cast gives null when no dialog comes back, and nothing is filled then. A dialog just
        // made has filled itself in its constructor; Open matters for one that already existed.
        if (auto* dialog =
                qobject_cast<SingleCommandDialog*>(table.ShowModeless(ids::kShellDialog)))
            dialog->Open();
    });
}

} // namespace qob
