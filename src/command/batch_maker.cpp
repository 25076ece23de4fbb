// The ".CMD-File maker": checks, the overwrite question, the whole-file write and its report.
#include "command/batch_maker.h"

#include "command/batch_file_composer.h"
#include "platform/dos_path.h"
#include "platform/whole_file_write.h"
#include "search/result_list.h"
#include "system/message_service.h"
#include "system/text_utils.h"
#include "system/window_services.h"

namespace qob {

namespace {

// Lines read from the list at a time, and bytes gathered before they are written.
constexpr int kListSlice = 4096;
// One mebibyte. The buffer is tested after each appended line, so it can pass this size by the
// last line; the caller reserves 4096 bytes more to leave room for that.
constexpr size_t kWriteChunk = size_t{1} << 20;

void ShowNotification(MessageService& messages, std::string text) {
    MessageBox box;
    box.text = std::move(text);
    box.icon = MessageIcon::Information;
    messages.Show(box);
}

// found is assigned for each line, not or-ed, so the answer depends on the visit ending as soon as
// the callback returns false. An empty list is never visited and gives false.
bool ListHasFoundPath(const ResultList& list) {
    bool found = false;
    // Slices start at 0, 4096, 8192 and so on. With 5000 lines the second visit still asks for
    // 4096 although 904 remain, so a range running past the end must be acceptable to VisitLines.
    for (int first = 0, count = list.Count(); first < count && !found; first += kListSlice) {
        list.VisitLines(first, kListSlice, [&found](int, const std::string& line) {
            found = IsFileNameLine(line);
            return !found;
        });
    }
    return found;
}

} // namespace

// The record is changed even when no plan comes back: baseName is set before the first check and
// fullName once the checks have passed. The checks on the record come first, then the scan of the
// list, and the disk is asked last. Without a plan the outcome can still have editEnabled set.
std::optional<BatchMakePlan> CheckMake(BatchMakerSettings& settings, const ResultList& list,
                                       MessageService& messages, MakeOutcome& outcome) {
    settings.baseName = settings.defaultDirectory + settings.fileName;
    // The name and extension checks look at the typed name: the default directory may well
    // hold a dot ("C:\home\ann.lee\"), and a directory alone would make the file ".CMD".
    if (settings.fileName.empty()) {
        ShowError(messages, "Please give a filename (without extension)");
        return std::nullopt;
    }
    if (settings.fileName.find('.') != std::string::npos) {
        ShowError(messages, "Don't give an extension. QOB V7.5a does it for you.");
        return std::nullopt;
    }
    // The joined name is tested, because the drive may come from the default directory: "C:\" and
    // "LIST" give "C:\LIST" and pass, while "\" and "LIST" give "\LIST" and fail.
    if (settings.baseName.size() < 2 || settings.baseName[1] != ':') {
        ShowError(messages, "Please give PATH and filename (without an extension)");
        return std::nullopt;
    }
    if (settings.commandBefore.empty() &&
        AskQuestion(messages,
                    "You didn't enter a command, e.g. \"copy\". This will generate a \"list\" "
                    "file.",
                    MessageButtons::OkCancel, MessageButton::Cancel,
                    MessageIcon::Warning) != MessageButton::Ok)
        return std::nullopt;
    if (!ListHasFoundPath(list)) {
        ShowNotification(messages, "No Files in Output of last Search");
        return std::nullopt;
    }

    BatchMakePlan plan;
    plan.fullName = settings.baseName + ".CMD";
    settings.fullName = plan.fullName;
    const platform::ResolvedPath resolved = platform::ResolveDosPath(plan.fullName);
    // A path that cannot be resolved counts as not existing. No question is asked then, existed
    // stays false, and any trouble with the path is left for the open in WriteBatchFile to report.
    if (resolved.rc == platform::NO_ERROR && resolved.exists) {
        plan.existed = true;
        // Set before the question, so that a user who answers No can still edit the file that is
        // there.
        outcome.editEnabled = true;
        if (AskQuestion(messages, "File already exists. Overrwrite?", MessageButtons::YesNo,
                        MessageButton::Yes, MessageIcon::Warning) != MessageButton::Yes)
            return std::nullopt;
    }
    return plan;
}

BatchWriteResult WriteBatchFile(const BatchMakerSettings& settings, const BatchMakePlan& plan,
                                const ResultList& list, const ClockTime& now) {
    BatchWriteResult result;
    platform::WholeFileWrite file;
    platform::WholeFileWriteOptions options;
    // A file that was not there when the user was asked must not be replaced unasked.
    options.mustBeNew = !plan.existed;
    result.rc = file.OpenDosPath(plan.fullName, options);
    // Returning here leaves both counts at 0, since no line has been composed.
    if (result.rc != platform::NO_ERROR) {
        result.failure = BatchWriteResult::Failure::Open;
        return result;
    }

    // One composer serves the whole list: its comment state and its counts run on from line to
    // line, so it must not be made anew for each slice.
    BatchFileComposer composer(settings, list.ResultKind());
    std::string buffer;
    buffer.reserve(kWriteChunk + 4096);
    composer.AppendHeader(buffer, FormatDateTimeStamp(ReadNationalSettings(), now));
    platform::ReturnCode rc = platform::NO_ERROR;
    // Every line is visited even after a failed write: the write's code stays and ends it.
    for (int first = 0, count = list.Count(); first < count; first += kListSlice) {
        list.VisitLines(first, kListSlice, [&](int, const std::string& line) {
            composer.AppendResultLine(buffer, line);
            // The buffer is emptied even when an earlier write failed and this one is skipped;
            // otherwise it would grow with the rest of the list.
            if (buffer.size() >= kWriteChunk) {
                if (rc == platform::NO_ERROR) rc = file.Write(buffer.data(), buffer.size());
                buffer.clear();
            }
            return true;
        });
    }
    composer.AppendTrailer(buffer);
    // What is left since the last full chunk, at least the trailer. A short list is written by
    // this call alone.
    if (rc == platform::NO_ERROR) rc = file.Write(buffer.data(), buffer.size());
    // Reached with NO_ERROR only if every write succeeded, so a partly written file is never
    // committed. A failing commit is reported as a write failure too.
    if (rc == platform::NO_ERROR) rc = file.Commit();
    if (rc != platform::NO_ERROR) {
        file.Abandon();
        result.failure = BatchWriteResult::Failure::Write;
        result.rc = rc;
    }
    // The counts are filled in after a failed write as well, but ReportMake uses them only on
    // success.
    result.commandLines = composer.CommandLines();
    result.unsafeLines = composer.UnsafeLines();
    return result;
}

// The two failure cases return before outcome is touched, so an editEnabled set by CheckMake for
// an existing file survives a failed write.
void ReportMake(const BatchMakePlan& plan, const BatchWriteResult& result, MessageService& messages,
                MakeOutcome& outcome) {
    switch (result.failure) {
    case BatchWriteResult::Failure::Open:
        ShowError(messages, FormatText("DosOpenError %u. Can't open file %s. Please check.",
                                       static_cast<unsigned>(result.rc), plan.fullName.c_str()));
        return;
    case BatchWriteResult::Failure::Write:
        // The old file, if there was one, is still as it was.
        ShowError(messages, FormatText("DosWriteError %u. Can't write file %s. Please check.",
                                       static_cast<unsigned>(result.rc), plan.fullName.c_str()));
        return;
    case BatchWriteResult::Failure::None:
        break;
    }
    outcome.written = true;
    outcome.editEnabled = true;
    outcome.runEnabled = true;
    // This box does not replace the final one: the file was written, so the user sees both.
    if (result.unsafeLines > 0)
        ShowError(messages, FormatText("Command lines commented out because a file name in them "
                                       "can't be passed safely: %u",
                                       static_cast<unsigned>(result.unsafeLines)));
    ShowNotification(
        messages, FormatText("Batch File %s is written. EDIT or RUN it.", plan.fullName.c_str()));
}

MakeOutcome Make(BatchMakerSettings& settings, const ResultList& list, MessageService& messages,
                 WindowServices& windows, const std::function<ClockTime()>& clock) {
    MakeOutcome outcome;
    const std::optional<BatchMakePlan> plan = CheckMake(settings, list, messages, outcome);
    if (!plan) return outcome;
    BatchWriteResult result;
    {
        // The inner scope ends the wait pointer before ReportMake shows its boxes.
        WaitPointer wait(windows);
        result = WriteBatchFile(settings, *plan, list, clock ? clock() : CurrentClockTime());
    }
    ReportMake(*plan, result, messages, outcome);
    return outcome;
}

void LoadBatchDefaults(BatchMakerSettings& settings, const Settings& profile,
                       const SystemPaths& system) {
    DefaultBatchFile defaults;
    ReadDefaultBatchFile(profile, defaults, system);
    settings.fileName = defaults.name;
    settings.defaultDirectory = defaults.directory;
    // The empty test must come first because back() needs at least one character. "C:\CMD" becomes
    // "C:\CMD\", and an empty directory becomes "\".
    if (settings.defaultDirectory.empty() || settings.defaultDirectory.back() != '\\')
        settings.defaultDirectory += '\\';
    settings.baseName = settings.defaultDirectory + settings.fileName;
}

void ClearBatchMaker(BatchMakerSettings& settings, const Settings& profile,
                     const SystemPaths& system) {
    settings.commandBefore.clear();
    settings.commandAfter.clear();
    settings.templateText.clear();
    // Refills fileName, defaultDirectory and baseName; fullName keeps its last value until the
    // next CheckMake sets it.
    LoadBatchDefaults(settings, profile, system);
    settings.directTransformation = 0;
    settings.rexx = 0;
    settings.commentFilesInPath = 0;
    settings.commentFirstFile = 0;
}

CommentOptionsAvailable ApplyDuplicateOptions(BatchMakerSettings& settings,
                                              const DuplicateSearchState& duplicates) {
    if (!duplicates.enabled) {
        settings.commentFilesInPath = 0;
        settings.commentFirstFile = 0;
        return {};
    }
    // The values follow the field order of CommentOptionsAvailable, files in path first. While the
    // search is on, the options already in the record are left as they are.
    return {duplicates.markInPaths != 0, true};
}

} // namespace qob
