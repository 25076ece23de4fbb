// Replacing hits in the scan buffer and writing changed files back.
#include "search/replacement.h"

#include <cstring>

#include "platform/whole_file_write.h"
#include "search/content_search.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

bool ConfirmReplaceRun(const TextSearchSpec& spec, int stringCount, const WorkingOptions& options,
                       MessageService& messages) {
    if (!AnyReplaceOn(spec, stringCount)) return true;
    const char* text =
        options.WarnOnReplaceStrings
            ? "You are about REPLACING text in the matched files. You will be asked for every file "
              "having text to be replaced.\n Press cancel to STOP, OK to CONTINUE.\n\n!!! Make "
              "sure "
              "to have a backup of the involved files anyway !!!"
            : "You are about REPLACING text in the matched files.You will NOT be asked for the "
              "replacement since you specified this in the working options.\nPress cancelto "
              "STOP,OK "
              "to CONTINUE.\n\n!!! Make sure to have a backup of the involved files anyway !!!";
    return AskQuestion(messages, text, MessageButtons::OkCancel, MessageButton::Cancel,
                       MessageIcon::Warning) == MessageButton::Ok;
}

void ReplaceHit(FileScan& scan, int slot) {
    const ContentSearchEnv& env = *scan.Env;
    const StringSlot& s = env.Spec->Slots[static_cast<size_t>(slot)];
    if (!s.ReplaceOn) return;
    const std::string& bytes = s.Hex ? s.ReplaceHexBytes : s.ReplaceText;
    const auto a = static_cast<int64_t>(scan.HitLength);
    const auto b = static_cast<int64_t>(std::min<size_t>(scan.ReplaceLength, bytes.size()));
    const int64_t newOffset = static_cast<int64_t>(scan.DataOffset) + a - b;
    if (newOffset < 0) {
        ShowError(
            *env.Messages,
            FormatText("Lower bound of allocated memory reached. File %s will not be changed.\n",
                       scan.Job->FileName.c_str()));
        scan.Aborted = true;
        return;
    }
    if (scan.Pos + a > static_cast<int64_t>(scan.DataSize())) {
        ShowError(
            *env.Messages,
            FormatText("Upper bound of allocated  memory reached. File %s will not be changed.\n",
                       scan.Job->FileName.c_str()));
        scan.Aborted = true;
        return;
    }
    // The prefix moves so that the replacement ends where the hit ended; what follows the hit
    // stays in place.
    unsigned char* newData = scan.Base + newOffset;
    std::memmove(newData, scan.Data(), static_cast<size_t>(scan.Pos));
    std::memcpy(newData + scan.Pos, bytes.data(), static_cast<size_t>(b));
    scan.DataOffset = static_cast<size_t>(newOffset);
    scan.LineEnd -= a - b;
    // The last start positions keep their distance from the data's end, so that hits near the
    // end are still tried after the data has grown (and nothing is tried past it after it shrank).
    for (auto& last : scan.LastStart)
        last += b - a;
    scan.ReplaceLength = static_cast<size_t>(b);
    ++scan.Replacements;
    WriteHitDisplay(scan, slot, true);
}

namespace {

std::string WriteErrorText(platform::ReturnCode rc, const std::string& name) {
    switch (rc) {
    case platform::ERROR_ACCESS_DENIED:
        return FormatText("Can't write to file %s: \nacces denied.", name.c_str());
    case platform::ERROR_WRITE_PROTECT:
        return FormatText("Can't write to file %s: \nWrite Protected. - Change attributes.",
                          name.c_str());
    case platform::ERROR_WRITE_FAULT:
        return FormatText("Can't write to file %s: \nWrite fault.", name.c_str());
    case platform::ERROR_LOCK_VIOLATION:
        return FormatText("Can't write to file %s: \nLock violation.", name.c_str());
    default:
        return FormatText("File Write Error: %u file: %s", static_cast<unsigned>(rc), name.c_str());
    }
}

// The file was changed or put in place by someone else after it was read: writing the
// changed copy of the old contents would lose that change.
std::string ChangedMeanwhileText(const std::string& name) {
    return FormatText("Can't replace the strings in file %s: \nthe file was changed after it was "
                      "read. It has been left as it is.",
                      name.c_str());
}

} // namespace

bool WriteBack(FileScan& scan) {
    const ContentSearchEnv& env = *scan.Env;
    const ContentJob& job = *scan.Job;
    bool anyFound = false;
    for (int f : scan.Found)
        anyFound = anyFound || f != 0;
    if (!anyFound || scan.Aborted) return false;
    if (env.Options->WarnOnReplaceStrings) {
        const MessageButton answer = AskQuestion(
            *env.Messages,
            FormatText("Ok to replace\n in File %s\n the found strings? Press cancel to abort "
                       "search/replace.",
                       job.FileName.c_str()),
            MessageButtons::YesNoCancel, MessageButton::No, MessageIcon::Question);
        if (answer == MessageButton::Cancel) {
            if (env.Run) env.Run->Stops.Search = true;
            return false;
        }
        if (answer != MessageButton::Yes) return false;
    }
    const bool warn = env.Options->WarnOnAccessDenied != 0;
    // The new contents replace the file whole (in place where a new file would lose its other
    // names or attributes), and only while it is still the file that was read.
    platform::WholeFileWriteOptions options;
    options.mustExist = true;
    options.expected = scan.ReadIdentity;
    platform::WholeFileWrite write;
    platform::ReturnCode rc = job.HostPath.empty() ? write.OpenDosPath(job.FileName, options)
                                                   : write.Open(job.HostPath, options);
    if (rc == platform::ERROR_FILE_CHANGED) {
        ShowError(*env.Messages, ChangedMeanwhileText(job.FileName));
        return false;
    }
    if (rc != platform::NO_ERROR) {
        if (warn) ShowError(*env.Messages, ContentOpenErrorText(rc, job.FileName));
        return false;
    }
    rc = write.Write(scan.Data(), scan.DataSize());
    if (rc == platform::NO_ERROR) rc = write.Commit();
    if (rc == platform::ERROR_FILE_CHANGED) {
        ShowError(*env.Messages, ChangedMeanwhileText(job.FileName));
        return false;
    }
    if (rc != platform::NO_ERROR) {
        if (warn) ShowError(*env.Messages, WriteErrorText(rc, job.FileName));
        return false;
    }
    return true;
}

} // namespace qob
