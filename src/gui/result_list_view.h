// The view of the result list: one line per row drawn by ResultLineDelegate, all rows of one
// height, as wide as the longest line so far. It is a one-column table without headers or grid:
// unlike a list view it does not lay out every row again when rows are added, so a search that adds
// a million lines never holds the window up and the end of the list is reached at once.
#pragma once

#include "gui/result_line_delegate.h"
#include "gui/result_list_model.h"

#include <QTableView>

namespace qob {

class ResultListView : public QTableView {
    Q_OBJECT
public:
    explicit ResultListView(QWidget* parent = nullptr);

    // Shows the model's list; the user's selections go back to the list.
    void SetResultModel(ResultListModel* model);
    ResultListModel* ResultModel() const { return model_; }
    // File name lines with their file's icon ("Show icons").
    void SetShowIcons(bool on);
    bool ShowIcons() const { return delegate_->ShowIcons(); }
    ResultLineDelegate* Delegate() const { return delegate_; }
    // The selected row, -1 when none.
    int SelectedRow() const;
    // Lays out the rows handed over just before, so that a line just added can be scrolled to.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // The user (or the list itself) selected a row / pressed Enter on it.
    void LineSelect(int row);
    void LineEnter(int row);

protected:
    // Home and End go to the first and last line, as in a list box.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnListSelected(int index, bool enter);
    void Widen();
    void FitRowHeight();

    ResultListModel* model_ = nullptr;
    ResultLineDelegate* delegate_ = nullptr;
    bool selectingForList_ = false;
};

} // namespace qob
