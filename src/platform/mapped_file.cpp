// Mapped file contents and the bus-error guard.
#include "platform/mapped_file.h"

#include <csignal>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace qob::platform {

namespace {

// The guarded range of this thread and whether a fault in it was met.
thread_local const unsigned char* tGuardBegin = nullptr;
thread_local const unsigned char* tGuardEnd = nullptr;
thread_local bool tTruncated = false;

struct sigaction gPrevious {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto* address = static_cast<const unsigned char*>(info->si_addr);
    if (tGuardBegin && address >= tGuardBegin && address < tGuardEnd) {
        // Put a page of zeros where the file's page was; the read is then done again.
        const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(page - 1));
        if (mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            tTruncated = true;
            return;
        }
    }
    // Not ours: as before this handler was there.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) {
            gPrevious.sa_sigaction(signal, info, context);
            return;
        }
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    std::signal(SIGBUS, SIG_DFL);
    std::raise(SIGBUS);
}

bool InstallHandler() {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &gPrevious) == 0;
}

} // namespace

MappedContents::~MappedContents() {
    if (data_) munmap(data_, size_);
}

bool MappedContents::Map(int fd, size_t size) {
    static const bool installed = InstallHandler();
    if (!installed || size == 0) return false;
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) return false;
    data_ = static_cast<unsigned char*>(data);
    size_ = size;
    return true;
}

TruncationGuard::TruncationGuard(const MappedContents& contents) {
    tTruncated = false;
    tGuardEnd = contents.Data() + contents.Size();
    tGuardBegin = contents.Data();
}

TruncationGuard::~TruncationGuard() {
    tGuardBegin = nullptr;
    tGuardEnd = nullptr;
}

bool TruncationGuard::Truncated() const {
    return tTruncated;
}

} // namespace qob::platform
