// The result list: lines, regions, list-full handling, reverse and the line look-ups.
#include "search/result_list.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

namespace {

constexpr std::string_view kNotReplaced = "!!! NOT REPLACED !!!";

// A text shorter than the prefix gives a shorter substr and so compares unequal. An empty prefix
// fits every text.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The length test has to come first: the unsigned subtraction would wrap for a text shorter
    // than the suffix, and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The lines that can stand in a string's list of hits. FindHitLineNumber steps up over them to
// reach the lines written above that list.
bool IsBlockDetail(std::string_view line) {
    return StartsWith(line, "Line:") || StartsWith(line, "=>") || StartsWith(line, "<=") ||
           StartsWith(line, "+ ");
}

} // namespace

LineKind LineKindOf(std::string_view line) {
    // The name test comes first, so a line it accepts counts as a file name even if it begins with
    // one of the markers below.
    if (IsFileNameLine(line)) return LineKind::FileName;
    if (StartsWith(line, "=>")) return LineKind::HitLine;
    if (StartsWith(line, "<=")) return LineKind::ChangedLine;
    if (StartsWith(line, "+ ")) return LineKind::ContextLine;
    if (StartsWith(line, "Line:")) return LineKind::HitDescription;
    return LineKind::Other;
}

ResultList::ResultList(StopFlags& stops, MessageService& messages)
    : stops_(stops), messages_(messages) {}

// Report lines go in at the end of the report part at the top, result lines at the end of the
// list. With 2 report lines and 5 results, a report line lands at index 2, the report count
// becomes 3 and a selection at 4 moves to 5. Messages are left to Announce, as the lock is held
// here.
ResultList::AddOutcome ResultList::Insert(std::string_view text, bool report) {
    std::lock_guard lock(mutex_);
    if (stops_.Any()) return AddOutcome::Stopped;
    if (lines_.size() >= capacity_) {
        // With the stops set, the adds that follow end as Stopped, which Announce passes over in
        // silence, so a full list does not bring up a box for each further line.
        stops_.SetAll();
        return AddOutcome::Full;
    }
    int index = report ? std::min(reportLineCount_, CountLocked()) : CountLocked();
    try {
        lines_.emplace(lines_.begin() + index, text);
    } catch (const std::bad_alloc&) {
        stops_.SetAll();
        return AddOutcome::Full;
    } catch (const std::length_error&) {
        stops_.SetAll();
        return AddOutcome::Refused;
    }
    // Counted only once the line is in, so a failed insertion leaves the report part as it was.
    if (report) reportLineCount_ = index + 1;
    // Keeps the selection on the same line. No selection is -1, which is below any index and
    // stays.
    if (selected_ >= index) ++selected_;
    for (ResultListObserver* observer : observers_)
        observer->LinesInserted(index, 1);
    return AddOutcome::Added;
}

// Called without the lock held: the window may read the list while the box is up.
bool ResultList::Announce(AddOutcome outcome) {
    if (outcome == AddOutcome::Full)
        ShowError(messages_,
                  "Not enough memory to store all found items in the output listbox.This is a "
                  "limitation of the listbox control.\nSearching every drive alone!");
    if (outcome == AddOutcome::Refused) ShowError(messages_, "Unable to add item to list box");
    return outcome == AddOutcome::Added;
}

bool ResultList::Add(std::string_view text, bool report) {
    return Announce(Insert(text, report));
}

// Appends a batch under one lock and tells the observers once. When a stop or a full list cuts it
// short, the lines already moved in stay and the result is false. An empty batch returns true
// without a notification.
bool ResultList::AddResultLines(std::vector<std::string>&& lines) {
    AddOutcome outcome = AddOutcome::Added;
    {
        std::lock_guard lock(mutex_);
        const int first = CountLocked();
        int added = 0;
        for (std::string& line : lines) {
            if (stops_.Any()) {
                outcome = AddOutcome::Stopped;
                break;
            }
            if (lines_.size() >= capacity_) {
                stops_.SetAll();
                outcome = AddOutcome::Full;
                break;
            }
            try {
                lines_.push_back(std::move(line));
            } catch (const std::bad_alloc&) {
                stops_.SetAll();
                outcome = AddOutcome::Full;
                break;
            } catch (const std::length_error&) {
                stops_.SetAll();
                outcome = AddOutcome::Refused;
                break;
            }
            ++added;
        }
        // Reported also after an early end, so that the observers' view agrees with the lines that
        // did get in. The selection needs no shift, since everything went in below it.
        if (added > 0)
            for (ResultListObserver* observer : observers_)
                observer->LinesInserted(first, added);
    }
    return Announce(outcome);
}

bool ResultList::AddReportLine(std::string_view text) {
    return Add(text, true);
}
bool ResultList::AddResultLine(std::string_view text) {
    return Add(text, false);
}

void ResultList::Clear() {
    // A full list holds millions of lines: they are freed after the lock is let go, so the window
    // reading the list does not wait for it.
    std::deque<std::string> old;
    // Declared after old and therefore destroyed before it: this order is what releases the lock
    // before the lines are freed.
    std::lock_guard lock(mutex_);
    old.swap(lines_);
    reportLineCount_ = 0;
    reversed_ = false;
    selected_ = -1;
    for (ResultListObserver* observer : observers_)
        observer->ListReset();
}

int ResultList::Count() const {
    std::lock_guard lock(mutex_);
    return CountLocked();
}

// Returns a copy, because a reference could dangle once the lock is released. An index outside the
// list gives an empty string, the same as an empty line does.
std::string ResultList::Line(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= CountLocked()) return {};
    return At(index);
}

std::vector<std::string> ResultList::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void ResultList::VisitLines(int first, int count,
                            const std::function<bool(int, const std::string&)>& visit) const {
    std::lock_guard lock(mutex_);
    int end = std::min(CountLocked(), first + count);
    for (int k = std::max(first, 0); k < end; ++k)
        if (!visit(k, At(k))) break;
}

void ResultList::SetLine(int index, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= CountLocked()) return;
    lines_[static_cast<size_t>(index)] = std::string(text);
    for (ResultListObserver* observer : observers_)
        observer->LineChanged(index);
}

// The caller holds the lock and has checked the index. Removing a report line shrinks the report
// part, removing the selected line leaves none selected, and a selection further down moves up
// with its line.
void ResultList::DeleteLocked(int index) {
    lines_.erase(lines_.begin() + index);
    if (index < reportLineCount_) --reportLineCount_;
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    for (ResultListObserver* observer : observers_)
        observer->LinesRemoved(index, 1);
}

void ResultList::DeleteLine(int index) {
    std::lock_guard lock(mutex_);
    if (index >= 0 && index < CountLocked()) DeleteLocked(index);
}

int ResultList::FindLineStartingWith(std::string_view prefix, int from) const {
    std::lock_guard lock(mutex_);
    for (int k = std::max(from, 0); k < CountLocked(); ++k)
        if (StartsWith(At(k), prefix)) return k;
    return -1;
}

int ResultList::ReportLineCount() const {
    std::lock_guard lock(mutex_);
    return reportLineCount_;
}

void ResultList::SetReportLineCount(int count) {
    std::lock_guard lock(mutex_);
    // ReverseResults uses this count as an offset into the list, so it must never exceed the
    // number of lines.
    reportLineCount_ = std::clamp(count, 0, CountLocked());
}

// A capacity below the present count removes nothing; it makes the next add fail as Full.
void ResultList::SetCapacity(size_t lines) {
    std::lock_guard lock(mutex_);
    capacity_ = lines;
}

size_t ResultList::Capacity() const {
    std::lock_guard lock(mutex_);
    return capacity_;
}

std::string ResultList::ResultKind() const {
    std::lock_guard lock(mutex_);
    return resultKind_;
}

void ResultList::SetResultKind(std::string_view kind) {
    std::lock_guard lock(mutex_);
    resultKind_ = std::string(kind.substr(0, 11));
}

bool ResultList::Reversed() const {
    std::lock_guard lock(mutex_);
    return reversed_;
}

int ResultList::Selected() const {
    std::lock_guard lock(mutex_);
    return selected_;
}

void ResultList::SelectLocked(int index, bool enter) {
    // Any index outside the list means no selection. The observers are told even when the
    // selection stays the same.
    selected_ = index >= 0 && index < CountLocked() ? index : -1;
    for (ResultListObserver* observer : observers_)
        observer->LineSelected(selected_, enter);
}

void ResultList::Select(int index, bool enter) {
    std::lock_guard lock(mutex_);
    SelectLocked(index, enter);
}

void ResultList::ReverseResults() {
    // A unique_lock, because the lock has to be released before the message box comes up. The
    // stops are cleared even when the reversal is then refused.
    std::unique_lock lock(mutex_);
    stops_.ClearAll();
    const char* refusal = nullptr;
    if (lines_.empty())
        refusal = "No output to reverse. Perform a search!";
    else if (CountLocked() <= reportLineCount_)
        refusal = "Informational only. Nothing to reverse!";
    if (refusal) {
        lock.unlock();
        ShowError(messages_, refusal);
        return;
    }
    // The flag only changes when lines were actually reversed, so that it always tells the
    // order the result lines are in.
    reversed_ = !reversed_;
    // The selection keeps its position, not its line: with 2 report lines and 5 results, index 3
    // afterwards shows the line that stood at 5.
    int selected = selected_;
    std::reverse(lines_.begin() + reportLineCount_, lines_.end());
    for (ResultListObserver* observer : observers_)
        observer->ListReset();
    SelectLocked(selected, false);
}

// Deletes the line at index, taken to be a block's name line, and the details that belong to it,
// then selects a line nearby. A name line or an empty line ends the block and is kept.
void ResultList::DeleteFileBlock(int index) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= CountLocked()) return;
    DeleteLocked(index);
    auto endsBlock = [this](int k) { return IsFileNameLine(At(k)) || At(k).empty(); };
    if (!reversed_) {
        // Each deletion brings the next line up to index, so index itself does not advance.
        while (index < CountLocked() && !endsBlock(index))
            DeleteLocked(index);
    } else {
        // The block's detail lines stand above its name line.
        while (index - 1 >= reportLineCount_ && !endsBlock(index - 1)) {
            // Removing the line above moves everything below it up by one, so index has to follow.
            DeleteLocked(index - 1);
            --index;
        }
        // The block was the topmost result, so the selection goes to the next name line below, or
        // to the first line of the list when there is none.
        if (index - 1 < reportLineCount_) {
            int next = index;
            while (next < CountLocked() && !IsFileNameLine(At(next)))
                ++next;
            index = next < CountLocked() ? next : 0;
        }
    }
    // When the block was the last one, go on with the nearest name line above.
    if (index >= CountLocked()) {
        index = CountLocked() - 1;
        while (index >= 0 && !IsFileNameLine(At(index)))
            --index;
    }
    // The observers get a deselection before the new selection, even when the index is the one
    // that was selected before.
    SelectLocked(-1, false);
    SelectLocked(index, false);
}

// Turns a shown index into a written one and, being its own inverse, also back. With 2 report
// lines among 7 lines, 2 and 6 change places, as do 3 and 5. The caller holds the lock.
int ResultList::WrittenIndex(int index) const {
    // The report lines never move; the result lines stand bottom up while reversed.
    if (!reversed_ || index < reportLineCount_) return index;
    return reportLineCount_ + CountLocked() - 1 - index;
}

std::optional<HitLocation> ResultList::FindHitLineNumber(int selection, int mode,
                                                         bool dispFoundLine, bool replaceOn) const {
    std::lock_guard lock(mutex_);
    const int count = CountLocked();
    if (selection < 0 || selection >= count) return std::nullopt;
    // The look-up walks the lines in the order they were written, also while they are shown
    // reversed, and stays inside the block of one file: a file's hits are never taken from the
    // block of another.
    auto line = [this](int k) -> const std::string& { return At(WrittenIndex(k)); };
    const int n = WrittenIndex(selection);
    // 1 looks downwards, anything else upwards. The last written line has nothing below it, so
    // from there the search goes up whatever the mode.
    int used = n == count - 1 ? 2 : (dispFoundLine ? mode : 1);
    int h = -1;
    int firstHit = -1;
    if (used == 1) {
        for (int k = n; k < count && h < 0; ++k) {
            // The start itself may be the name line; only a later one begins another file's block.
            if (k > n && IsFileNameLine(line(k))) break;
            if (StartsWith(line(k), "Line:")) h = k;
        }
    } else {
        // Going up, firstHit keeps the first hit line met, which is the one nearest the selection.
        // The name line is examined before the loop ends at it.
        for (int k = n; k >= 0 && h < 0; --k) {
            if (StartsWith(line(k), "Line:"))
                h = k;
            else if (firstHit < 0 && StartsWith(line(k), "=>"))
                firstHit = k;
            if (IsFileNameLine(line(k))) break;
        }
    }
    if (h < 0) return std::nullopt;
    HitLocation hit;
    if (std::sscanf(line(h).c_str(), "Line:%i", &hit.lineNumber) != 1) return std::nullopt;

    // The lines written above a string's hit descriptions: its display line, then (when it
    // has one) its replacement line. Later hits of the same string stand below earlier ones,
    // so step up over the string's whole list first.
    int above = h - 1;
    // With a display line at 4, a replacement line at 5 and details from 6 to 8, a hit description
    // at 8 leads to 5. It becomes -1 when only details stand above.
    while (above >= 0 && IsBlockDetail(line(above)))
        --above;
    bool notReplaced = above >= 0 && EndsWith(line(above), kNotReplaced);
    if (!dispFoundLine) {
        int display = above;
        // A replacement line (written or not) has no ": " of its own: the display line is above.
        if (replaceOn && display > 0 &&
            (notReplaced || line(display).find(": ") == std::string::npos))
            --display;
        if (display < 0) return hit;
        std::string text = line(display);
        // Splits at the first separator, so a search string that contains ": " itself stays whole.
        size_t colon = text.find(": ");
        hit.searchString = colon == std::string::npos ? text : text.substr(colon + 2);
        if (colon == std::string::npos) TrimBlanks(hit.searchString);
        return hit;
    }
    // After a replacement the file holds the new text, so the changed line is taken; otherwise the
    // hit line is.
    std::string_view marker = replaceOn && !notReplaced ? "<=" : "=>";
    for (int k = firstHit >= 0 ? firstHit : h; k < count; ++k) {
        if (k > h && IsFileNameLine(line(k))) break;
        if (!StartsWith(line(k), marker)) continue;
        // The marker test has shown that at least two characters are there, without which the
        // second substr could throw. At most 258 characters remain after the marker.
        std::string text = line(k).substr(0, 260).substr(2);
        TrimBlanks(text);
        hit.searchString = text;
        break;
    }
    return hit;
}

int ResultList::FileLineOf(int index) const {
    std::lock_guard lock(mutex_);
    // Report lines belong to no file block.
    if (index < reportLineCount_ || index >= CountLocked()) return -1;
    // Upwards in the order the lines were written: downwards while they are shown reversed.
    for (int k = WrittenIndex(index); k >= reportLineCount_; --k) {
        const int shown = WrittenIndex(k);
        if (IsFileNameLine(At(shown))) return shown;
    }
    return -1;
}

// Takes the first line shown with exactly this text. Search and selection share one lock, so the
// index cannot go stale in between.
bool ResultList::SelectLineByText(std::string_view text, bool notify) {
    std::lock_guard lock(mutex_);
    for (int k = 0; k < CountLocked(); ++k) {
        if (At(k) != text) continue;
        SelectLocked(k, notify);
        return true;
    }
    return false;
}

// The list keeps the bare pointer, so the observer has to be removed before it is destroyed. One
// added twice is told twice.
void ResultList::AddObserver(ResultListObserver* observer) {
    std::lock_guard lock(mutex_);
    observers_.push_back(observer);
}

void ResultList::RemoveObserver(ResultListObserver* observer) {
    std::lock_guard lock(mutex_);
    // Takes out every entry of the observer and does nothing for an unknown one. Since
    // notifications are sent under the lock, none from another thread is still running once this
    // returns.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

} // namespace qob
