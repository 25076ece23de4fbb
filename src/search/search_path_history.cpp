// The search path history.
#include "search/search_path_history.h"

#include <algorithm>

#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

void SearchPathHistory::SetEntries(std::vector<std::string> entries) {
    // The list is kept newest first, so cutting at the end drops the oldest entries.
    if (entries.size() > kPathHistoryLimit) entries.resize(kPathHistoryLimit);
    entries_ = std::move(entries);
    if (OnChanged) OnChanged();
}

void SearchPathHistory::StoreSearchPath(std::string_view path, const DriveList& drives,
                                        MessageService& messages) {
    if (path.empty()) return;
    int selected = drives.SelectedCount();
    if (selected == 0) {
        ShowError(messages,
                  "You didn't specify a drive to search on. The searchpath will be stored if "
                  "you select a drive from the drives listbox.");
        return;
    }
    if (selected > 1) {
        ShowError(messages,
                  "You selected more then one drive in the drives listbox. The searchpath "
                  "will be stored if you select one drive from the drives listbox.");
        return;
    }
    std::string drive = std::string(1, drives.LetterAt(drives.NextSelectedDrive(-1))) + ":";
    // The limit is applied before the duplicate check, so that a long path is compared in the same
    // shortened form in which it was stored.
    std::string entry =
        LimitText(FormatText("%s\\%s", drive.c_str(), std::string(path).c_str()), kPathEntryLimit);
    // A path already stored keeps its place; it does not move to the top, and OnChanged is not
    // called.
    if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) return;
    entries_.insert(entries_.begin(), entry);
    if (entries_.size() > kPathHistoryLimit) entries_.resize(kPathHistoryLimit);
    if (OnChanged) OnChanged();
}

std::string PickSearchPath(std::string_view entry, DriveList& drives) {
    if (entry.empty()) return {};
    // The list box names a drive as "[-C-]". Entry "C:\DOS" therefore selects "[-C-]" and gives
    // back "DOS".
    drives.SelectDrive(std::string("[-") + entry[0] + "-]");
    // Three characters or fewer hold no path after "X:\", and substr(3) would throw on a shorter
    // entry.
    return entry.size() > 3 ? std::string(entry.substr(3)) : std::string();
}

} // namespace qob
