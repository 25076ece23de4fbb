// Writing the result list to the results file.
#include "tools/results_file.h"

#include "platform/dos_path.h"
#include "platform/file_status.h"
#include "platform/system_info.h"
#include "platform/whole_file_write.h"
#include "search/result_list.h"
#include "system/message_service.h"
#include "system/text_utils.h"
#include "system/window_services.h"

namespace qob {

namespace {

// Lines gathered before each write.
constexpr size_t kWriteChunk = size_t{1} << 20;

// Drives count from 1 for A, so 3 gives C. A failed query or a number outside 1 to 26 falls back
// to kBootDrive, which keeps the result a letter.
char BootDriveLetter() {
    uint32_t drive = platform::kBootDrive;
    if (platform::QuerySysInfo(platform::QSV_BOOT_DRIVE, platform::QSV_BOOT_DRIVE, &drive, 1) !=
            platform::NO_ERROR ||
        drive < 1 || drive > 26)
        drive = platform::kBootDrive;
    return static_cast<char>('A' + drive - 1);
}

void ShowOpenError(MessageService& messages, platform::ReturnCode rc, const std::string& name) {
    ShowError(messages, FormatText("DosOpenError %u. Can't open file %s. Please check.",
                                   static_cast<unsigned>(rc), name.c_str()));
}

void ShowWriteError(MessageService& messages, platform::ReturnCode rc, const std::string& name) {
    ShowError(messages, FormatText("DosWriteError %u. Can't write file %s. Please check.",
                                   static_cast<unsigned>(rc), name.c_str()));
}

} // namespace

// Only the exact default name is placed in the root of the boot drive; any other stored name comes
// back unchanged, even one without a path.
std::string ResultsFileName(std::string_view stored) {
    if (stored == kResultsDefaultName)
        return std::string(1, BootDriveLetter()) + ":\\" + std::string(kResultsDefaultName);
    return std::string(stored);
}

void AppendResultsLine(std::string& out, std::string_view item) {
    // The list hands out an item's text up to its end or a NUL, at most 259 characters.
    const size_t nul = item.find('\0');
    if (nul != std::string_view::npos) item = item.substr(0, nul);
    // The limit counts bytes before the newline. An empty item still gets its newline, so every
    // item takes one line in the file.
    out.append(item.substr(0, kResultsLineLimit));
    out.push_back('\n');
}

// Checks the name, asks before replacing a file, then writes in chunks and commits. Answers 0 only
// after the commit; a refused name, a No to the question or any error gives 1.
int WriteResults(std::string_view fileName, const ResultList& results, MessageService& messages,
                 WindowServices& windows) {
    const std::string name(fileName);
    if (name.empty()) {
        ShowError(messages, "Please give a filename (with path).");
        return 1;
    }
    if (name.size() < 2 || name[1] != ':') {
        ShowError(messages, "You must specify a path and a file name.");
        return 1;
    }
    const platform::ResolvedPath target = platform::ResolveDosPath(name);
    // A new file or a failed resolve skips the question; the open below has its own error check.
    if (target.rc == platform::NO_ERROR && target.exists) {
        // Only a regular file one may write is offered for replacing; anything else is refused
        // without asking and left as it is.
        platform::FileStatus status;
        const platform::ReturnCode rc = platform::QueryHostPathInfo(target.hostPath, status);
        if (rc != platform::NO_ERROR || status.linkBroken ||
            (status.attrFile &
             (platform::FILE_DIRECTORY | platform::FILE_READONLY | platform::FILE_SYSTEM))) {
            // When the query itself worked, the refusal comes from the attributes or a broken link
            // and has no code, so access denied is reported for it.
            ShowOpenError(messages, rc != platform::NO_ERROR ? rc : platform::ERROR_ACCESS_DENIED,
                          name);
            return 1;
        }
        if (AskQuestion(messages, "File already exists. Overrwrite?", MessageButtons::YesNo,
                        MessageButton::Yes, MessageIcon::Exclamation) != MessageButton::Yes)
            return 1;
    }

    platform::WholeFileWrite write;
    // This rc is shared by the open, the writes and the commit, so the first failure is the one
    // reported.
    platform::ReturnCode rc = write.OpenDosPath(name);
    if (rc != platform::NO_ERROR) {
        ShowOpenError(messages, rc, name);
        return 1;
    }
    {
        // Lives only in this block, so it is destroyed before any of the message boxes below is
        // shown.
        WaitPointer wait(windows);
        std::string chunk;
        // A line is appended before the size is checked, so the chunk can pass kWriteChunk by up
        // to one line; the extra room avoids a reallocation.
        chunk.reserve(kWriteChunk + kResultsLineLimit + 1);
        // The callback captures rc by reference, so a write that fails during the visit is still
        // seen by the checks after it.
        results.VisitLines(0, results.Count(), [&](int, const std::string& line) {
            AppendResultsLine(chunk, line);
            if (chunk.size() >= kWriteChunk) {
                rc = write.Write(chunk.data(), chunk.size());
                chunk.clear();
            }
            return rc == platform::NO_ERROR;
        });
        // Writes the remainder that never filled a chunk. An empty result list writes nothing and
        // is still committed.
        if (rc == platform::NO_ERROR && !chunk.empty())
            rc = write.Write(chunk.data(), chunk.size());
        if (rc == platform::NO_ERROR) rc = write.Commit();
    }
    if (rc != platform::NO_ERROR) {
        // The write is given up before the message, so it does not stay open while the user reads
        // the box.
        write.Abandon();
        ShowWriteError(messages, rc, name);
        return 1;
    }
    MessageBox box;
    box.text = FormatText("Search results are written to file %s.", name.c_str());
    box.icon = MessageIcon::Exclamation;
    messages.Show(box);
    return 0;
}

} // namespace qob
