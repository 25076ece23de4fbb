// The main window's printing: the button beside the result list (Alt+p) prints the found file
// of the selected line with a heading, the list's button (Alt+Shift+p) the whole result list,
// each after the printer dialog (dialog 125), which the window's table also opens for them.
// The printing threads belong to the window: its exit check stops them and waits for their end.
#pragma once

#include "gui/printers.h"
#include "tools/output_printing.h"
#include "tools/print_threads.h"
#include "tools/ui/printer_setup_dialog.h"

#include <functional>

namespace qob {

class ClientWindow;
class CommandTable;
class ResultList;

struct PrintCommandServices {
    PrinterDialogSources dialog = ProgramPrinterDialogSources();
    PrintDeviceFactory devices = QtPrintDevices();
    // How the jobs start: the engine's, unless a test puts its own in.
    std::function<int(PrintSettings&, PrintThreads&, const OutputPrintServices&)> startFile =
        StartFilePrinting;
    std::function<int(PrintSettings&, const ResultList&, PrintThreads&, const OutputPrintServices&)>
        startList = StartListPrinting;
};

// Registers dialog 125 and the two print commands, and gives the window the threads they
// print on. The boxes of the printing threads are the window's (shown by the main thread).
void RegisterPrintCommands(CommandTable& table, ClientWindow& window,
                           PrintCommandServices services = {});

} // namespace qob
