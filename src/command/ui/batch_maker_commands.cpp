// The command file maker's dialogs in the main window's command table.
#include "command/ui/batch_maker_commands.h"

#include "command/launchers.h"
#include "command/ui/default_batch_file_dialog.h"
#include "gui/qt_message_service.h"
#include "shell/profile_process.h"
#include "shell/ui/command_table.h"
#include "shell/ui/main_window_engine.h"
#include "shell/ui/main_window_ids.h"

#include <QPointer>

namespace qob {

// Connects the batch file dialogs to the main window's command table and to the launchers. Each
// registered function builds its dialog when the command comes, from the engine's records and
// messages of that moment, so the engine must outlive the table's entries. The services are copied
// into those functions, so UseBatchLaunchers has to fill them in before registration.
void RegisterBatchMakerCommands(CommandTable& table, QWidget* client, MainWindowEngine& engine,
                                BatchMakerDialogServices services) {
    // Becomes null if the client window is destroyed, where a plain pointer would dangle.
    QPointer<QWidget> reference(client);
    MainWindowEngine* e = &engine;
    table.AddModalDialog(ids::kBatchMakerDialog, [reference, e, services] {
        // The maker works on the result list, so without one no dialog opens and the command
        // reports false.
        if (!e->results) return false;
        MessageService& messages = e->messages ? *e->messages : WindowMessages();
        ClientData& records = *e->records;
        BatchMakerDialog dialog(records.batchMakerSettings, *e->results,
                                records.duplicateSearchState, e->working.BubbleHelp != 0, services,
                                messages, reference);
        return dialog.exec() != 0;
    });
    table.AddModalDialog(ids::kDefaultBatchFileDialog, [reference, e, services] {
        MessageService& messages = e->messages ? *e->messages : WindowMessages();
        ClientData& records = *e->records;
        DefaultBatchFileDialog dialog(records.defaultBatchFile, records.batchMakerSettings,
                                      services.profile, services.system, messages, reference);
        return dialog.exec() == 1;
    });
}

void UseBatchLaunchers(BatchMakerDialogServices& services,
                       std::function<LauncherContext*()> context) {
    // The context is asked for at each use, so it may come into being after this call. An empty
    // function or a null context makes the button do nothing.
    services.edit = [context](const std::string& fullName, QWidget*) {
        if (LauncherContext* launchers = context ? context() : nullptr)
            EditBatchFile(fullName, *launchers);
    };
    services.run = [context](const std::string& fullName, QWidget*) {
        if (LauncherContext* launchers = context ? context() : nullptr)
            RunBatchFile(fullName, *launchers);
    };
}

} // namespace qob
