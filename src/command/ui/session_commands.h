// The main window's entries of the editor selection and the single command executor: menu item
// "Editor" opens dialog 102, the shell button opens dialog 110 on a file or directory line.
#pragma once

namespace qob {

class ClientWindow;
class CommandTable;
class WindowLaunchers;

// launchers must outlive the window's commands (the program makes it once, beside the frame).
void RegisterSessionCommands(CommandTable& table, ClientWindow& window, WindowLaunchers& launchers);

} // namespace qob
