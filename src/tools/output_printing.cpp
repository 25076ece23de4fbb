// The found file and the result list sent to the printer.
#include "tools/output_printing.h"

#include "platform/thread.h"
#include "search/result_list.h"
#include "system/message_service.h"
#include "system/window_services.h"
#include "tools/print_threads.h"

#include <chrono>
#include <thread>

namespace qob {
namespace {

// Changes spoolThreadCount under its mutex, with the program's request protocol.
void CountSpooling(const OutputPrintServices& services, int change) {
    platform::MutexLock lock(*services.spoolCount);
    if (lock.Owns()) services.shell->spoolThreadCount += change;
}

// Cuts a line at limit bytes without splitting a UTF-8 character.
std::size_t CutPoint(const std::string& line, std::size_t limit) {
    if (line.size() <= limit) return line.size();
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80 && limit - cut < 3)
        --cut;
    const PrintChar c = DecodePrintChar(reinterpret_cast<const std::uint8_t*>(line.data()) + cut,
                                        line.size() - cut);
    return c.length > 1 ? cut : limit;
}

} // namespace

int StartFilePrinting(PrintSettings& settings, PrintThreads& threads,
                      const OutputPrintServices& services) {
    std::unique_ptr<PrintRequest> request = BuildPrintRequest(settings, services.messages);
    settings.documentName.clear();
    if (!request) return static_cast<int>(platform::ERROR_NOT_ENOUGH_MEMORY);
    request->mode = kPrintFileMode;
    request->ownThread = 1;
    return SubmitPrintRequest(std::move(request), services.Engine(), threads);
}

std::vector<std::string> CopyListForPrinting(const ResultList& list) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list.Count()) + 1);
    // Line by line as the list holds them, a piece at a time with a short pause after each: the
    // window needs the list's lock to draw it, and a lock taken again at once would never pass
    // to it while a long list is copied.
    constexpr int kPiece = 2048;
    for (int first = 0;; first += kPiece) {
        int copied = 0;
        list.VisitLines(first, kPiece, [&](int, const std::string& line) {
            std::string copy = line.substr(0, CutPoint(line, kPrintedLineLimit));
            copy += "\r\n";
            lines.push_back(std::move(copy));
            ++copied;
            return true;
        });
        if (copied < kPiece) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    lines.emplace_back(kEndOfPrint);
    return lines;
}

void PrintOutputList(PrintRequest& request, const ResultList& list,
                     const OutputPrintServices& services, const std::atomic<bool>& stop) {
    if (list.Count() == 0) {
        ShowError(services.messages, "Nothing to print!");
        return;
    }
    const PrintServices engine = services.Engine();
    request.documentName = kListDocumentName;
    request.mode = kOpenJobMode;
    if (RunPrintRequest(request, engine) != 0) return;
    CountSpooling(services, +1);

    std::vector<std::string> lines;
    {
        WaitPointer wait(services.windows);
        lines = CopyListForPrinting(list);
    }
    // Idle priority only once the copy is made: a thread the scheduler may leave waiting for
    // long must not hold the list's lock, which the window needs to draw the list.
    platform::SetPriority(platform::PRTYS_THREAD, platform::PRTYC_IDLETIME, -31);
    bool failed = false;
    request.mode = kPrintItemMode;
    for (std::string& line : lines) {
        if (services.shell->exitRequested || stop) break;
        request.itemText = std::move(line);
        if (RunPrintRequest(request, engine) != 0) {
            failed = true;
            break;
        }
    }
    if (!failed) {
        request.mode = kCloseJobMode;
        RunPrintRequest(request, engine);
    }
    if (services.shell->exitRequested)
        platform::SetPriority(platform::PRTYS_THREAD, platform::PRTYC_TIMECRITICAL, 31);
    lines.clear();
    CountSpooling(services, -1);
}

int StartListPrinting(PrintSettings& settings, const ResultList& list, PrintThreads& threads,
                      const OutputPrintServices& services) {
    std::shared_ptr<PrintRequest> request = BuildPrintRequest(settings, services.messages);
    settings.documentName.clear();
    if (!request) return static_cast<int>(platform::ERROR_NOT_ENOUGH_MEMORY);
    request->ownThread = 0;
    const ResultList* lines = &list;
    return static_cast<int>(threads.Start(
        [request, lines, services](const std::atomic<bool>& stop) {
            PrintOutputList(*request, *lines, services, stop);
        },
        kListPrintStack));
}

} // namespace qob
