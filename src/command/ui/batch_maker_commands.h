// The command file maker in the main window: dialog 103 (opened by button 1052, Alt+G) and
// dialog 111 (menu item "Default batchfile"), registered in the window's command table, and Edit
// and Run of the made file through the program's launchers.
#pragma once

#include "command/ui/batch_maker_dialog.h"

#include <functional>

class QWidget;

namespace qob {

class CommandTable;
struct LauncherContext;
struct MainWindowEngine;

// Registers both dialogs over the client window with the engine's records and result list.
void RegisterBatchMakerCommands(CommandTable& table, QWidget* client, MainWindowEngine& engine,
                                BatchMakerDialogServices services);

// Edit opens the made file in the editor (EditBatchFile), Run .CMD runs it in the command
// processor (RunBatchFile), with the launchers' context the program keeps; nothing happens while
// context gives none.
void UseBatchLaunchers(BatchMakerDialogServices& services,
                       std::function<LauncherContext*()> context);

} // namespace qob
