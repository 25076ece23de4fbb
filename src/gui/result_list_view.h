// The view of the result list: one plain line per row, all rows of one height, as wide as the
// longest line so far, so that a million lines scroll smoothly.
#pragma once

#include "gui/result_list_model.h"

#include <QListView>

namespace qob {

class ResultListView : public QListView {
    Q_OBJECT
public:
    explicit ResultListView(QWidget* parent = nullptr);

    // Shows the model's list; the user's selections go back to the list.
    void SetResultModel(ResultListModel* model);
    ResultListModel* ResultModel() const { return model_; }
    // The selected row, -1 when none.
    int SelectedRow() const;

signals:
    // The user (or the list itself) selected a row / pressed Enter on it.
    void LineSelect(int row);
    void LineEnter(int row);

private:
    void OnListSelected(int index, bool enter);
    void Widen();

    ResultListModel* model_ = nullptr;
    bool selectingForList_ = false;
};

}  // namespace qob
