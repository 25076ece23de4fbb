// The container's list view of equal cells.
#include "tools/ui/container_grid_view.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace qob {

// Per-pixel scrolling makes the scroll bar values plain pixel offsets, which visualRect, indexAt
// and setSelection add or subtract directly.
ContainerGridView::ContainerGridView(QWidget* parent) : QAbstractItemView(parent) {
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
}

// A cell width of 0 or less means one cell as wide as the viewport. The scroll ranges depend on
// both values, so they are worked out again before the repaint.
void ContainerGridView::SetFlow(Flow flow, QSize cell) {
    flow_ = flow;
    cell_ = cell;
    updateGeometries();
    viewport()->update();
}

int ContainerGridView::Count() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QSize ContainerGridView::CellSize() const {
    // With no fixed width, a 400 pixel viewport gives 400 and a 60 pixel one gives 100. The lower
    // bound of 1 below keeps every division by the cell size valid.
    const int width = cell_.width() > 0 ? cell_.width() : std::max(viewport()->width(), 100);
    return {std::max(width, 1), std::max(cell_.height(), 1)};
}

// Counts only whole cells: a viewport 350 wide holds 3 cells of 100. The result is at least 1 even
// when not one cell fits, because callers divide by it.
int ContainerGridView::PerLine() const {
    const QSize cell = CellSize();
    switch (flow_) {
    case Flow::Rows:
        return std::max(1, viewport()->width() / cell.width());
    case Flow::Columns:
        return std::max(1, viewport()->height() / cell.height());
    case Flow::Column:
        break;
    }
    return 1;
}

QRect ContainerGridView::CellRect(int row) const {
    const QSize cell = CellSize();
    const int per = PerLine();
    switch (flow_) {
    case Flow::Rows:
        return {(row % per) * cell.width(), (row / per) * cell.height(), cell.width(),
                cell.height()};
    case Flow::Columns:
        return {(row / per) * cell.width(), (row % per) * cell.height(), cell.width(),
                cell.height()};
    case Flow::Column:
        break;
    }
    return {0, row * cell.height(), cell.width(), cell.height()};
}

int ContainerGridView::RowAt(const QPoint& content) const {
    // Integer division rounds towards zero, so without this check a point at -5 would count as
    // lying in cell 0.
    if (content.x() < 0 || content.y() < 0) return -1;
    const QSize cell = CellSize();
    const int per = PerLine();
    const int across = content.x() / cell.width();
    const int down = content.y() / cell.height();
    long long row = -1;
    switch (flow_) {
    case Flow::Rows:
        if (across < per) row = static_cast<long long>(down) * per + across;
        break;
    case Flow::Columns:
        if (down < per) row = static_cast<long long>(across) * per + down;
        break;
    case Flow::Column:
        if (across == 0) row = down;
        break;
    }
    // Blank places after the last cell of a part-filled line are turned away here.
    return row >= 0 && row < Count() ? static_cast<int>(row) : -1;
}

QSize ContainerGridView::ContentSize() const {
    const QSize cell = CellSize();
    const int per = PerLine();
    const int count = Count();
    // Rounds up so that a part-filled line counts: 7 cells at 3 per line give (7 + 2) / 3 = 3
    // lines, and no cells give 0.
    const int lines = (count + per - 1) / per;
    switch (flow_) {
    case Flow::Rows:
        return {std::min(count, per) * cell.width(), lines * cell.height()};
    case Flow::Columns:
        return {lines * cell.width(), std::min(count, per) * cell.height()};
    case Flow::Column:
        break;
    }
    return {cell.width(), count * cell.height()};
}

QRect ContainerGridView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    return CellRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

void ContainerGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The rectangle is relative to the viewport, so its edges are distances to scroll by and are
    // added to the current values. The scroll bars clamp the result to their range.
    const QRect rect = visualRect(index);
    if (rect.isEmpty()) return;
    const QRect area = viewport()->rect();
    QScrollBar* down = verticalScrollBar();
    QScrollBar* across = horizontalScrollBar();
    switch (hint) {
    case PositionAtTop:
        down->setValue(down->value() + rect.top());
        break;
    case PositionAtBottom:
        down->setValue(down->value() + rect.bottom() - area.height() + 1);
        break;
    case PositionAtCenter:
        down->setValue(down->value() + rect.center().y() - area.height() / 2);
        break;
    case EnsureVisible:
        // QRect's bottom is inclusive, hence the + 1. In a viewport 100 high, a cell from 80 to
        // 119 scrolls by min(80, 20) = 20. For a cell taller than the viewport the top edge wins,
        // so its start stays in view.
        if (rect.top() < 0)
            down->setValue(down->value() + rect.top());
        else if (rect.bottom() >= area.height())
            down->setValue(down->value() + std::min(rect.top(), rect.bottom() - area.height() + 1));
        break;
    }
    // Sideways the cell is only brought into view, whatever the hint asks for vertically.
    if (rect.left() < 0)
        across->setValue(across->value() + rect.left());
    else if (rect.right() >= area.width())
        across->setValue(across->value() + std::min(rect.left(), rect.right() - area.width() + 1));
    viewport()->update();
}

QModelIndex ContainerGridView::indexAt(const QPoint& point) const {
    const int row = RowAt(point + QPoint(horizontalOffset(), verticalOffset()));
    // A row of 0 or more implies that Count found a model, so model() is not null on that path.
    return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
}

// Only works out the target index; scrolling and selecting are left to the caller. Home and End
// return at once, while other moves without a current cell go to the first one.
QModelIndex ContainerGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = Count();
    if (count == 0) return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int per = PerLine();
    const QSize cell = CellSize();
    // Lines across the direction the cells go in, and how many of them a page shows.
    const int pageLines =
        std::max(1, flow_ == Flow::Columns ? viewport()->width() / cell.width()
                                           : viewport()->height() / cell.height());
    int step = 0;
    switch (action) {
    case MoveHome:
        return model()->index(0, 0, rootIndex());
    case MoveEnd:
        return model()->index(count - 1, 0, rootIndex());
    case MoveNext:
        step = 1;
        break;
    case MovePrevious:
        step = -1;
        break;
    case MoveLeft:
        // In a single column there is nothing beside a cell, so the step of 0 leaves the current
        // cell where it is.
        step = flow_ == Flow::Rows ? -1 : flow_ == Flow::Columns ? -per : 0;
        break;
    case MoveRight:
        step = flow_ == Flow::Rows ? 1 : flow_ == Flow::Columns ? per : 0;
        break;
    case MoveUp:
        step = flow_ == Flow::Rows ? -per : -1;
        break;
    case MoveDown:
        step = flow_ == Flow::Rows ? per : 1;
        break;
    case MovePageUp:
        // A page is a whole number of lines: with 3 per line and 5 lines showing, the step is 15
        // cells.
        step = -(flow_ == Flow::Column ? pageLines : per * pageLines);
        break;
    case MovePageDown:
        step = flow_ == Flow::Column ? pageLines : per * pageLines;
        break;
    }
    if (!current.isValid()) return model()->index(0, 0, rootIndex());
    // A step past either end lands on the first or last cell, not in the same column: of 8 cells
    // at 3 per line, down from row 6 aims at 9 and stops at 7.
    const long long target =
        std::clamp<long long>(static_cast<long long>(row) + step, 0, count - 1);
    return model()->index(static_cast<int>(target), 0, rootIndex());
}

int ContainerGridView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int ContainerGridView::verticalOffset() const {
    return verticalScrollBar()->value();
}

void ContainerGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    // The rectangle may have been dragged in any direction, and it arrives in viewport
    // coordinates. Cutting it to the content keeps the loops from running over blank space.
    const QRect content = rect.normalized()
                              .translated(horizontalOffset(), verticalOffset())
                              .intersected(QRect(QPoint(0, 0), ContentSize()));
    QItemSelection selection;
    if (!content.isEmpty()) {
        const QSize cell = CellSize();
        // Starts at the edge of the first cell touched, so that whole-cell steps meet every cell
        // the rectangle overlaps: a top of 95 with cells 40 high starts at 80.
        for (int y = content.top() / cell.height() * cell.height(); y <= content.bottom();
             y += cell.height())
            for (int x = content.left() / cell.width() * cell.width(); x <= content.right();
                 x += cell.width())
                if (const int row = RowAt({x, y}); row >= 0) {
                    const QModelIndex index = model()->index(row, 0, rootIndex());
                    // Each cell is its own range, since the cells inside a rectangle need not have
                    // consecutive rows.
                    selection.select(index, index);
                }
    }
    // An empty selection is passed on too, so that flags which clear the old selection still take
    // effect on a click in blank space.
    selectionModel()->select(selection, flags);
}

QRegion ContainerGridView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    int first = 0, last = -1;
    // Limits the work to rows near the viewport, however long the selection is. In an empty view
    // last stays -1 and the loop does not run.
    VisibleRows(first, last);
    for (const QItemSelectionRange& range : selection)
        for (int row = std::max(range.top(), first); row <= std::min(range.bottom(), last); ++row)
            region += visualRect(model()->index(row, 0, rootIndex()));
    return region;
}

// Gives whole lines: in Rows flow with 3 per line, cells 40 high, offset 90 and a viewport 200
// high, first is 90 / 40 * 3 = 6 and last is 290 / 40 * 3 + 2 = 23, before the cut to the row
// count.
void ContainerGridView::VisibleRows(int& first, int& last) const {
    const int count = Count();
    const QRect area = viewport()->rect();
    const QSize cell = CellSize();
    const int per = PerLine();
    if (flow_ == Flow::Columns) {
        first = horizontalOffset() / cell.width() * per;
        last = (horizontalOffset() + area.width()) / cell.width() * per + per - 1;
    } else {
        const int across = flow_ == Flow::Rows ? per : 1;
        first = verticalOffset() / cell.height() * across;
        last = (verticalOffset() + area.height()) / cell.height() * across + across - 1;
    }
    first = std::max(first, 0);
    last = std::min(last, count - 1);
}

void ContainerGridView::updateGeometries() {
    const QSize content = ContentSize();
    const QSize area = viewport()->size();
    const QSize cell = CellSize();
    // The range is what does not fit: content 1000 high in a viewport of 300 scrolls from 0 to
    // 700. Setting it also pulls an offset that is now too large back into range.
    verticalScrollBar()->setRange(0, std::max(0, content.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(cell.height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setSingleStep(cell.width());
    QAbstractItemView::updateGeometries();
}

void ContainerGridView::paintEvent(QPaintEvent*) {
    const int count = Count();
    if (count == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = viewport()->rect();
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus();
    int first = 0, last = -1;
    VisibleRows(first, last);
    QItemSelectionModel* selection = selectionModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // Copied afresh for each cell, so that the selected and focus flags of one do not carry
        // over to the next.
        QStyleOptionViewItem item = option;
        item.rect = visualRect(index);
        // VisibleRows can include a line just past the edge, or cells scrolled out sideways.
        if (!item.rect.intersects(area)) continue;
        if (selection && selection->isSelected(index)) item.state |= QStyle::State_Selected;
        if (focus && index == current) item.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, item, index);
    }
}

void ContainerGridView::reset() {
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

void ContainerGridView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // The viewport's size decides how many cells go on a line, so the content size and scroll
    // ranges change with it.
    updateGeometries();
}

void ContainerGridView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // Nothing moves: the new cells come after the others.
    updateGeometries();
    viewport()->update();
}

void ContainerGridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The rows are still in the model at this point, so Count would include them. The queued call
    // runs from the event loop, after the removal, and is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            updateGeometries();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

} // namespace qob
