// CUPS jobs through the client library, loaded when first needed.
#include "gui/cups_jobs.h"

#include <dlfcn.h>
#include <mutex>

namespace qob {
namespace {

// The client library's option pair and the calls used (their C declarations).
struct CupsOption {
    char* name;
    char* value;
};
using PrintFileCall = int (*)(const char*, const char*, const char*, int, CupsOption*);
using LastErrorCall = int (*)();
using LastErrorStringCall = const char* (*)();

struct CupsCalls {
    PrintFileCall printFile = nullptr;
    LastErrorCall lastError = nullptr;
    LastErrorStringCall lastErrorString = nullptr;
};

// Looks the functions up once, even when several threads come first together. The library is not
// closed again because the pointers lead into it. When it cannot be loaded the pointers stay null,
// and later calls do not try again.
const CupsCalls& Calls() {
    static CupsCalls calls;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        calls.printFile = reinterpret_cast<PrintFileCall>(dlsym(library, "cupsPrintFile"));
        calls.lastError = reinterpret_cast<LastErrorCall>(dlsym(library, "cupsLastError"));
        calls.lastErrorString =
            reinterpret_cast<LastErrorStringCall>(dlsym(library, "cupsLastErrorString"));
    });
    return calls;
}

// IPP status codes as cupsLastError reports them; SubmitCupsJob turns them into the program's
// return codes.
constexpr int kIppForbidden = 0x0401;
constexpr int kIppNotAuthenticated = 0x0402;
constexpr int kIppNotAuthorized = 0x0403;
constexpr int kIppNotFound = 0x0406;
constexpr int kIppServiceUnavailable = 0x0503;

} // namespace

// Tries the job once and translates a failure into rc or lastError. On success both stay 0 and
// jobId is above 0.
CupsJobResult SubmitCupsJob(const std::string& queue, const std::string& file,
                            const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& options) {
    CupsJobResult result;
    const CupsCalls& cups = Calls();
    if (!cups.printFile) {
        result.rc = 2161;
        result.message = "The CUPS client library is missing.";
        return result;
    }
    // The option pair wants writable char pointers, so the options are copied. The pairs point
    // into the strings of this copy, which must stay alive and unchanged until printFile returns.
    std::vector<std::pair<std::string, std::string>> texts = options;
    std::vector<CupsOption> pairs;
    // The loop must bind by reference: data() of a copied pair would dangle after each pass.
    for (auto& [name, value] : texts)
        pairs.push_back({name.data(), value.data()});
    // A queue instance ("queue/instance") prints on the queue itself.
    const std::string destination = queue.substr(0, queue.find('/'));
    result.jobId =
        cups.printFile(destination.c_str(), file.c_str(), title.c_str(),
                       static_cast<int>(pairs.size()), pairs.empty() ? nullptr : pairs.data());
    if (result.jobId > 0) return result;
    // Asked straight after the failed call, before another library call can replace the status.
    // Without the function the status is 0, which ends in the default case.
    const int status = cups.lastError ? cups.lastError() : 0;
    if (cups.lastErrorString && cups.lastErrorString()) result.message = cups.lastErrorString();
    switch (status) {
    case kIppNotFound:
        result.rc = 2150;
        break;
    case kIppServiceUnavailable:
        result.rc = 2161;
        break;
    case kIppForbidden:
    case kIppNotAuthenticated:
    case kIppNotAuthorized:
        result.rc = 5;
        break;
    default:
        // Here rc stays 0, so a caller that tests rc alone would miss the refusal; jobId or
        // lastError tells it.
        result.lastError = 0x4008;
        break;
    }
    return result;
}

} // namespace qob
