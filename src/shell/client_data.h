// The client data records: every settings area of the main window and its dialogs in one
// owning object, created when the main window is created (some filled from the profile),
// reachable from every thread, and released by the accepted exit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "search/search_criteria.h"
#include "shell/client_data_records.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"

namespace qob {

class MessageService;

// The records in their order. None is replaced while the object lives; only fields change.
struct ClientData {
    ExtSearchOptions extSearchOptions;
    EditorSettings editorSettings;
    BatchMakerSettings batchMakerSettings;
    DirReportSettings dirReportSettings;
    FilePatternSet filePatternSet;
    ClipboardPattern clipboardPattern;
    AboutBoxState aboutBoxState;
    ProgramStarterSettings programStarterSettings;
    AttributeFilter attributeFilter;
    SelectedCommandFile selectedCommandFile;
    CommandExecSettings commandExecSettings;
    DefaultBatchFile defaultBatchFile;
    BatchArguments batchArguments;
    ExeTypeChoice exeTypeChoice;
    DirDeleterSettings dirDeleterSettings;
    TextSearchSpec textSearchSpec;
    MetaCharSet metaCharSet;
    WorkingOptions workingOptions;
    MemoryOverviewSettings memoryOverviewSettings;
    PrintSettings printSettings;
    DuplicateSearchState duplicateSearchState;
    WriteFileSettings writeFileSettings;
    ExtremesOptions extremesOptions;
    WpsFolderSettings wpsFolderSettings;
};

// What creating the records asks of the rest of the program.
struct ClientDataServices {
    // Raises the process's file-handle limit to at least the threads limit. When not set:
    // EnsureFileHandles reporting to `messages`, or without messages the platform's limit call.
    std::function<void(std::int32_t)> ensureFileHandles;
    MessageService* messages = nullptr;
    // The desktop and boot drive for the results folder path; the host's when not set.
    SystemPaths system;
};

// Creates every record with its initial values, in record order: the working options and the
// results folder settings read from the profile at their turn, the file-handle limit raised
// right after the threads limit is known.
std::unique_ptr<ClientData> CreateClientData(const Settings& settings,
                                             const ClientDataServices& services = {});

// The working options from the profile: the decimal values of the three texts and the
// integer keys. A threads limit outside 1 to 4095 and a context line count outside 0 to 99
// (a hand-edited profile) are brought into range.
WorkingOptions ReadWorkingOptions(const Settings& settings);

// The process-wide records. CreateAllRecords also makes the meta characters load from this
// profile on first use. A worker thread holds the records it works with through
// AcquireClientData, so releasing them at exit never frees what a worker still reads.
void CreateAllRecords(const Settings& settings, const ClientDataServices& services = {});
std::shared_ptr<ClientData> AcquireClientData(); // null before creation and after release
void ReleaseAllRecords();

} // namespace qob
