// Output line lists.
#include "search/line_list.h"

#include <algorithm>

#include "search/result_list.h"

namespace qob {

void LineList::AppendLine(std::string_view text) { lines_.emplace_back(text); }

void LineList::InsertAfterLastHit(std::string_view text) {
  for (size_t k = lines_.size(); k-- > 0;) {
    if (lines_[k].compare(0, 2, "=>") == 0) {
      lines_.emplace(lines_.begin() + static_cast<std::ptrdiff_t>(k) + 1, text);
      return;
    }
  }
  lines_.emplace_back(text);
}

void LineList::DropChangedLines() {
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [](const std::string& line) { return line.compare(0, 2, "<=") == 0; }),
               lines_.end());
}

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

}  // namespace qob
