// The print commands of the main window.
#include "tools/ui/print_commands.h"

#include "command/ui/line_action_commands.h"
#include "gui/control_lookup.h"
#include "shell/ui/client_window.h"
#include "shell/ui/command_table.h"
#include "system/message_service.h"
#include "system/national_formats.h"
#include "system/window_services.h"

#include <QPointer>

#include <cstdio>
#include <memory>

namespace qob {
namespace {

using namespace ids;

struct Printing {
    PrintCommandServices services;
    PrintThreads* threads = nullptr; // the window's; lives as long as the window

    OutputPrintServices Output(ClientWindow& window) const {
        MainWindowEngine& engine = window.Engine();
        return {window.Messages(), engine.windows ? *engine.windows : Windows(), services.devices};
    }
};

void PrintFoundFile(ClientWindow& window, const Printing& printing) {
    MainWindowEngine& engine = window.Engine();
    // The button's state is brought up to the selected line first: a stale one could print from
    // a list emptied meanwhile.
    UpdateLineButtons(window);
    if (!FindControl(&window, kPrintFileButton)->isEnabled() || !engine.results) return;
    const int selected = engine.results->Selected();
    if (selected < 0) return;
    PrintSettings& print = engine.records->printSettings;
    print.documentName = engine.results->Line(selected);
    const std::string none;
    print.heading = DateTimeStamp("QOB V7.5a Output Print", &none);
    // The job reports its own failures, a thread that cannot start included.
    if (engine.commands.OpenDialog(kPrintDialog))
        printing.services.startFile(print, *printing.threads, printing.Output(window));
    print.documentName.clear();
    FindControl(&window, kResultList)->setFocus();
}

void PrintResultList(ClientWindow& window, const Printing& printing) {
    MainWindowEngine& engine = window.Engine();
    PrintSettings& print = engine.records->printSettings;
    print.documentName = "QOB V7.5a search results";
    const std::string none;
    print.heading = DateTimeStamp("QOB V7.5a Output Print ", &none);
    if (!engine.commands.OpenDialog(kPrintDialog) || !engine.results) {
        print.documentName.clear();
        return;
    }
    const int rc = printing.services.startList(print, *engine.results, *printing.threads,
                                               printing.Output(window));
    if (rc != 0) {
        char text[96];
        std::snprintf(text, sizeof text,
                      "Can't start thread Print_Output_Lbox_Proc. Returncode is %i", rc);
        ShowError(window.Messages(), text);
    }
}

} // namespace

void RegisterPrintCommands(CommandTable& table, ClientWindow& window,
                           PrintCommandServices services) {
    auto printing = std::make_shared<Printing>();
    printing->services = std::move(services);
    printing->threads = &window.Tools().Make<PrintThreads>();
    printing->threads->SetEndedCallback(window.Tools().EndedNotice());

    // The handlers do nothing once the window (and with it the threads) has gone.
    QPointer<ClientWindow> self(&window);
    table.AddModalDialog(kPrintDialog, [self, printing] {
        return self && RunPrinterSetupDialog(self, self->Engine().records->printSettings,
                                             printing->services.dialog);
    });
    table.AddCommand(kPrintFileButton, [self, printing](int) {
        if (self) PrintFoundFile(*self, *printing);
    });
    table.AddCommand(kPrintListButton, [self, printing](int) {
        if (self) PrintResultList(*self, *printing);
    });
}

} // namespace qob
