// The content search of one candidate file: read it whole, try every start position for
// every string still looked for, describe the hits line by line, combine the strings with
// AND, OR and NOT, and when the condition holds write the file's block of result lines (its
// replacements written back first) and add its counts to the summary table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/file_identity.h"
#include "platform/file_time.h"
#include "platform/mapped_file.h"
#include "search/line_list.h"
#include "search/search_criteria.h"
#include "search/search_services.h"

namespace qob {

class MessageService;
class ResultList;
struct SearchMutexes;
struct SummaryTable;

// One candidate file as the walker hands it over.
struct ContentJob {
    std::string FileName;  // full DOS name, as the result line shows it
    std::string HostPath;  // host path to open; empty = resolve FileName
    uint64_t Size = 0;     // cbFile
    uint64_t Alloc = 0;    // cbFileAlloc
    std::string SizeText;  // digit-grouped size (when the size is compared)
    std::string AllocText; // digit-grouped allocated size
    platform::FileDates Dates;
    int16_t Not83 = 0;
    // The walker listed the host path as a regular file (or a link to one) just now.
    bool ListedRegular = false;
    // Its directory, kept open by the walker (the file is opened relative to it).
    std::shared_ptr<const platform::DirectoryHandle> Directory;
    // The file itself, opened when its directory was read (its size and dates are the open
    // file's); the content search takes it instead of opening the file again.
    platform::KeptFile Opened;
    // The walker's record of the entry, when the walker handed it over.
    std::shared_ptr<const FoundFile> Found;
    // Scheduler bookkeeping.
    uint32_t MemoryKB = 0;
    bool BigFile = false;
};

// What every content search of one search run reads and writes. The records are read only.
struct ContentSearchEnv {
    const TextSearchSpec* Spec = nullptr;
    const WorkingOptions* Options = nullptr;
    const MetaCharSet* Meta = nullptr;
    const ExtSearchOptions* Ext = nullptr;
    SearchRun* Run = nullptr;
    ResultList* Results = nullptr;
    MessageService* Messages = nullptr;
    SummaryTable* Summary = nullptr;
    SearchMutexes* Mutexes = nullptr;
    int StringCount = 0;
    bool ReplaceOn = false;          // some string taking part has a replacement
    bool AllOccurrencesMode = false; // some string taking part reports every occurrence
    bool EnvMode = false;            // the summary rows are directories, not drives
    // Writes the three date lines of a reported file (when dates are compared).
    std::function<void(const ContentJob&)> WriteDateLines;
    // A file was reported: the container view and the desktop folder take it.
    std::function<void(const ContentJob&)> FileReported;
    // "Currently searching at..." and "Found:" status fields.
    std::function<void(std::string_view)> ShowCurrentFile;
    std::function<void(int32_t)> ShowFound;

    bool StopRequested() const;
};

// The working state of one file's scan. The data sits at the top of the buffer, from
// base + dataOffset to the buffer's end; a replacement moves its start.
struct FileScan {
    const ContentSearchEnv* Env = nullptr;
    const ContentJob* Job = nullptr;
    std::unique_ptr<unsigned char[]> Storage; // a buffer of the scan's own (big files)
    // Or the file mapped (big files, nothing replaced).
    std::unique_ptr<platform::MappedContents> Mapped;
    platform::File Opened; // the file opened ahead, read instead of opening it
    bool MayMap = true;    // false: always read into a buffer
    unsigned char* Base = nullptr;
    size_t BufferSize = 0;
    size_t DataOffset = 0;
    int32_t LineNumber = 1;
    int64_t Pos = 0;
    int64_t LineStart = 0;
    int64_t LineEnd = 0;
    bool Aborted = false;
    uint32_t Replacements = 0; // hits replaced so far (the data changed)
    std::array<LineList, kSlotCount> Lists;
    std::array<uint32_t, kSlotCount> HitCount{};
    std::array<int, kSlotCount> Found{};
    std::array<int, kSlotCount> Active{};
    std::array<int64_t, kSlotCount> LastStart{};
    // Reading showed that no string can be found anywhere in the file: the scan has no data.
    bool NothingToFind = false;
    // The file as it was when reading began: a write-back replaces only that file.
    std::optional<platform::FileIdentity> ReadIdentity;
    // Line display of the last hit.
    size_t HitLength = 0;
    size_t ReplaceLength = 0;

    unsigned char* Data() const { return Base + DataOffset; }
    size_t DataSize() const { return BufferSize - DataOffset; }
};

// Sizes the buffer for dataSize bytes: with a replacement on 1.3 times the size (plus 2500
// below 10000 bytes) with the data at its top. False when the memory is not there. The
// buffer stays valid until the thread's next scan.
bool AllocateScanBuffer(FileScan& scan, size_t dataSize, bool replaceOn);

// The AND/OR/NOT condition over the strings taking part.
bool Evaluate(const TextSearchSpec& spec, int stringCount,
              const std::array<int, kSlotCount>& found);

// The position loop over the scan's data: fills Found, HitCount and the line lists, and
// replaces hits when a replacement is on.
void ScanBuffer(FileScan& scan);

// After the scan: when the condition holds and the search goes on, writes the file back (when
// replacing) and its result block under the ReportMutex, then adds it to the summary table.
// True when the file was reported.
bool ReportFile(FileScan& scan);

// Reads the file whole into a scan buffer; false (with the messages the options ask for)
// when it cannot be opened or read, or is empty.
bool ReadFile(FileScan& scan);

// The whole content search of one file: status field, read, scan, report. opened: the file
// opened ahead (Job.Opened taken), or a closed File to open it here.
void SearchFile(const ContentSearchEnv& env, const ContentJob& job, platform::File opened = {});

// Scans a text as if it were the file's contents and reports it; for the command-line driver
// and tests. True when the file was reported.
bool SearchText(const ContentSearchEnv& env, const ContentJob& job, std::string_view text);

// The hit line display of the last hit of a string: the hit line with its context lines
// (changed = false), or the changed line after its replacement (changed = true).
void WriteHitDisplay(FileScan& scan, int slot, bool changed);

// Opens the job's file (its host path when known) and the message for a failed open.
platform::ReturnCode OpenContentFile(const ContentJob& job, platform::OpenMode mode,
                                     platform::File& file);
std::string ContentOpenErrorText(platform::ReturnCode rc, const std::string& name);

} // namespace qob
