// The results folder's runs: prepare, the queue of found objects and its writer, finish.
#include "tools/results_folder.h"

#include "platform/dos_path.h"
#include "search/result_list.h"
#include "system/text_utils.h"
#include "tools/folder_objects.h"

namespace qob {
namespace {

constexpr std::string_view kRuntimeStart = "Runtime Start: ";
constexpr std::size_t kFillThreadStack = 81920;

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
        queue_.clear();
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
        queue_.clear();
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
    if (!Prepared()) return;
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        if (!Prepared()) return;
        queue_.push_back({std::string(dosPath), false});
        first = queue_.size() == 1;
    }
    if (first) wake_.notify_one();
}

void ResultsFolder::AddHostPath(std::string_view hostPath) {
    if (!Prepared()) return;
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        if (!Prepared()) return;
        queue_.push_back({std::string(hostPath), true});
        first = queue_.size() == 1;
    }
    if (first) wake_.notify_one();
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
    std::vector<Item> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty() || ending_; });
            if (queue_.empty()) return;
            batch.swap(queue_);
        }
        for (const Item& item : batch) {
            if (stopped_ && stopped_()) break;
            Put(item);
        }
        batch.clear();
    }
}

void ResultsFolder::Put(const Item& item) {
    std::string host;
    if (item.host) {
        host = item.path;
    } else {
        // The listed names keep the file system's spelling: no look-up is needed.
        std::optional<std::string> mapped = platform::DosToHostPath(item.path);
        if (!mapped) return;
        host = std::move(*mapped);
    }
    // Nothing in the folder goes into it again (a folder on a searched drive would feed on
    // itself, and a copy of a file onto itself would empty it).
    if (folder_->Contains(host)) return;
    const bool made = copies_ ? folder_->AddCopy(host, stopped_) : folder_->AddShadow(host);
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
