// Result list view: uniform rows, extent from the longest line, selection kept with the list.
#include "gui/result_list_view.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>

#include <algorithm>

namespace qob {

// Shows a ResultListModel as a one-column table with hidden headers, painted by a
// ResultLineDelegate. Selection travels both ways: a row the user moves to is passed to the list
// by Select, and a row the list selects arrives in OnListSelected, with selectingForList_ keeping
// one direction from setting off the other. Widen sizes the column from the longest line, the
// font, the icon setting and the viewport, and runs again when one of them changes.
ResultListView::ResultListView(QWidget* parent)
    : QTableView(parent), delegate_(new ResultLineDelegate(this)) {
    setItemDelegate(delegate_);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    // Tab moves the focus on to the next control, not to the next cell.
    setTabKeyNavigation(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets FitRowHeight make rows as low as a small font needs, below the style's own minimum.
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FitRowHeight();
    connect(this, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit LineEnter(index.row()); });
}

void ResultListView::SetResultModel(ResultListModel* model) {
    model_ = model;
    setModel(model);
    connect(model, &ResultListModel::ExtentGrown, this, &ResultListView::Widen);
    connect(model, &QAbstractItemModel::modelReset, this, &ResultListView::Widen);
    connect(model, &ResultListModel::LineSelectedByList, this, &ResultListView::OnListSelected);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (selectingForList_ || !current.isValid()) return;
                if (model_->List().Selected() != current.row()) {
                    // The flag stops a change of the current row raised during Select from coming
                    // back in here.
                    selectingForList_ = true;
                    model_->List().Select(current.row());
                    selectingForList_ = false;
                }
                emit LineSelect(current.row());
            });
    Widen();
}

void ResultListView::SetShowIcons(bool on) {
    if (delegate_->ShowIcons() == on) return;
    delegate_->SetShowIcons(on);
    Widen();
    viewport()->update();
}

// The current index can outlive its selection, for example after clearSelection, so both are
// tested; -1 means no selected row.
int ResultListView::SelectedRow() const {
    QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void ResultListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Pending layout work is done first, so that the scroll position is worked out from up-to-date
    // rows.
    executeDelayedItemsLayout();
    QTableView::scrollTo(index, hint);
}

// In a QTableView Home and End move along the row, which is no use with one column; here they go
// to the first and last row, and an empty list gives an invalid index.
QModelIndex ResultListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (model() && (action == MoveHome || action == MoveEnd)) {
        const int rows = model()->rowCount();
        if (rows == 0) return {};
        return model()->index(action == MoveHome ? 0 : rows - 1, 0);
    }
    return QTableView::moveCursor(action, modifiers);
}

void ResultListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitRowHeight();
        Widen();
    }
}

void ResultListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    Widen();
}

void ResultListView::OnListSelected(int index, bool enter) {
    if (!model_) return;
    if (index < 0 || index >= model_->rowCount()) {
        clearSelection();
        return;
    }
    QModelIndex target = model_->index(index);
    // The connected handler returns early while the flag is set, so LineSelect is emitted here. A
    // row that is already current emits no second LineSelect, but enter still takes effect.
    if (currentIndex() != target) {
        selectingForList_ = true;
        setCurrentIndex(target);
        scrollTo(target);
        selectingForList_ = false;
        emit LineSelect(index);
    }
    if (enter) emit LineEnter(index);
}

void ResultListView::FitRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 1);
}

void ResultListView::Widen() {
    // The one column is as wide as the longest line so far, and at least as wide as the view.
    if (!model() || model()->columnCount() < 1) return;
    const int longest = model_ ? model_->LongestLine() : 0;
    // With icons a file name starts one and a half rows in.
    const int iconRoom = ShowIcons() ? verticalHeader()->defaultSectionSize() * 3 / 2 : 0;
    // With 120 characters, an "M" 8 wide and no icons this is 968; rows 17 high with icons add 25,
    // giving 993. A viewport 1200 wide makes it 1200.
    const int width = std::max(longest * fontMetrics().horizontalAdvance('M') + 8 + iconRoom,
                               viewport()->width());
    if (horizontalHeader()->sectionSize(0) != width) horizontalHeader()->resizeSection(0, width);
}

} // namespace qob
