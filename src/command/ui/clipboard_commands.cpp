// Registration of the clipboard dialog and its command.
#include "command/ui/clipboard_commands.h"

#include "shell/ui/client_window.h"

#include <QPointer>

namespace qob {

using namespace ids;

void RegisterClipboardCommands(CommandTable& table, ClientWindow& window,
                               ClipboardDialogServices services) {
    // Set before the lambda below copies services, so that each dialog it makes has a font choice.
    if (!services.chooseFont) services.chooseFont = ChooseFontWithDialog;
    QPointer<ClientWindow> self(&window);
    table.AddModelessDialog(kClipboardDialog, [self, services]() -> QWidget* {
        if (!self) return nullptr;
        MainWindowEngine& engine = self->Engine();
        return new ClipboardDialog(engine.records->clipboardPattern, engine.text, self,
                                   self->Messages(), services, self);
    });
    table.AddCommand(kClipboardButton, [self, &table](int) {
        if (!self) return;
        // A new dialog has already read the clipboard silently in its constructor; OpenFromCommand
        // reads it again and reports a failure. The cast gives null when no dialog could be made.
        if (auto* dialog = qobject_cast<ClipboardDialog*>(table.ShowModeless(kClipboardDialog)))
            dialog->OpenFromCommand();
    });
}

} // namespace qob
