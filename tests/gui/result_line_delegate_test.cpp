// The result list's owner drawing: which text a line shows and which part of it is the found
// text, the colours of the kinds of lines, and the file icons.
#include "gui/pm_colours.h"
#include "gui/result_line_delegate.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QStringListModel>
#include <QtTest>

using namespace qob;

// Checks the result list's lines in two ways: as text split by LayoutResultLine, and as pixels
// painted by ResultLineDelegate. The declaration lets LineStyle travel through the test table as a
// QVariant. For the pixel tests, Draw paints one line into an image without a view, and ColumnsOf
// then looks for a colour in it. That search compares colours exactly, so it depends on TestFont
// drawing without smoothing.
Q_DECLARE_METATYPE(qob::LineStyle)

namespace {

struct Drawn {
    QImage image;
    int textLeft = 0; // where the text starts
};

// Smoothed glyph edges would mix text and background colours, and ColumnsOf would miss them. The
// size is in pixels so that it does not vary with the screen's resolution.
QFont TestFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage Draw(const ResultLineDelegate& delegate, const QString& line, bool selected,
            int width = 400) {
    QStringListModel model({line});
    QStyleOptionViewItem option;
    option.font = TestFont();
    // The option does not derive its metrics from the font, so both are set; the row height below
    // is taken from these metrics.
    option.fontMetrics = QFontMetrics(option.font);
    const int height = option.fontMetrics.height() + 1;
    option.rect = QRect(0, 0, width, height);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    QImage image(width, height, QImage::Format_RGB32);
    // Magenta is none of the colours looked for, so a spot the delegate leaves unpainted cannot
    // pass as background.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0));
    return image;
}

// The leftmost and rightmost columns with a pixel of this colour; (-1, -1) when there is none.
QPair<int, int> ColumnsOf(const QImage& image, const QColor& colour) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour) {
                // The first match fixes the left end, while each later matching column moves the
                // right end: matches in columns 5, 6 and 9 give (5, 9). One pixel is enough for a
                // column.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

class ResultLineDelegateTest : public QObject {
    Q_OBJECT
private slots:
    void shownTextAndFoundPart_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<LineStyle>("style");
        // Long enough that positions above 999 still lie inside the text and are not cut back to
        // its end.
        const QString longText(1100, u'x');
        // After the two-character marker come two three-character numbers, "  3" and "  6", which
        // are left out of the shown text. They count in that shown text, with the end exclusive: 3
        // to 6 of "=> abc" is "abc".
        QTest::newRow("hit") << "=>  3  6 abc"
                             << "=> abc" << 3 << 6 << LineStyle::Hit;
        QTest::newRow("zero padded") << "=>003006 abc"
                                     << "=> abc" << 3 << 6 << LineStyle::Hit;
        // A number above 999 takes four characters: " 10" is followed by "1003", then the blank.
        QTest::newRow("end past 999")
            << "=> 101003 " + longText << "=> " + longText << 10 << 1003 << LineStyle::Hit;
        QTest::newRow("both past 999")
            << "=>10001005 " + longText << "=> " + longText << 1000 << 1005 << LineStyle::Hit;
        // 99 is cut back to 6, the length of "=> abc".
        QTest::newRow("end past the text") << "=>  3 99 abc"
                                           << "=> abc" << 3 << 6 << LineStyle::Hit;
        // Both numbers lie past the six characters shown, so nothing is left to highlight.
        QTest::newRow("start past the text") << "=> 50 60 abc"
                                             << "=> abc" << 6 << 6 << LineStyle::Hit;
        QTest::newRow("end before start") << "=>  5  4 abc"
                                          << "=> abc" << 5 << 5 << LineStyle::Hit;
        QTest::newRow("changed") << "<=  3  4 abc"
                                 << "<= abc" << 3 << 4 << LineStyle::Changed;
        // The marker is "+ " with its blank, so the blank before the text makes two in "+  ctx".
        QTest::newRow("context") << "+   0  0 ctx"
                                 << "+  ctx" << 0 << 0 << LineStyle::Context;
        // "1x" is no number, so the line is shown whole, yet the marker still makes it a hit.
        QTest::newRow("columns not numbers") << "=> 1x  6 abc"
                                             << "=> 1x  6 abc" << 0 << 0 << LineStyle::Hit;
        QTest::newRow("no blank after them") << "=>  3  6abc"
                                             << "=>  3  6abc" << 0 << 0 << LineStyle::Hit;
        // Read as three and three characters, a 9 follows where the blank should be; read as three
        // and four, "0999" is below 1000 and needs no fourth character. Neither reading holds, so
        // the line stays whole.
        QTest::newRow("a wide field below 1000") << "=>  30999 abc"
                                                 << "=>  30999 abc" << 0 << 0 << LineStyle::Hit;
        QTest::newRow("marker alone") << "=>"
                                      << "=>" << 0 << 0 << LineStyle::Hit;
        QTest::newRow("file name") << "C:\\DIR\\A.TXT"
                                   << "C:\\DIR\\A.TXT" << 0 << 0 << LineStyle::Path;
        QTest::newRow("error") << "?? cannot open"
                               << "?? cannot open" << 0 << 0 << LineStyle::Error;
        QTest::newRow("note") << "!! note"
                              << "!! note" << 0 << 0 << LineStyle::Note;
        QTest::newRow("other") << "Line:     12"
                               << "Line:     12" << 0 << 0 << LineStyle::Other;
        QTest::newRow("empty") << ""
                               << "" << 0 << 0 << LineStyle::Other;
    }
    void shownTextAndFoundPart() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(LineStyle, style);
        const ShownLine s = LayoutResultLine(line);
        QCOMPARE(s.style, style);
        QCOMPARE(s.marker.toString() + s.rest.toString(), shown);
        // Rows with equal start and end only demand that there is no highlight; their positions
        // are not compared.
        QCOMPARE(s.HasHighlight(), end > start);
        if (end > start) {
            QCOMPARE(s.highlightStart, start);
            QCOMPARE(s.highlightEnd, end);
        }
    }

    void hitLineDrawsTheFoundPartWhereItIsShown() {
        ResultLineDelegate delegate;
        const QFontMetrics metrics(TestFont());
        const QImage plain = Draw(delegate, "=>  3  6 abc", false);
        const QColor paleGrey = ColourOf(kClrPaleGray);
        // The top right pixel lies far beyond the short text, so it shows that the background
        // fills the whole row.
        QCOMPARE(plain.pixelColor(plain.width() - 1, 0), paleGrey);
        QVERIFY(ColumnsOf(plain, ColourOf(kClrDarkPink)).first >= 0);
        // "abc" in white, right after "=> " (the column numbers are not drawn).
        const auto [first, last] = ColumnsOf(plain, ColourOf(kClrWhite));
        // The text begins one pixel in. Had the six characters of numbers been drawn too, "abc"
        // would start six characters further right and break the upper bound below.
        QVERIFY(first >= 1 + metrics.horizontalAdvance("=> "));
        QVERIFY(last < 1 + metrics.horizontalAdvance("=> abc"));
        QVERIFY(first >= 0);

        const QImage selected = Draw(delegate, "=>  3  6 abc", true);
        QCOMPARE(selected.pixelColor(selected.width() - 1, 0), ColourOf(kClrBlack));
        QVERIFY(ColumnsOf(selected, ColourOf(kClrRed)).first >= 0);
        QCOMPARE(ColumnsOf(selected, ColourOf(kClrWhite)).first, -1);
    }

    void coloursOfTheKindsOfLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("text");
        QTest::newRow("file name") << "C:\\A.TXT" << false << int(kClrDarkBlue);
        QTest::newRow("file name selected") << "C:\\A.TXT" << true << int(kClrGreen);
        QTest::newRow("changed") << "<=  3  4 abc" << false << int(kClrBrown);
        QTest::newRow("context") << "+   0  0 ctx" << false << int(kClrDarkCyan);
        QTest::newRow("error") << "?? x" << false << int(kClrRed);
        QTest::newRow("note") << "!! x" << false << int(kClrDarkGreen);
        QTest::newRow("other") << "Line: 1" << false << int(kClrBlack);
        QTest::newRow("other selected") << "Line: 1" << true << int(kClrRed);
    }
    void coloursOfTheKindsOfLines() {
        QFETCH(QString, line);
        QFETCH(bool, selected);
        QFETCH(int, text);
        ResultLineDelegate delegate;
        // A single pixel of the text colour is enough; where it lies is not checked.
        QVERIFY(ColumnsOf(Draw(delegate, line, selected), ColourOf(text)).first >= 0);
    }

    void fileIconsByTypeBeforeFileNames() {
        ResultLineDelegate delegate;
        const QFontMetrics metrics(TestFont());
        const int height = metrics.height() + 1;
        const QImage without = Draw(delegate, "C:\\DIR\\A.TXT", false);
        delegate.SetShowIcons(true);
        const QImage with = Draw(delegate, "C:\\DIR\\A.TXT", false);
        // Text from one and a half rows in; before it the icon in a square of 95% of the row.
        const int textFrom = height * 3 / 2;
        // Shows that the text starts further left without icons, so the next check proves a shift.
        QVERIFY(ColumnsOf(without, ColourOf(kClrDarkBlue)).first < textFrom);
        QVERIFY(ColumnsOf(with, ColourOf(kClrDarkBlue)).first >= textFrom);
        bool iconDrawn = false;
        // For a row 20 pixels high the side is 19 and the text starts at 30.
        const int side = height * 95 / 100;
        for (int x = 1; x < side - 1 && !iconDrawn; ++x)
            for (int y = 1; y < height - 1 && !iconDrawn; ++y)
                iconDrawn = with.pixelColor(x, y) != ColourOf(kClrPaleGray);
        QVERIFY(iconDrawn);
        // Other lines draw no icon.
        QCOMPARE(Draw(delegate, "Line: 1", false), Draw(ResultLineDelegate(), "Line: 1", false));

        // One picture per type, whatever the case of the extension.
        const QPixmap txt = delegate.IconFor(u"C:\\A.TXT", side);
        QVERIFY(!txt.isNull());
        // Equal cache keys mean the same pixmap is handed out again, not a second one that merely
        // looks alike.
        QCOMPARE(delegate.IconFor(u"D:\\OTHER\\b.txt", side).cacheKey(), txt.cacheKey());
        // A name without extension and a path ending in a backslash must still yield a picture.
        QVERIFY(!delegate.IconFor(u"C:\\NOEXT", side).isNull());
        QVERIFY(!delegate.IconFor(u"C:\\DIR\\", side).isNull());
    }
};

QTEST_MAIN(ResultLineDelegateTest)
#include "result_line_delegate_test.moc"
