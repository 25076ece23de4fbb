// Result list view: uniform rows, extent from the longest line, selection kept with the list.
#include "gui/result_list_view.h"

#include <QFontDatabase>
#include <QStyledItemDelegate>

namespace qob {
namespace {

class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(ResultListView* view) : QStyledItemDelegate(view), view_(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        QFontMetrics metrics(option.font);
        int longest = view_->ResultModel() ? view_->ResultModel()->LongestLine() : 0;
        return QSize(longest * metrics.horizontalAdvance('M') + 8, metrics.height() + 1);
    }

private:
    ResultListView* view_;
};

}  // namespace

ResultListView::ResultListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new LineDelegate(this));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(this, &QListView::activated, this, [this](const QModelIndex& index) { emit LineEnter(index.row()); });
}

void ResultListView::SetResultModel(ResultListModel* model) {
    model_ = model;
    setModel(model);
    connect(model, &ResultListModel::ExtentGrown, this, &ResultListView::Widen);
    connect(model, &ResultListModel::LineSelectedByList, this, &ResultListView::OnListSelected);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (selectingForList_ || !current.isValid()) return;
                if (model_->List().Selected() != current.row()) {
                    selectingForList_ = true;
                    model_->List().Select(current.row());
                    selectingForList_ = false;
                }
                emit LineSelect(current.row());
            });
    Widen();
}

int ResultListView::SelectedRow() const {
    QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void ResultListView::OnListSelected(int index, bool enter) {
    if (!model_) return;
    if (index < 0 || index >= model_->rowCount()) {
        clearSelection();
        return;
    }
    QModelIndex target = model_->index(index);
    if (currentIndex() != target) {
        selectingForList_ = true;
        setCurrentIndex(target);
        scrollTo(target);
        selectingForList_ = false;
        emit LineSelect(index);
    }
    if (enter) emit LineEnter(index);
}

void ResultListView::Widen() { scheduleDelayedItemsLayout(); }

}  // namespace qob
