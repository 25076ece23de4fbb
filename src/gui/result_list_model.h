// The result list as a Qt list model. The engine's result list tells of every change on the
// thread that made it; the model queues the changes and hands them to its views in batches on
// a timer, so a search that adds a million lines never floods the window.
#pragma once

#include "search/result_list.h"

#include <QAbstractListModel>
#include <QBasicTimer>

#include <atomic>
#include <mutex>
#include <string_view>
#include <vector>

namespace qob {

// A result line as the window shows and copies it: UTF-8 when it is valid UTF-8, else its bytes
// in code page 850.
QString ResultLineText(std::string_view line);

class ResultListModel : public QAbstractListModel, private ResultListObserver {
    Q_OBJECT
public:
    static constexpr int kBatchMs = 250;

    explicit ResultListModel(ResultList& list, QObject* parent = nullptr);
    ~ResultListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Hands every queued change to the views now (the timer does it every kBatchMs).
    void Flush();
    // The longest line shown so far, in characters (for the horizontal extent).
    int LongestLine() const { return longestLine_; }
    ResultList& List() { return list_; }

signals:
    // The list selected a line by itself; enter: act as if Enter was pressed on it.
    void LineSelectedByList(int index, bool enter);
    // The longest line grew (the views widen their rows).
    void ExtentGrown();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    enum class Kind { Inserted, Removed, Changed, Reset };
    struct Change {
        Kind kind;
        int first;
        int count;
        int countAfter; // the list's line count once this change is made
    };

    void LinesInserted(int first, int count) override;
    void LinesRemoved(int first, int count) override;
    void LineChanged(int index) override;
    void ListReset() override;
    void LineSelected(int index, bool enter) override;
    void Queue(const Change& change);
    // The longest of lines [first, first + count), noted on the thread that changed them.
    void NoteLengths(int first, int count);
    // The window takes the longest line noted so far.
    void TakeLongest();

    ResultList& list_;
    std::mutex queueMutex_;
    std::vector<Change> queue_;
    int trackedCount_ = 0; // the list's count as the notifications tell it (under the list's lock)
    int shownCount_ = 0;   // the rows the views know of
    int longestLine_ = 0;  // as the views know it
    std::atomic<int> longestSeen_{0}; // as the changes tell it
    QBasicTimer timer_;
};

} // namespace qob
