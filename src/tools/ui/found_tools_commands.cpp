// The found-file tools' dialogs in the main window's command table.
#include "tools/ui/found_tools_commands.h"

#include "shell/ui/client_window.h"
#include "shell/ui/command_table.h"
#include "tools/ui/duplicate_files_dialog.h"
#include "tools/ui/write_results_dialog.h"

namespace qob {

void RegisterFoundToolsDialogs(CommandTable& table, ClientWindow& client, FoundToolsWiring wiring) {
    table.AddModalDialog(ids::kDuplicatesDialog, [&client] {
        MainWindowEngine& engine = client.Engine();
        return RunDuplicateFilesDialog(
            &client, engine.records->duplicateSearchState,
            ProgramDuplicateDialogSources([&client](bool on) { client.SetDuplicateMode(on); }));
    });
    table.AddModalDialog(ids::kWriteFileDialog, [&client, wiring = std::move(wiring)] {
        MainWindowEngine& engine = client.Engine();
        if (!engine.results) return false;
        RunWriteResultsDialog(&client, engine.records->writeFileSettings,
                              ProgramWriteResultsSources(*engine.results, wiring.editFile));
        // Nothing follows the dialog in the window, whatever was written.
        return false;
    });
}

} // namespace qob
