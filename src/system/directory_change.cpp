// Directory changes with user-visible failure texts.
#include "system/directory_change.h"

#include "platform/current_directory.h"
#include "platform/return_codes.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

namespace {

// Brings a directory text into a uniform form, makes it current and shows the reason when that
// fails. ChangeToDirectory checks and completes the text and leaves the default drive alone, while
// SetDriveAndDirectory selects the drive first and completes only a bare "X:". Both use IsRootText
// to keep the backslash of a root such as "C:\", and both report through ShowChangeFailure.
bool IsRootText(std::string_view text) {
    return text.size() == 3 && text[1] == ':' && text[2] == '\\';
}

void ShowChangeFailure(MessageService& messages, const std::string& text, unsigned rc) {
    // Chooses the wording: "C:\" is called a drive, "C:\DOS" a directory.
    bool drive = text.size() == 2 || (text.size() == 3 && text[1] == ':');
    ShowError(messages,
              FormatText("Unable to change to %s %s ! Reason: %s", drive ? "drive" : "directory",
                         text.c_str(), ChangeFailureReason(rc, text).c_str()));
}

} // namespace

std::string ChangeFailureReason(unsigned returnCode, std::string_view text) {
    switch (returnCode) {
    case 2:
        return "File not found.";
    case 3:
        return "Path not found.";
    case 5:
        return "Access is denied.";
    case 8:
        return "Not enough memory.";
    case 26:
        return "This is not a DOS disk.";
    case 108:
        return "The drive is locked.";
    case 206:
        return "Filename is to long.";
    default:
        break;
    }
    // Reached only by codes without a text above, so code 3 on A: still says "Path not found."; an
    // unlisted code there says the drive is not ready, and on C: shows its number.
    std::string start = UpperCasedAscii(text.substr(0, 2));
    if (start == "A:" || start == "B:") return "Drive is not ready.";
    return FormatText("Unknown Error returned. Error Code is %i.", static_cast<int>(returnCode));
}

bool ChangeToDirectory(std::string_view directory, bool envMode, MessageService& messages,
                       const std::function<void(std::string_view)>& addResultLine) {
    if (envMode && !directory.empty() && directory[0] == '.') {
        ShowError(messages,
                  "Current dir was specified in LIBPATH  (.;) . Check it yourself since QOB "
                  "V7.5a moves position in directory trees during search operations!");
        if (addResultLine) addResultLine("  --->   Current directory not searched (path .;)");
        return false;
    }
    // The text must start with a backslash or have a colon second. The length is tested first, so
    // a one-character text is never read past its end.
    if (directory.empty() ||
        (directory[0] != '\\' && (directory.size() < 2 || directory[1] != ':'))) {
        std::string text(directory);
        ShowError(messages,
                  FormatText("You didn't specify a valid path %s.Path  \n%s\n  not found.",
                             envMode ? "in your CONFIG.SYS LIBPATH parameter!\n" : "\n",
                             text.c_str()));
        return false;
    }
    std::string text(directory);
    if (text[0] != '\\') {
        // "C:" becomes "C:\" and "C:DOS" becomes "C:\DOS". Since the two-character case is handled
        // first, text[2] exists in the last branch.
        if (text.size() == 2)
            text += '\\';
        else if (text.size() == 4 && text.back() == '\\')
            text.pop_back();
        else if (text[2] != '\\')
            text = text.substr(0, 2) + "\\" + text.substr(2);
    }
    // "C:\DOS\" loses its last backslash, but "\" and "C:\" keep theirs, as they would no longer
    // name a root.
    if (text.size() > 1 && text.back() == '\\' && !IsRootText(text)) text.pop_back();
    platform::ReturnCode rc = platform::SetCurrentDir(text);
    if (rc != platform::NO_ERROR) {
        ShowChangeFailure(messages, text, rc);
        return false;
    }
    return true;
}

bool SetDriveAndDirectory(std::string_view path, MessageService& messages) {
    std::string text(path);
    platform::ReturnCode rc = platform::NO_ERROR;
    if (text.size() >= 2 && text[1] == ':') {
        char letter = UpperCasedAscii(text.substr(0, 1))[0];
        // Drives are numbered from 1 and 'A' is 65 in ASCII, so 'C' (67) gives 3.
        rc = platform::SetDefaultDisk(static_cast<uint32_t>(letter - 64));
        if (text.size() == 2) text += '\\';
    }
    if (text.size() > 1 && text.back() == '\\' && !IsRootText(text)) text.pop_back();
    // Skipped when the drive could not be selected, so rc still holds that first reason for the
    // message.
    if (rc == platform::NO_ERROR) rc = platform::SetCurrentDir(text);
    if (rc != platform::NO_ERROR) {
        ShowChangeFailure(messages, text, rc);
        return false;
    }
    return true;
}

} // namespace qob
