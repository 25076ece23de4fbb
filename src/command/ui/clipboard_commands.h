// The clipboard dialog registered with the main window's command table: made on the first
// "Open the clipboard." and brought back by every later one, which reads the clipboard anew.
#pragma once

#include "command/ui/clipboard_dialog.h"

namespace qob {

class ClientWindow;
class CommandTable;

// Without a font choice the dialog's Font button asks with the standard font dialog (SetFont).
void RegisterClipboardCommands(CommandTable& table, ClientWindow& window,
                               ClipboardDialogServices services = {});

} // namespace qob
