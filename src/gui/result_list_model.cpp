// Batched hand-over of result list changes to the views.
#include "gui/result_list_model.h"

#include "gui/main_thread_call.h"
#include "system/code_page_850.h"

#include <QPointer>
#include <QTimerEvent>

namespace qob {
namespace {

// More queued changes than this are handed over as one reset.
constexpr size_t kResetThreshold = 2000;

} // namespace

QString ResultLineText(std::string_view line) {
    const std::string text = LineTextAsUtf8(line);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

ResultListModel::ResultListModel(ResultList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
    list_.AddObserver(this);
    trackedCount_ = shownCount_ = list_.Count();
    NoteLengths(0, shownCount_);
    // Taken directly rather than by TakeLongest: no view is connected yet to hear ExtentGrown.
    longestLine_ = longestSeen_.load();
    timer_.start(kBatchMs, this);
}

ResultListModel::~ResultListModel() {
    list_.RemoveObserver(this);
}

// Answers with the rows the views were told of, which may lag behind the list until the next
// Flush.
int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCount_;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shownCount_) return {};
    if (role == Qt::DisplayRole) return ResultLineText(list_.Line(index.row()));
    return {};
}

void ResultListModel::Queue(const Change& change) {
    std::lock_guard lock(queueMutex_);
    // A reset's countAfter already covers what came before it, so older changes can go.
    if (change.kind == Kind::Reset) queue_.clear();
    // A run of appended lines stays one change, however long the search adds to it.
    if (change.kind == Kind::Inserted && !queue_.empty()) {
        Change& last = queue_.back();
        // Only the newest change may be extended, since order matters: {first 100, count 50}
        // followed by 10 lines at 150 becomes {100, 60}.
        if (last.kind == Kind::Inserted && change.first == last.first + last.count) {
            last.count += change.count;
            last.countAfter = change.countAfter;
            return;
        }
    }
    queue_.push_back(change);
}

void ResultListModel::LinesInserted(int first, int count) {
    trackedCount_ += count;
    // Measured here, on the adding thread, so that the window never walks the new lines itself.
    NoteLengths(first, count);
    Queue({Kind::Inserted, first, count, trackedCount_});
}

void ResultListModel::LinesRemoved(int first, int count) {
    trackedCount_ -= count;
    Queue({Kind::Removed, first, count, trackedCount_});
}

void ResultListModel::LineChanged(int index) {
    NoteLengths(index, 1);
    Queue({Kind::Changed, index, 1, trackedCount_});
}

void ResultListModel::ListReset() {
    trackedCount_ = list_.Count();
    Queue({Kind::Reset, 0, 0, trackedCount_});
}

void ResultListModel::LineSelected(int index, bool enter) {
    // Pending lines first, so that the selected line is there when the view selects it.
    QPointer<ResultListModel> self(this);
    // The model may be gone when the posted call runs, so it is reached through a QPointer.
    PostToMainThread([self, index, enter] {
        if (!self) return;
        self->Flush();
        emit self->LineSelectedByList(index, enter);
    });
}

void ResultListModel::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId())
        Flush();
    else
        QAbstractListModel::timerEvent(event);
}

void ResultListModel::NoteLengths(int first, int count) {
    int longest = 0;
    list_.VisitLines(first, count, [&](int, const std::string& line) {
        longest = std::max(longest, static_cast<int>(line.size()));
        return true;
    });
    int seen = longestSeen_.load();
    // A failed exchange reloads seen, so the loop ends once longest is stored or another thread
    // has stored one at least as long; the value never shrinks.
    while (longest > seen && !longestSeen_.compare_exchange_weak(seen, longest)) {
    }
}

// The extent only grows: removing the longest line does not narrow it.
void ResultListModel::TakeLongest() {
    const int longest = longestSeen_.load();
    if (longest > longestLine_) {
        longestLine_ = longest;
        emit ExtentGrown();
    }
}

void ResultListModel::Flush() {
    std::vector<Change> changes;
    {
        // The queue is swapped out under the lock and worked off outside it, so threads that add
        // lines do not wait for the views.
        std::lock_guard lock(queueMutex_);
        changes.swap(queue_);
    }
    if (changes.empty()) return;
    // What counts is changes, not lines: a million lines appended in one run are one change, while
    // 2001 separate changes make a reset.
    bool reset = changes.size() > kResetThreshold;
    for (const Change& c : changes)
        if (c.kind == Kind::Reset) reset = true;
    if (reset) {
        beginResetModel();
        shownCount_ = changes.back().countAfter;
        endResetModel();
        TakeLongest();
        return;
    }
    // Neighbouring inserts (a run of appended lines) become one insert.
    size_t i = 0;
    // Each change's row numbers hold for the list as the changes before it left it, so they are
    // replayed in order.
    while (i < changes.size()) {
        Change c = changes[i++];
        if (c.kind == Kind::Inserted) {
            while (i < changes.size() && changes[i].kind == Kind::Inserted &&
                   changes[i].first == c.first + c.count) {
                c.count += changes[i].count;
                c.countAfter = changes[i].countAfter;
                ++i;
            }
            // Qt wants the last row itself: first 100 and count 60 give 100 to 159. shownCount_
            // has to change between begin and end, where Qt expects rowCount to switch.
            beginInsertRows(QModelIndex(), c.first, c.first + c.count - 1);
            shownCount_ = c.countAfter;
            endInsertRows();
        } else if (c.kind == Kind::Removed) {
            beginRemoveRows(QModelIndex(), c.first, c.first + c.count - 1);
            shownCount_ = c.countAfter;
            endRemoveRows();
        } else if (c.kind == Kind::Changed) {
            // A changed row beyond the rows the views know is passed over, as index() would be
            // invalid for it.
            if (c.first < shownCount_) emit dataChanged(index(c.first), index(c.first));
        }
    }
    TakeLongest();
}

} // namespace qob
