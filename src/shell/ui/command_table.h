// The table of a window's commands, control notifications and dialogs. Each feature registers
// the handlers of the ids it owns (menu items, push buttons, accelerators, notifications, the
// dialogs its commands open) from its own file; the window dispatches what its controls send,
// so a new dialog or tool adds entries here instead of widening a switch.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <unordered_map>

namespace qob {

class CommandTable {
public:
    // A command handler receives the id of the menu item, button or accelerator that sent it.
    using CommandHandler = std::function<void(int command)>;
    // A notification handler receives the control's id and the notification code.
    using NotificationHandler = std::function<void(int control, int notification)>;
    // Runs a modal dialog; true when the user accepted it.
    using ModalDialog = std::function<bool()>;
    // Makes a modeless dialog's window (nullptr when it cannot be made).
    using ModelessDialog = std::function<QWidget*()>;

    CommandTable() = default;
    CommandTable(const CommandTable&) = delete; // its dialog commands refer to it
    CommandTable& operator=(const CommandTable&) = delete;

    // One handler per id: registering an id that has one takes it over (true when a handler was
    // replaced), so a feature registered after the window may take over a command the window
    // handles itself.
    bool AddCommand(int command, CommandHandler handler);
    void AddCommands(std::initializer_list<int> commands, const CommandHandler& handler);
    bool AddNotification(int control, NotificationHandler handler);
    void AddNotifications(std::initializer_list<int> controls, const NotificationHandler& handler);

    // The dialogs by id.
    bool AddModalDialog(int dialog, ModalDialog run);
    bool AddModelessDialog(int dialog, ModelessDialog create);
    // These commands open the dialog; accepted runs after a modal one was accepted.
    void AddDialogCommand(std::initializer_list<int> commands, int dialog,
                          std::function<void()> accepted = {});

    // Dispatch. False when nothing is registered for the id; then nothing happens.
    bool RunCommand(int command);
    bool Notify(int control, int notification);
    // A modal dialog is run (true when accepted); a modeless one is made on first use, and
    // restored and activated (true when it is shown). False when no dialog has that id.
    bool OpenDialog(int dialog);
    // The modeless dialog of that id, made on first use, restored and activated; nullptr when
    // none is registered or it could not be made.
    QWidget* ShowModeless(int dialog);

    bool HasCommand(int command) const { return commands_.count(command) != 0; }
    bool HasNotification(int control) const { return notifications_.count(control) != 0; }
    // The dialog a command opens, 0 when it opens none.
    int DialogOfCommand(int command) const;

private:
    std::unordered_map<int, CommandHandler> commands_;
    std::unordered_map<int, NotificationHandler> notifications_;
    std::unordered_map<int, ModalDialog> modal_;
    std::unordered_map<int, ModelessDialog> modeless_;
    std::unordered_map<int, QPointer<QWidget>> shown_;
    std::unordered_map<int, int> dialogOfCommand_;
};

} // namespace qob
