// Printing from the main window: one found file on a thread of its own, or the whole result
// list on the list-printing thread, which copies the lines and prints them one by one inside
// one job at idle priority, counted in spoolThreadCount so that the program does not exit
// meanwhile. Both start from the printer settings as the printer dialog leaves them.
#pragma once

#include "platform/mutex.h"
#include "shell/client_data_records.h"
#include "shell/startup.h"
#include "tools/print_engine.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace qob {

class ResultList;
class WindowServices;

inline constexpr std::string_view kListDocumentName = "QOB V7.5a Search results";
inline constexpr std::string_view kEndOfPrint = "\n\n*** End of Print ***\r\n";
inline constexpr std::size_t kPrintedLineLimit = 262;
inline constexpr std::size_t kListPrintStack = 81920;

struct OutputPrintServices {
    MessageService& messages; // must outlive the printing threads
    WindowServices& windows;  // the wait pointer while the list is copied
    PrintDeviceFactory devices;
    ShellFlags* shell = &Shell();                     // exitRequested, spoolThreadCount
    platform::Mutex* spoolCount = &SpoolCountMutex(); // guards spoolThreadCount

    PrintServices Engine() const { return {messages, devices}; }
};

// Prints the file named by settings.documentName (a DOS path) on a thread of threads, with the
// queue, font, heading, margin, tabs and page setup of settings; empties documentName. 0 when
// the thread started (it reports its own failures), else the code shown.
int StartFilePrinting(PrintSettings& settings, PrintThreads& threads,
                      const OutputPrintServices& services);

// Starts the list-printing thread on threads for the lines of list, with a copy of settings;
// empties documentName. 0 when it started, else the return code (for the window's
// "Can't start thread Print_Output_Lbox_Proc" message). The list must stay until the thread
// has ended (threads.Alive() false).
int StartListPrinting(PrintSettings& settings, const ResultList& list, PrintThreads& threads,
                      const OutputPrintServices& services);

// The texts printed for a result list: each line (at most 262 bytes, not cutting a character)
// with a carriage return and line feed, then the closing "*** End of Print ***" after two empty
// lines.
std::vector<std::string> CopyListForPrinting(const ResultList& list);

// The list-printing thread's work on its own request: the job opened, the lines printed one by
// one until the last or until an exit is asked for (shell's exitRequested, or stop), the job
// closed.
void PrintOutputList(PrintRequest& request, const ResultList& list,
                     const OutputPrintServices& services, const std::atomic<bool>& stop);

} // namespace qob
