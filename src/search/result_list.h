// The result list: every line a search or tool produces, as a thread-safe engine object that
// the main window's list view observes. A report region at the top (report lines are inserted
// at ReportLineCount) and a result region below it (result lines are appended). Holds the
// selection, the result kind and the reversed-order flag, and the look-ups that the actions
// on result lines use.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/stop_flags.h"

namespace qob {

class MessageService;

// What the entries of the result list are.
inline constexpr std::string_view kResultKindFiles = "Files";
inline constexpr std::string_view kResultKindDirectories = "Directories";
inline constexpr std::string_view kResultKindFilesDirs = "Files/Dirs ";

// Kinds of lines, told apart by their first characters.
enum class LineKind { FileName, HitLine, ChangedLine, ContextLine, HitDescription, Other };
LineKind LineKindOf(std::string_view line);
inline bool IsFileNameLine(std::string_view line) {
    return line.size() >= 2 && line[1] == ':';
}

// Notified of every change, on the thread that made it, while the list is locked: an observer
// records or queues what it is told (the window batches it onto its own thread). It may read
// the list from inside a notification on the same thread.
class ResultListObserver {
public:
    virtual ~ResultListObserver() = default;
    // Lines [first, first + count) are new; the lines from first on moved down by count.
    virtual void LinesInserted(int first, int count) = 0;
    // Lines [first, first + count) are gone.
    virtual void LinesRemoved(int first, int count) = 0;
    // Line index has a new text.
    virtual void LineChanged(int index) = 0;
    // Every line may have changed (cleared, reversed).
    virtual void ListReset() = 0;
    // The list selected a line by itself (index -1: nothing selected). The window ignores its
    // own selection notifications around it (list actions off, then on again); with enter the
    // window acts as if the user had pressed Enter on the line.
    virtual void LineSelected(int index, bool enter) = 0;
};

// Where an editor should open a found file (for the actions on result lines).
struct HitLocation {
    int lineNumber = 0;
    std::string searchString;
};

class ResultList {
public:
    // The default capacity stands in for the list box's limit.
    static constexpr size_t kDefaultCapacity = size_t{1} << 28;

    ResultList(StopFlags& stops, MessageService& messages);
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;

    // Both return false (and add nothing) while any stop flag is set, and when the list is full
    // (then every stop flag is set and the list-full message shown once).
    bool AddReportLine(std::string_view text);
    bool AddResultLine(std::string_view text);
    // Appends the lines in order, as AddResultLine would one after the other, under one lock
    // (the observers hear of them at once); false when a line was refused (the rest are not
    // added).
    bool AddResultLines(std::vector<std::string>&& lines);

    // Deletes every line; ReportLineCount and the reversed-order flag go back to 0.
    void Clear();
    int Count() const;
    std::string Line(int index) const; // empty for an index out of range
    std::vector<std::string> Lines() const;
    // Calls visit for lines [first, first + count) under the lock; visit returns false to stop.
    void VisitLines(int first, int count,
                    const std::function<bool(int, const std::string&)>& visit) const;
    void SetLine(int index, std::string_view text);
    void DeleteLine(int index);
    // Index of the first line beginning with prefix at or after from, or -1.
    int FindLineStartingWith(std::string_view prefix, int from = 0) const;

    int ReportLineCount() const;
    void SetReportLineCount(int count);

    void SetCapacity(size_t lines);
    size_t Capacity() const;

    // "Files", "Directories" or "Files/Dirs " (at most 11 characters).
    std::string ResultKind() const;
    void SetResultKind(std::string_view kind);

    bool Reversed() const;
    int Selected() const;
    // Selects index (-1 deselects) and tells the observers.
    void Select(int index, bool enter = false);

    // The reverse command: report lines stay, result lines are reversed one by one.
    void ReverseResults();
    // After a found file was deleted: removes its block and selects the line to go on with.
    void DeleteFileBlock(int index);
    // Line number and search text of the hit at or near selection (mode 1: a file name line,
    // mode 2: a line inside a file's block); nullopt when the file's block has no hit
    // description there. Reversed order is taken into account.
    std::optional<HitLocation> FindHitLineNumber(int selection, int mode, bool dispFoundLine,
                                                 bool replaceOn) const;
    // The file name line of the block that line index belongs to (index itself when it is one):
    // the nearest above it, below it while the order is reversed; -1 when there is none in the
    // result region.
    int FileLineOf(int index) const;
    // Selects the first line equal to text; false when there is none.
    bool SelectLineByText(std::string_view text, bool notify);

    void AddObserver(ResultListObserver* observer);
    void RemoveObserver(ResultListObserver* observer);

    StopFlags& Stops() { return stops_; }
    MessageService& Messages() { return messages_; }

private:
    enum class AddOutcome { Added, Stopped, Full, Refused };
    AddOutcome Insert(std::string_view text, bool report);
    // Tells the user why lines were not added; true when they were.
    bool Announce(AddOutcome outcome);
    void DeleteLocked(int index);
    void SelectLocked(int index, bool enter);
    const std::string& At(int index) const { return lines_[static_cast<size_t>(index)]; }
    // Where the line shown at index stands in the order the lines were written (the same map
    // leads back).
    int WrittenIndex(int index) const;
    int CountLocked() const { return static_cast<int>(lines_.size()); }
    bool Add(std::string_view text, bool report);

    mutable std::recursive_mutex mutex_;
    StopFlags& stops_;
    MessageService& messages_;
    std::deque<std::string> lines_;
    int reportLineCount_ = 0;
    size_t capacity_ = kDefaultCapacity;
    std::string resultKind_{kResultKindFiles};
    bool reversed_ = false;
    int selected_ = -1;
    std::vector<ResultListObserver*> observers_;
};

} // namespace qob
