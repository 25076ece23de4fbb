// The main window's entries of the found-file tools: the duplicate files dialog (menu item 532)
// and the write results dialog (button 1054), registered in the window's command table.
#pragma once

#include <functional>
#include <string>

namespace qob {

class ClientWindow;
class CommandTable;

// What the write results dialog borrows from other features.
struct FoundToolsWiring {
    // Opens a file in the user's editor as a command file is opened. Without it Edit does
    // nothing.
    std::function<void(const std::string& file)> editFile;
};

// Registers dialogs 126 and 127 over the client window: 126 switches the main window's
// duplicate mode when it is accepted, 127 writes the window's result list.
void RegisterFoundToolsDialogs(CommandTable& table, ClientWindow& client, FoundToolsWiring wiring);

} // namespace qob
