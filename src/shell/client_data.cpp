// Creating, reaching and releasing the client data records.
#include "shell/client_data.h"

#include <algorithm>
#include <mutex>

#include "platform/file_handles.h"
#include "shell/profile_calls.h"
#include "system/system_services.h"

namespace qob {

namespace {

// Guards the pointer gRecords only, not the fields of the records it points to.
std::mutex gRecordsMutex;
std::shared_ptr<ClientData> gRecords;

std::int32_t DecimalOf(const std::string& text) {
    return LeadingDecimal(text.data(), text.size());
}

} // namespace

// Out-of-range texts are pulled to the nearest bound: a threads limit of 0 becomes 1 and 5000
// becomes 4095. The file size limit is taken as it is read.
WorkingOptions ReadWorkingOptions(const Settings& settings) {
    WorkingOptions w;
    w.WarnOnAccessDenied = static_cast<std::int16_t>(settings.QueryWarnOnAccessDenied());
    w.WarnOnReplaceStrings = static_cast<std::int16_t>(settings.QueryWarnOnReplaceStrings());
    w.ScheduleMethod = static_cast<std::int16_t>(settings.QueryScheduleMethod());
    w.DispFoundLine = static_cast<std::int16_t>(settings.QueryDispFoundLine());
    w.ContextLines = std::clamp(DecimalOf(settings.QueryContextLines()), 0, 99);
    w.FileSizeLimit = DecimalOf(settings.QueryFileSizeLimit());
    w.ThreadsLimit = std::clamp(DecimalOf(settings.QueryThreadsLimit()), 1, 4095);
    w.VerboseSearchResults = static_cast<std::int16_t>(settings.QueryVerboseSearchResults());
    w.BubbleHelp = settings.QueryBubbleHelp();
    return w;
}

std::unique_ptr<ClientData> CreateClientData(const Settings& settings,
                                             const ClientDataServices& services) {
    // Every record starts with its initial values; only two of them come from the profile.
    auto records = std::make_unique<ClientData>();
    records->workingOptions = ReadWorkingOptions(settings);
    auto threads = static_cast<std::uint32_t>(records->workingOptions.ThreadsLimit);
    // The callback takes precedence over messages, and the bare platform call is the last resort.
    // All three get the limit already clamped to 1 to 4095.
    if (services.ensureFileHandles)
        services.ensureFileHandles(records->workingOptions.ThreadsLimit);
    else if (services.messages)
        EnsureFileHandles(threads, *services.messages);
    else
        platform::SetMaxFH(threads);

    SystemPaths system = services.system;
    // The host's paths are used only when both values are unset; if the caller gives just one, the
    // pair is used as given.
    if (!system.activeDesktopPath && !system.bootDrive) system = HostSystemPaths();
    WpsFolderSettings& folder = records->wpsFolderSettings;
    folder.folderPath = ReadFolderPath(settings, system);
    folder.folderBehaviour = settings.QueryFolderBehaviour();
    folder.objectBehaviour = settings.QueryObjectBehaviour();
    return records;
}

// The loader captures its own copy of settings, because it may run long after the caller's
// reference has gone. It is set before the records are published, so a thread that acquires them
// finds it in place.
void CreateAllRecords(const Settings& settings, const ClientDataServices& services) {
    std::shared_ptr<ClientData> records = CreateClientData(settings, services);
    SetMetaCharLoader([settings](MetaCharSet& meta) { ReadMetaChars(settings, meta); });
    std::lock_guard lock(gRecordsMutex);
    gRecords = std::move(records);
}

// The pointer is copied under the lock because another thread may be replacing it. Callers must
// check for null and keep the copy for as long as they use the records.
std::shared_ptr<ClientData> AcquireClientData() {
    std::lock_guard lock(gRecordsMutex);
    return gRecords;
}

// Swapping the pointer out lets the lock go before the records are destroyed. If a worker still
// holds them, they are destroyed when its pointer goes. A second call finds null and does nothing.
void ReleaseAllRecords() {
    std::shared_ptr<ClientData> released;
    {
        std::lock_guard lock(gRecordsMutex);
        released.swap(gRecords);
    }
}

} // namespace qob
