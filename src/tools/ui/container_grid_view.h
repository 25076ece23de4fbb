// The list view of the container's icon, name and text views: every record in a cell of one size,
// the cells in rows that fill the width (icons), in one column (names) or in columns that fill
// the height (texts). Where a record sits follows from its row alone, so records added never
// make the view lay anything out again, however many there are.
#pragma once

#include <QAbstractItemView>

namespace qob {

class ContainerGridView : public QAbstractItemView {
    Q_OBJECT
public:
    enum class Flow {
        Rows,    // left to right, then the next row
        Column,  // top to bottom in one column
        Columns, // top to bottom, then the next column
    };

    explicit ContainerGridView(QWidget* parent = nullptr);

    // How the cells are ordered, and their size (0 width: as wide as the view, for one column).
    void SetFlow(Flow flow, QSize cell);
    Flow CurrentFlow() const { return flow_; }
    QSize Cell() const { return cell_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    int Count() const;
    QSize CellSize() const;
    // Cells across (Rows) or down (Columns); 1 for the others' other direction.
    int PerLine() const;
    // The cell of a row in content coordinates, and the row of a content point (-1 for none).
    QRect CellRect(int row) const;
    int RowAt(const QPoint& content) const;
    QSize ContentSize() const;
    // The rows of the cells that show now (last < first: none).
    void VisibleRows(int& first, int& last) const;

    Flow flow_ = Flow::Rows;
    QSize cell_{100, 60};
};

} // namespace qob
