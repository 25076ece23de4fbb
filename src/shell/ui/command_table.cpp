// Registration and dispatch of commands, notifications and dialogs.
#include "shell/ui/command_table.h"

namespace qob {

// Keeps one hash map per kind of entry, from id to a stored function, and dispatches by looking
// the id up and calling what it finds. Registering an id again replaces its entry. A dialog
// command is an ordinary command handler that holds this table's address and calls OpenDialog, so
// the table must outlive the handlers it stores. A dialog id is registered as modal or modeless,
// not both.
bool CommandTable::AddCommand(int command, CommandHandler handler) {
    // The new handler need not open the old dialog, so the link DialogOfCommand reads is dropped.
    dialogOfCommand_.erase(command);
    auto [it, added] = commands_.insert_or_assign(command, std::move(handler));
    return !added;
}

void CommandTable::AddCommands(std::initializer_list<int> commands, const CommandHandler& handler) {
    for (int command : commands)
        AddCommand(command, handler);
}

bool CommandTable::AddNotification(int control, NotificationHandler handler) {
    auto [it, added] = notifications_.insert_or_assign(control, std::move(handler));
    return !added;
}

void CommandTable::AddNotifications(std::initializer_list<int> controls,
                                    const NotificationHandler& handler) {
    for (int control : controls)
        AddNotification(control, handler);
}

bool CommandTable::AddModalDialog(int dialog, ModalDialog run) {
    // OpenDialog tries the modal map first; the later registration decides the kind.
    modeless_.erase(dialog);
    auto [it, added] = modal_.insert_or_assign(dialog, std::move(run));
    return !added;
}

bool CommandTable::AddModelessDialog(int dialog, ModelessDialog create) {
    modal_.erase(dialog);
    auto [it, added] = modeless_.insert_or_assign(dialog, std::move(create));
    return !added;
}

void CommandTable::AddDialogCommand(std::initializer_list<int> commands, int dialog,
                                    std::function<void()> accepted) {
    for (int command : commands) {
        AddCommand(command, [this, dialog, accepted](int) {
            // OpenDialog is also true for a shown modeless window; the count lets accepted run
            // only for a modal one.
            if (OpenDialog(dialog) && accepted && modal_.count(dialog)) accepted();
        });
        // Must follow AddCommand, which erases this link.
        dialogOfCommand_[command] = dialog;
    }
}

bool CommandTable::RunCommand(int command) {
    auto it = commands_.find(command);
    // An empty handler counts as unregistered; calling it would throw std::bad_function_call.
    if (it == commands_.end() || !it->second) return false;
    // A copy: the handler may register entries, which may move the table's own.
    CommandHandler handler = it->second;
    handler(command);
    return true;
}

bool CommandTable::Notify(int control, int notification) {
    auto it = notifications_.find(control);
    if (it == notifications_.end() || !it->second) return false;
    NotificationHandler handler = it->second;
    handler(control, notification);
    return true;
}

bool CommandTable::OpenDialog(int dialog) {
    if (auto it = modal_.find(dialog); it != modal_.end() && it->second) {
        ModalDialog run = it->second;
        return run();
    }
    return ShowModeless(dialog) != nullptr;
}

QWidget* CommandTable::ShowModeless(int dialog) {
    // The QPointer turns null when its window is destroyed, so the next call makes a new one,
    // while a window that was only hidden or minimized is reused.
    QPointer<QWidget>& window = shown_[dialog];
    if (!window) {
        auto it = modeless_.find(dialog);
        if (it == modeless_.end() || !it->second) return nullptr;
        ModelessDialog create = it->second;
        window = create();
    }
    if (!window) return nullptr;
    window->showNormal();
    window->raise();
    window->activateWindow();
    return window;
}

int CommandTable::DialogOfCommand(int command) const {
    auto it = dialogOfCommand_.find(command);
    return it == dialogOfCommand_.end() ? 0 : it->second;
}

} // namespace qob
