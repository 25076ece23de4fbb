// Output line lists.
#include "search/line_list.h"

#include <algorithm>
#include <new>

#include "search/result_list.h"
#include "system/message_service.h"

namespace qob {

// Copying the text and growing the list are caught separately, each with its own message. On false
// the list is as it was before.
bool LineList::Store(size_t at, std::string_view text) {
    std::string copy;
    try {
        copy.assign(text);
    } catch (const std::bad_alloc&) {
        // Without a message service the failure is silent here; only the return value tells of it.
        if (messages_)
            ShowError(*messages_,
                      "Not enough system memory to store output listbox contents in function "
                      "NextEntry!");
        return false;
    }
    try {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
    } catch (const std::bad_alloc&) {
        if (messages_)
            ShowError(*messages_, "Not enough system memory to build next link in reverse list in "
                                  "function GetNode!");
        return false;
    }
    return true;
}

// The result of Store is dropped, so a line that could not be stored is simply absent.
void LineList::AppendLine(std::string_view text) {
    Store(lines_.size(), text);
}

void LineList::InsertAfterLastHit(std::string_view text) {
    // k is lowered before the body runs, so the search goes from the last line down to index 0.
    // Inserting A and then B after the same hit gives hit, B, A, unless A itself starts with "=>".
    for (size_t k = lines_.size(); k-- > 0;) {
        if (lines_[k].compare(0, 2, "=>") == 0) {
            Store(k + 1, text);
            return;
        }
    }
    Store(lines_.size(), text);
}

void LineList::DropChangedLines() {
    lines_.erase(
        std::remove_if(lines_.begin(), lines_.end(),
                       [](const std::string& line) { return line.compare(0, 2, "<=") == 0; }),
        lines_.end());
}

// The lines stay in this list. After a refusal the lines before it have already been handed on; an
// empty list gives true.
bool LineList::WriteLines(ResultList& list) const {
    for (const std::string& line : lines_)
        if (!list.AddResultLine(line)) return false;
    return true;
}

bool LineList::WriteReportLines(ResultList& list) const {
    for (const std::string& line : lines_)
        if (!list.AddReportLine(line)) return false;
    return true;
}

} // namespace qob
