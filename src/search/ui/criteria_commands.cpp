// Registration of the criteria dialogs.
#include "search/ui/criteria_commands.h"

#include "gui/bubble_help.h"
#include "search/ui/attributes_dialog.h"
#include "search/ui/ext_search_options_dialog.h"
#include "search/ui/extremes_dialog.h"
#include "search/ui/file_patterns_dialog.h"
#include "search/ui/meta_chars_dialog.h"
#include "search/ui/text_strings_dialog.h"
#include "search/ui/working_options_dialog.h"
#include "shell/ui/client_window.h"
#include "system/system_services.h"

#include <QPointer>

namespace qob {

using namespace ids;

// Nothing opens here: each entry is a callback the table runs later, and its result says whether
// the dialog was accepted. The callbacks hold the engine by plain reference, so each tests self
// before it touches the engine.
void RegisterCriteriaCommands(CommandTable& table, ClientWindow& window,
                              CriteriaCommandServices services) {
    // A dialog asked for after the window is gone does not open.
    QPointer<ClientWindow> self(&window);
    MainWindowEngine& engine = window.Engine();
    // The callbacks run after this function has returned and its services parameter is gone, so
    // they capture copies of the settings.
    const Settings settings = services.settings;
    table.AddModalDialog(kDateSizeDialog, [self, &engine] {
        return self && RunExtSearchOptionsDialog(self, engine.extOptions, self->Messages());
    });
    table.AddModalDialog(kFilePatternsDialog, [self, &engine] {
        return self && RunFilePatternsDialog(self, engine.patterns);
    });
    table.AddModalDialog(kAttributesDialog, [self, &engine] {
        return self && RunAttributesDialog(self, engine.attributes);
    });
    table.AddModalDialog(kTextStringsDialog, [self, &engine, settings] {
        if (!self) return false;
        // Worked out at each opening, not at registration, because either search may have been
        // switched on or off since.
        const bool excluded = engine.DuplicateSearchOn() || engine.extremes.UseExtremes != 0;
        return RunTextStringsDialog(self, engine.text, engine.meta, settings, self->Messages(),
                                    self, excluded);
    });
    table.AddModalDialog(kRegularExpressionsDialog, [self, &engine, settings] {
        return self && RunMetaCharsDialog(self, engine.meta, settings, self->Messages());
    });
    WorkingOptionsServices working;
    working.switchBubbleHelp = services.switchBubbleHelp;
    // A function supplied by the caller takes precedence. The fallback tests self as well, since
    // it is a copy that can be called after the window has gone.
    if (!working.switchBubbleHelp)
        working.switchBubbleHelp = [self](bool on) {
            if (!self) return;
            if (on)
                StartBubbleHelp(self);
            else
                StopBubbleHelp(self);
        };
    working.ensureFileHandles = services.ensureFileHandles;
    if (!working.ensureFileHandles)
        working.ensureFileHandles = [self](std::int32_t threads) {
            if (self) EnsureFileHandles(static_cast<std::uint32_t>(threads), self->Messages());
        };
    // working is captured by value, so the two functions chosen above live as long as the table
    // entry.
    table.AddModalDialog(kWorkingOptionsDialog, [self, &engine, settings, working] {
        return self &&
               RunWorkingOptionsDialog(self, engine.working, settings, self->Messages(), working);
    });
    table.AddModalDialog(kExtremesDialog, [self, &engine] {
        if (!self) return false;
        // Its "Date/Size" button is the menu's command, marks and all.
        const bool accepted = RunExtremesDialog(self, engine.extremes, [self] {
            // This runs while the extremes dialog is still open, so the window is tested again at
            // the moment of the click.
            if (self) self->Command(kDateSizeCommand);
        });
        // The extremes search and the duplicate search exclude each other and the strings.
        if (accepted && self) self->SetDuplicateMode(engine.extremes.UseExtremes != 0);
        return accepted;
    });
}

} // namespace qob
