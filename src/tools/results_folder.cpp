// The results folder's runs: prepare, the queue of found objects and its writer, finish.
#include "tools/results_folder.h"

#include "platform/dos_path.h"
#include "search/result_list.h"
#include "system/text_utils.h"
#include "tools/folder_objects.h"

#include <chrono>

namespace qob {
namespace {

constexpr std::string_view kRuntimeStart = "Runtime Start: ";
constexpr std::size_t kFillThreadStack = 81920;
// The writer is woken for this many objects, and looks for fewer after this long.
constexpr std::size_t kWakeAt = 4096;
constexpr std::chrono::milliseconds kWriterNap{20};
constexpr std::chrono::milliseconds kHoldBack{500};

bool KnownBehaviours(const FolderRequest& request) {
    const bool folder = request.folderBehaviour == kCreateNewFolder ||
                        request.folderBehaviour == kAddToOldFolder ||
                        request.folderBehaviour == kEmptyOldFolder;
    const bool objects =
        request.objectBehaviour == kShadowObjects || request.objectBehaviour == kCopyObjects;
    return folder && objects;
}

} // namespace

FolderRequest TakeFolderRequest(const WpsFolderSettings& settings) {
    return {settings.folderPath, settings.folderBehaviour, settings.objectBehaviour};
}

std::string RuntimeStartText(const ResultList& results) {
    std::string text;
    results.VisitLines(0, results.ReportLineCount(), [&](int, const std::string& line) {
        const std::size_t at = line.find(kRuntimeStart);
        if (at == std::string::npos) return true;
        text = line.substr(at);
        return false;
    });
    return text;
}

std::string FolderTitle(std::int32_t folderBehaviour, std::string_view runtimeStart) {
    if (folderBehaviour == kCreateNewFolder)
        return FormatText(kFolderTitleFormat, std::string(runtimeStart).c_str());
    if (folderBehaviour == kAddToOldFolder || folderBehaviour == kEmptyOldFolder)
        return kReusedFolderTitle;
    return {};
}

std::string FolderDirectoryName(std::string_view title) {
    std::string name;
    for (const char c : title) {
        if (c == '\n')
            name += " - ";
        else if (c == '/')
            name += '-';
        else if (static_cast<unsigned char>(c) < 0x20)
            name += ' ';
        else
            name += c;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '-'))
        name.pop_back();
    return name;
}

ResultsFolder::ResultsFolder(Opener open) : open_(std::move(open)) {}

ResultsFolder::~ResultsFolder() {
    {
        std::lock_guard lock(mutex_);
        queue_.Clear();
    }
    Finish();
}

bool ResultsFolder::Prepare(const FolderRequest& request, std::string_view runtimeStart,
                            std::function<bool()> stopped) {
    std::lock_guard run(runMutex_);
    EndRun();
    if (request.folderPath.empty() || !KnownBehaviours(request)) return false;
    const std::string name =
        FolderDirectoryName(FolderTitle(request.folderBehaviour, runtimeStart));
    const platform::ResolvedPath parent = platform::ResolveDosPath(request.folderPath);
    if (parent.rc != platform::NO_ERROR || !parent.exists) return false;
    std::optional<FolderDirectory> folder = FolderDirectory::Open(
        parent.hostPath, name,
        request.folderBehaviour == kAddToOldFolder ? FolderDirectory::Reuse::Keep
                                                   : FolderDirectory::Reuse::Empty);
    if (!folder) return false;
    {
        std::lock_guard lock(mutex_);
        folder_ = std::make_unique<FolderDirectory>(std::move(*folder));
        copies_ = request.objectBehaviour == kCopyObjects;
        stopped_ = std::move(stopped);
        title_ = FolderTitle(request.folderBehaviour, runtimeStart);
        hostPath_ = folder_->HostPath();
        handle_ = nextHandle_++;
        queue_.Clear();
        writing_.Clear();
        held_.Clear();
        ending_ = false;
    }
    if (writer_.Start([this] { Write(); }, kFillThreadStack) != platform::NO_ERROR) {
        folder_.reset();
        return false;
    }
    prepared_.store(true, std::memory_order_release);
    if (open_) open_(folder_->HostPath());
    return true;
}

void ResultsFolder::Add(std::string_view dosPath) {
    Enqueue('D', dosPath);
}

void ResultsFolder::AddHostPath(std::string_view hostPath) {
    Enqueue('H', hostPath);
}

void ResultsFolder::Enqueue(char kind, std::string_view path) {
    if (!Prepared()) return;
    std::size_t queued = 0;
    {
        std::lock_guard lock(mutex_);
        if (!Prepared()) return;
        queue_.text.push_back(kind);
        queue_.text.append(path);
        queue_.ends.push_back(queue_.text.size());
        queued = queue_.ends.size();
    }
    // The writer takes the objects in batches: it is woken for a full one, and takes what
    // there is now and then anyway.
    if (queued == kWakeAt) wake_.notify_one();
}

void ResultsFolder::Finish() {
    std::lock_guard run(runMutex_);
    EndRun();
}

void ResultsFolder::EndRun() {
    {
        std::lock_guard lock(mutex_);
        prepared_ = false;
        ending_ = true;
    }
    wake_.notify_all();
    writer_.Join();
    folder_.reset();
    stopped_ = nullptr;
}

void ResultsFolder::Write() {
    using Clock = std::chrono::steady_clock;
    // Links made while the walk reads the same disk slow it down: for a moment the objects are
    // only gathered (here, so that the walk's own queue stays small), then written. A short
    // run has all of its objects written at its end; a long one from then on.
    const Clock::time_point writeFrom = Clock::now() + kHoldBack;
    Queue& work = writing_;
    Queue& held = held_;
    bool stopped = false;
    auto putAll = [&](const Queue& queue) {
        std::size_t start = 0;
        for (const std::size_t end : queue.ends) {
            if (!stopped) stopped = stopped_ && stopped_();
            // After a stop the rest is dropped.
            if (!stopped) Put(std::string_view(queue.text).substr(start, end - start));
            start = end;
        }
    };
    for (;;) {
        bool holding = false;
        {
            std::unique_lock lock(mutex_);
            const auto ready = [this] { return queue_.ends.size() >= kWakeAt || ending_; };
            const Clock::time_point now = Clock::now();
            wake_.wait_until(
                lock, now < writeFrom ? std::min(writeFrom, now + kWriterNap) : now + kWriterNap,
                ready);
            holding = !ending_ && Clock::now() < writeFrom;
            if (queue_.ends.empty() && (holding || held.ends.empty())) {
                if (ending_) return;
                continue;
            }
            std::swap(work, queue_);
        }
        if (holding) {
            const std::size_t offset = held.text.size();
            held.text += work.text;
            for (const std::size_t end : work.ends)
                held.ends.push_back(offset + end);
        } else {
            putAll(held);
            held.Clear();
            putAll(work);
        }
        work.Clear();
    }
}

void ResultsFolder::Put(std::string_view entry) {
    const bool host = entry.front() == 'H';
    entry.remove_prefix(1);
    std::string hostPath;
    if (host) {
        hostPath = entry;
    } else {
        // The listed names keep the file system's spelling: no look-up is needed.
        std::optional<std::string> mapped = platform::DosToHostPath(entry);
        if (!mapped) return;
        hostPath = std::move(*mapped);
    }
    // Nothing in the folder goes into it again (a folder on a searched drive would feed on
    // itself, and a copy of a file onto itself would empty it).
    if (folder_->Contains(hostPath)) return;
    const bool made = copies_ ? folder_->AddCopy(hostPath, stopped_) : folder_->AddShadow(hostPath);
    if (made) ++made_;
}

std::string ResultsFolder::Title() const {
    std::lock_guard lock(mutex_);
    return title_;
}

std::string ResultsFolder::HostPath() const {
    std::lock_guard lock(mutex_);
    return hostPath_;
}

std::uint32_t ResultsFolder::Handle() const {
    std::lock_guard lock(mutex_);
    return handle_;
}

} // namespace qob
