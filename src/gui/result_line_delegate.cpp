// Drawing result lines: colours by kind, the found part, the file icon.
#include "gui/result_line_delegate.h"

#include "gui/pm_colours.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <array>

namespace qob {
namespace {

// A number written into a field of width characters, blanks before it: -1 when the field holds
// anything else. A field wider than three holds a number above 999 (narrower ones fit in three).
int PaddedNumber(QStringView field) {
    qsizetype i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
    if (i == field.size()) return -1;
    int value = 0;
    for (; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    // A four-wide field below 1000 is refused: such a number is written three wide, so the widths
    // being tried do not fit this line.
    if (field.size() > 3 && value < 1000) return -1;
    return value;
}

// A view as a QString without copying it.
QString Raw(QStringView view) {
    return QString::fromRawData(view.data(), view.size());
}

int Advance(const QFontMetrics& metrics, QStringView view) {
    return view.isEmpty() ? 0 : metrics.horizontalAdvance(Raw(view));
}

// The characters [from, to) of the shown text, as its parts in the marker and in the rest.
struct ShownSlice {
    QStringView inMarker, inRest;
};
// from and to count across marker and rest as one text. With a marker of 2, [0, 5) gives the whole
// marker and 3 characters of rest; [3, 6) leaves inMarker empty and takes rest.mid(1, 3).
ShownSlice SliceOf(const ShownLine& shown, int from, int to) {
    const int m = static_cast<int>(shown.marker.size());
    ShownSlice slice;
    if (from < m) slice.inMarker = shown.marker.mid(from, std::min(to, m) - from);
    if (to > m) {
        const int restFrom = std::max(from, m) - m;
        slice.inRest = shown.rest.mid(restFrom, to - m - restFrom);
    }
    return slice;
}

// Draws a slice from x on the baseline; returns its width.
int DrawSlice(QPainter* painter, const QFontMetrics& metrics, int x, int baseline,
              const ShownSlice& slice) {
    int width = 0;
    if (!slice.inMarker.isEmpty()) {
        painter->drawText(QPoint(x, baseline), Raw(slice.inMarker));
        width = Advance(metrics, slice.inMarker);
    }
    if (!slice.inRest.isEmpty()) {
        painter->drawText(QPoint(x + width, baseline), Raw(slice.inRest));
        width += Advance(metrics, slice.inRest);
    }
    return width;
}

// Case is folded first, so "TXT" and "txt" share a key. Different suffixes may still collide,
// which is why IconFor compares the suffix as well.
quint64 FoldedHash(QStringView text) {
    quint64 hash = 1469598103934665603ull;
    for (QChar c : text) {
        hash ^= c.toCaseFolded().unicode();
        hash *= 1099511628211ull;
    }
    return hash;
}

// The part of a path line that tells its type: the extension of its last name, "\" for a path
// that ends with a backslash (a directory), empty for a name without an extension.
QStringView TypeOf(QStringView path) {
    if (path.endsWith(u'\\')) return path.last(1);
    // The last name is cut off first, so that the dot in "a.b\readme" is not taken for an
    // extension. Without a separator both searches give -1 and name is the whole path.
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QStringView name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot + 1);
}

} // namespace

// A colon in second place is tested before the markers, as in "C:\dir". The size is checked before
// line[1] is read; a line too short for a marker ends as Other.
LineStyle LineStyleOf(QStringView line) {
    if (line.size() >= 2 && line[1] == u':') return LineStyle::Path;
    if (line.startsWith(u"=>")) return LineStyle::Hit;
    if (line.startsWith(u"<=")) return LineStyle::Changed;
    if (line.startsWith(u"+ ")) return LineStyle::Context;
    if (line.startsWith(u"??")) return LineStyle::Error;
    if (line.startsWith(u"!!")) return LineStyle::Note;
    return LineStyle::Other;
}

// The views in the result point into the caller's line, which must outlive them. "=>  3  6 abc
// def" is shown as "=> abc def" with [3, 6), the "abc", as the found part: columns count from 0 in
// the shown text, marker and blank included.
ShownLine LayoutResultLine(QStringView line) {
    ShownLine shown;
    shown.style = LineStyleOf(line);
    shown.rest = line;
    if (shown.style != LineStyle::Hit && shown.style != LineStyle::Changed &&
        shown.style != LineStyle::Context)
        return shown;
    // The start and end columns are written blank-padded to three places, four once a column
    // passes 999, then a blank.
    static constexpr std::array<std::array<int, 2>, 3> kWidths = {{{3, 3}, {3, 4}, {4, 4}}};
    // The narrowest widths come first, and the blank after the numbers must fit. In "=>9981004 x"
    // the character at 8 is "4", so {3, 3} fails; {3, 4} finds the blank at 9 and reads 998 and
    // 1004.
    for (const auto& [startWidth, endWidth] : kWidths) {
        const int blank = 2 + startWidth + endWidth;
        if (line.size() <= blank || line[blank] != u' ') continue;
        const int start = PaddedNumber(line.mid(2, startWidth));
        const int end = PaddedNumber(line.mid(2 + startWidth, endWidth));
        if (start < 0 || end < 0) continue;
        shown.marker = line.first(2);
        shown.rest = line.mid(blank);
        const int length = shown.Length();
        // The start is cut first so that clamp gets a lower bound not above its upper one. With a
        // length of 10, columns 8 and 15 give [8, 10); an end before the start gives an empty
        // range, thus no highlight.
        shown.highlightStart = std::min(start, length);
        shown.highlightEnd = std::clamp(end, shown.highlightStart, length);
        return shown;
    }
    return shown;
}

// The found part keeps the line's background in each case; its text colour differs just for
// unselected hit and changed lines.
LineColours ColoursOf(LineStyle style, bool selected) {
    const QColor paleGrey = ColourOf(kClrPaleGray), black = ColourOf(kClrBlack);
    if (selected) {
        const QColor text = ColourOf(style == LineStyle::Path ? kClrGreen : kClrRed);
        return {text, black, text, black};
    }
    auto plain = [&](int colour) {
        return LineColours{ColourOf(colour), paleGrey, ColourOf(colour), paleGrey};
    };
    switch (style) {
    case LineStyle::Path:
        return plain(kClrDarkBlue);
    case LineStyle::Hit:
        return {ColourOf(kClrDarkPink), paleGrey, ColourOf(kClrWhite), paleGrey};
    case LineStyle::Changed:
        return {ColourOf(kClrBrown), paleGrey, ColourOf(kClrYellow), paleGrey};
    case LineStyle::Context:
        return plain(kClrDarkCyan);
    case LineStyle::Error:
        return plain(kClrRed);
    case LineStyle::Note:
        return plain(kClrDarkGreen);
    case LineStyle::Other:
        break;
    }
    return plain(kClrBlack);
}

ResultLineDelegate::ResultLineDelegate(QObject* parent) : QAbstractItemDelegate(parent) {}

void ResultLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // shown holds views into text, so text has to stay alive until the last DrawSlice.
    const ShownLine shown = LayoutResultLine(text);
    const bool selected = option.state & QStyle::State_Selected;
    const LineColours colours = ColoursOf(shown.style, selected);
    const QRect& rect = option.rect;
    painter->fillRect(rect, colours.background);

    int x = rect.left() + 1;
    if (shown.style == LineStyle::Path && showIcons_) {
        painter->setPen(ColourOf(selected ? kClrBlack : kClrPaleGray));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        const int side = std::max(1, rect.height() * 95 / 100);
        const QPixmap icon = IconFor(text, side);
        if (!icon.isNull())
            painter->drawPixmap(
                QRect(rect.left(), rect.top() + (rect.height() - side) / 2, side, side), icon);
        // In a row 20 high the text starts 30 in, whether an icon was found or not;
        // ResultListView::Widen adds the same one and a half rows to the column.
        x = rect.left() + rect.height() * 3 / 2;
    }

    const QFontMetrics& metrics = option.fontMetrics;
    painter->setFont(option.font);
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter->setPen(colours.text);
    const ShownSlice whole = {shown.marker, shown.rest};
    DrawSlice(painter, metrics, x, baseline, whole);
    if (!shown.HasHighlight()) return;
    const ShownSlice before = SliceOf(shown, 0, shown.highlightStart);
    const ShownSlice found = SliceOf(shown, shown.highlightStart, shown.highlightEnd);
    const int from = x + Advance(metrics, before.inMarker) + Advance(metrics, before.inRest);
    const int width = Advance(metrics, found.inMarker) + Advance(metrics, found.inRest);
    // The whole line is already painted, so the found part is wiped before it is drawn again;
    // otherwise the new glyphs would lie over the edges of the old ones in another colour.
    painter->fillRect(QRect(from, rect.top(), width, rect.height()), colours.foundBackground);
    painter->setPen(colours.foundText);
    DrawSlice(painter, metrics, from, baseline, found);
}

// The length includes column numbers that paint leaves out. For 100 characters of average width 8
// and a font height of 16 the hint is 880 + 16 + 2 = 898 by 18.
QSize ResultLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const int extent = option.fontMetrics.height();
    const qsizetype length = index.data(Qt::DisplayRole).toString().size();
    const double width = static_cast<double>(length) * option.fontMetrics.averageCharWidth() * 1.1;
    return QSize(static_cast<int>(width) + extent + 2, extent + 2);
}

QPixmap ResultLineDelegate::IconFor(QStringView path, int side) const {
    if (side != iconSide_) {
        // The cache holds pixmaps of one side length, so another side empties it.
        icons_.clear();
        iconSide_ = side;
    }
    const QStringView type = TypeOf(path);
    const quint64 key = FoldedHash(type);
    // QMultiHash keeps entries of one key next to each other, so the walk ends at the first other
    // key.
    for (auto it = icons_.constFind(key); it != icons_.cend() && it.key() == key; ++it)
        if (it->suffix.compare(type, Qt::CaseInsensitive) == 0) return it->pixmap;

    QIcon icon;
    QStyle* style = QApplication::style();
    if (type == u"\\") {
        icon = QIcon::fromTheme("folder");
        if (icon.isNull() && style) icon = style->standardIcon(QStyle::SP_DirIcon);
    } else {
        // Just the extension is looked up, under a made-up name, so the file need not exist and is
        // not opened.
        QString name = QStringLiteral("x.");
        name.append(type);
        const QMimeType mime = type.isEmpty()
                                   ? mimes_.mimeTypeForName("application/octet-stream")
                                   : mimes_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull()) icon = QIcon::fromTheme(mime.genericIconName());
        if (icon.isNull() && style) icon = style->standardIcon(QStyle::SP_FileIcon);
    }
    QPixmap pixmap = icon.pixmap(QSize(side, side), qApp->devicePixelRatio());
    // type is a view into the caller's path, so the cache keeps a copy.
    icons_.insert(key, {type.toString(), pixmap});
    return pixmap;
}

} // namespace qob
