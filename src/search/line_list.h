// A list of output lines gathered before they are written into the result list: the lines a
// content search collects per string, the summary lines of the report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qob {

class MessageService;
class ResultList;

class LineList {
public:
    // With a message service, a line that cannot be stored for want of memory is reported
    // (and left out); the caller goes on without it.
    explicit LineList(MessageService* messages = nullptr) : messages_(messages) {}

    void AppendLine(std::string_view text);
    // Inserts text right after the last line starting with "=>" (at the end when there is none).
    void InsertAfterLastHit(std::string_view text);
    // Removes every line starting with "<=".
    void DropChangedLines();
    // Each line with AddResultLine / AddReportLine, stopping at the first one refused.
    bool WriteLines(ResultList& list) const;
    bool WriteReportLines(ResultList& list) const;
    void FreeLines() { lines_.clear(); }
    // Hands the lines over, leaving the list empty.
    std::vector<std::string> TakeLines() { return std::move(lines_); }

    bool Empty() const { return lines_.empty(); }
    size_t Size() const { return lines_.size(); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    bool Store(size_t at, std::string_view text);
    MessageService* messages_;
    std::vector<std::string> lines_;
};

} // namespace qob
