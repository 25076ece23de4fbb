// The ".CMD-File maker": checks the record's fields, asks before overwriting, and writes the
// result list as a command file or REXX script (batch_file_composer.h) whole into place, so that
// a failed write leaves an older file as it was. Also the record's defaults from the profile, its
// Clear, and the rule by which the duplicate search's options allow the two comment options.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/return_codes.h"
#include "shell/client_data_records.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"
#include "system/national_formats.h"

namespace qob {

class MessageService;
class ResultList;
class WindowServices;

// The buttons Edit and Run after a Make: Edit once the file exists (made, or found existing
// even when the user would not have it overwritten), Run once it was written.
struct MakeOutcome {
    bool written = false;
    bool editEnabled = false;
    bool runEnabled = false;
};

// The file a checked Make writes.
struct BatchMakePlan {
    std::string fullName; // baseName + ".CMD"
    bool existed = false; // the user agreed to replace it; otherwise it must still be new
};

// Sets baseName, runs the checks in order (each failure shown and ending the Make: an empty or
// dotted file name, no drive, no command given and the user cancels, no found file in the list)
// and asks before replacing an existing file. A plan when the file is to be written; outcome
// tells whether Edit may be enabled already.
std::optional<BatchMakePlan> CheckMake(BatchMakerSettings& settings, const ResultList& list,
                                       MessageService& messages, MakeOutcome& outcome);

// How a write ended.
struct BatchWriteResult {
    enum class Failure { None, Open, Write };
    Failure failure = Failure::None;
    platform::ReturnCode rc = platform::NO_ERROR;
    size_t commandLines = 0;
    size_t unsafeLines = 0; // command lines commented out because a name was not safe in them
};

// Writes the plan's file from every line of the list, stamped with now; shows nothing and may
// run on any thread. The list is read in slices, so that it stays available to others.
BatchWriteResult WriteBatchFile(const BatchMakerSettings& settings, const BatchMakePlan& plan,
                                const ResultList& list, const ClockTime& now);

// The boxes that end a Make: the open or write failure, or the commented lines and "is
// written"; and the buttons' states.
void ReportMake(const BatchMakePlan& plan, const BatchWriteResult& result, MessageService& messages,
                MakeOutcome& outcome);

// The whole Make on the calling thread: CheckMake, the write under the wait pointer, ReportMake.
// clock gives the time of the stamp (the current time when empty).
MakeOutcome Make(BatchMakerSettings& settings, const ResultList& list, MessageService& messages,
                 WindowServices& windows, const std::function<ClockTime()>& clock = {});

// The profile's default name and directory into fileName and defaultDirectory (which is made
// to end with "\"), and baseName.
void LoadBatchDefaults(BatchMakerSettings& settings, const Settings& profile,
                       const SystemPaths& system);
// Clear: no commands and no template, the profile's defaults again, every option off.
void ClearBatchMaker(BatchMakerSettings& settings, const Settings& profile,
                     const SystemPaths& system);

// Which comment options the duplicate search allows: while it is off neither (and both are
// switched off in the record); while it is on "Comment first file", and "Comment files in
// path" only while it marks the files in paths.
struct CommentOptionsAvailable {
    bool commentFilesInPath = false;
    bool commentFirstFile = false;
};
CommentOptionsAvailable ApplyDuplicateOptions(BatchMakerSettings& settings,
                                              const DuplicateSearchState& duplicates);

} // namespace qob
