// The owner drawing of the result list: each line in the colours of its kind (file names, hit,
// changed and context lines, error and note lines), selected lines in their own colours, the
// found text of a hit line highlighted from the two column numbers at its start (which are not
// shown), and optionally the file's icon before a file name line.
#pragma once

#include <QAbstractItemDelegate>
#include <QColor>
#include <QHash>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStringView>

namespace qob {

// The kinds of lines by their first two characters.
enum class LineStyle { Path, Hit, Changed, Context, Error, Note, Other };
LineStyle LineStyleOf(QStringView line);

// How one line is shown: the shown text is marker followed by rest (views into the line). For
// hit, changed and context lines with valid column numbers the numbers are left out and
// [highlightStart, highlightEnd) is the found part in the shown text, kept within it; any other
// line is shown whole (marker empty) and has no found part.
struct ShownLine {
    LineStyle style = LineStyle::Other;
    QStringView marker;
    QStringView rest;
    int highlightStart = 0;
    int highlightEnd = 0;
    bool HasHighlight() const { return highlightEnd > highlightStart; }
    int Length() const { return static_cast<int>(marker.size() + rest.size()); }
};
ShownLine LayoutResultLine(QStringView line);

// The colours of a line: text and background, and the found part's text and background.
struct LineColours {
    QColor text, background, foundText, foundBackground;
};
LineColours ColoursOf(LineStyle style, bool selected);

class ResultLineDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit ResultLineDelegate(QObject* parent = nullptr);

    // File name lines with the icon of their file's type.
    void SetShowIcons(bool on) { showIcons_ = on; }
    bool ShowIcons() const { return showIcons_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Height: the font's extent + 2; width: the length × the average width × 1.1 + the extent
    // + 2 (room for the icon).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The icon drawn for a file name line at this side length (cached by file type).
    QPixmap IconFor(QStringView path, int side) const;

private:
    struct CachedIcon {
        QString suffix;
        QPixmap pixmap;
    };

    bool showIcons_ = false;
    mutable QMimeDatabase mimes_;
    mutable int iconSide_ = 0;
    mutable QMultiHash<quint64, CachedIcon> icons_; // by the folded suffix's hash
};

} // namespace qob
