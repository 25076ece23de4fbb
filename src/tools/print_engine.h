// The print engine: runs a print request on a printer device. A file request (mode 111) opens
// a job, lays the whole file out and closes the job; a job sequence opens a job (222), lays out
// one text item per request (333) and closes it (444), the caller keeping the same request for
// the whole sequence. Any failure is reported once per job, in one composed message, and the
// document is dropped.
#pragma once

#include "tools/print_device.h"
#include "tools/print_request.h"

#include <atomic>
#include <memory>

namespace qob {

class MessageService;
class PrintThreads;

struct PrintServices {
    MessageService& messages;   // the error boxes; must outlive every printing thread
    PrintDeviceFactory devices; // one device per job, made on the thread that runs the job
};

// Runs the request on the calling thread (its ownThread is not looked at) and answers the
// job's result: 0 when all went well, 1 after a failure. stop, when given, ends the layout at
// the next character and drops the document without a message (result 1).
int RunPrintRequest(PrintRequest& request, const PrintServices& services,
                    const std::atomic<bool>* stop = nullptr);

// Runs a request that is handed over: with ownThread 1 on a thread of threads, which owns the
// request from then on and releases it when the job has ended (answers 0 at once; when the
// thread cannot start, "Can't start thread RC = %i." is shown and the code is answered);
// otherwise as RunPrintRequest, releasing the request after.
int SubmitPrintRequest(std::unique_ptr<PrintRequest> request, const PrintServices& services,
                       PrintThreads& threads);

// Stack of a request's own thread.
inline constexpr std::size_t kPrintFileStack = 32768;

} // namespace qob
