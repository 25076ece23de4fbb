// Fonts: the program's faces on this host, the font record and QFont in both directions, the
// outline character box, and the bitmap font table.
#include "gui/bitmap_fonts.h"
#include "gui/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

using namespace qob;

// Lets a FontAttrs travel through QVariant, which the test data columns and QFETCH need. The macro
// has to stand outside every namespace and before the first use of the type.
Q_DECLARE_METATYPE(qob::FontAttrs)

namespace {

// Builds the record that OutlineAttrsFromFont must give back. The whole record is compared, so a
// field not set here has to keep its default on the way back too.
FontAttrs Outline(const char* face, int extent, int width, std::uint16_t selection = 0) {
    FontAttrs a;
    a.RecordLength = kFontAttrsSize;
    a.Selection = selection;
    a.FaceName = face;
    a.CodePage = 850;
    a.MaxBaselineExt = extent;
    a.AveCharWidth = width;
    a.FontUse = kFontUseOutline | kFontUseTransformable;
    return a;
}

} // namespace

// The tests run against the fonts of the host, so they mostly compare properties and resolved
// families instead of fixed family names. The bitmap table test brings its own catalog for the
// cases a host may not offer.
class FontsTest : public QObject {
    Q_OBJECT
private slots:
    void programFacesHaveHostFamiliesOfTheirStyle() {
        const QFont courier = FontFromNameSize("10.Courier");
        QVERIFY(QFontInfo(courier).fixedPitch());
        QCOMPARE(courier.pointSize(), 10);
        QVERIFY(QFontInfo(FontFromNameSize("8.System Monospaced")).fixedPitch());
        QVERIFY(!QFontInfo(FontFromNameSize("10.Helv")).fixedPitch());
        QVERIFY(!QFontInfo(FontFromNameSize("10.Tms Rmn")).fixedPitch());
        QVERIFY(HostFamily("Tms Rmn") != HostFamily("Helv"));
        // With neither size nor face before and after the dot, the application's own font is the
        // answer.
        QCOMPARE(FontFromNameSize(".").family(), QApplication::font().family());
    }

    // A font's record gives the font back, and that font the same record.
    void metricsRecordRoundTrip_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("list font") << FontFromNameSize("10.System Monospaced");
        QTest::newRow("courier 12") << FontFromNameSize("12.Courier");
        QFont bold = FontFromNameSize("8.Helv");
        bold.setBold(true);
        QTest::newRow("bold helv 8") << bold;
        QFont italic = FontFromNameSize("14.Tms Rmn");
        italic.setItalic(true);
        italic.setUnderline(true);
        QTest::newRow("italic underlined times 14") << italic;
        QTest::newRow("proportional 24") << FontFromNameSize("24.System Proportional");
    }
    // Goes from font to record to font to record. The single checks show which field is off, and
    // the last comparison of whole records catches the rest.
    void metricsRecordRoundTrip() {
        QFETCH(QFont, font);
        const FontAttrs attrs = AttrsFromFont(font);
        QCOMPARE(attrs.RecordLength, std::uint16_t(56));
        QCOMPARE(attrs.CodePage, std::uint16_t(850));
        QCOMPARE(attrs.FontUse, std::uint16_t(0));
        // The record holds the family the host really uses, which can differ from the one the font
        // asked for. Comparing with font.family() could therefore fail on a correct record.
        QCOMPARE(QString::fromStdString(attrs.FaceName), QFontInfo(font).family());
        // The extent is the line height in pixels, not the point size, so the way back has to find
        // a size whose height fits.
        QCOMPARE(attrs.MaxBaselineExt, QFontMetrics(font).height());
        QCOMPARE(attrs.AveCharWidth, QFontMetrics(font).averageCharWidth());
        QCOMPARE(bool(attrs.Selection & kFontSelBold), font.bold());
        QCOMPARE(bool(attrs.Selection & kFontSelItalic), font.italic());

        const QFont back = FontFromAttrs(attrs);
        QCOMPARE(QFontInfo(back).family(), QFontInfo(font).family());
        QCOMPARE(back.bold(), font.bold());
        QCOMPARE(back.italic(), font.italic());
        QCOMPARE(back.underline(), font.underline());
        QCOMPARE(AttrsFromFont(back), attrs);
    }

    void outlineRecordRoundTrip_data() {
        QTest::addColumn<FontAttrs>("attrs");
        // Extent and width are equal in every row because the box is worked out again from a
        // single font size, which gives a square at equal horizontal and vertical resolution.
        QTest::newRow("serif 18") << Outline("DejaVu Serif", 18, 18);
        QTest::newRow("bold mono 13") << Outline("DejaVu Sans Mono", 13, 13, kFontSelBold);
        QTest::newRow("struck sans 40")
            << Outline("DejaVu Sans", 40, 40, kFontSelStrikeout | kFontSelItalic);
    }
    void outlineRecordRoundTrip() {
        QFETCH(FontAttrs, attrs);
        const QFont font = FontFromAttrs(attrs);
        // In an outline record the extent is the pixel size itself, unlike the line height in the
        // records of the test above.
        QCOMPARE(font.pixelSize(), attrs.MaxBaselineExt);
        QCOMPARE(font.family(), QString::fromStdString(attrs.FaceName));
        QCOMPARE(OutlineAttrsFromFont(font, FixedPointSize(font)), attrs);
    }

    void recordsOfOtherHostsAndEmptyRecords() {
        // A record written where the program's own faces exist finds their stand-ins.
        FontAttrs helv;
        helv.FaceName = "Helv";
        helv.MaxBaselineExt = 16;
        helv.AveCharWidth = 7;
        const QFont font = FontFromAttrs(helv);
        QCOMPARE(QFontInfo(font).family(), QFontInfo(QFont(HostFamily("Helv"))).family());
        // The height may stay below the recorded extent but not exceed it, so that text still fits
        // the line height the record was made for.
        QVERIFY(QFontMetrics(font).height() <= 16);
        // An extent smaller than any size still gives a font.
        helv.MaxBaselineExt = 1;
        QVERIFY(FontFromAttrs(helv).pixelSize() >= 1);
        // No face: the system's fixed font.
        QVERIFY(QFontInfo(FontFromAttrs(FontAttrs{})).fixedPitch());
    }

    void outlineCharBox_data() {
        QTest::addColumn<int>("fxPoints");
        QTest::addColumn<double>("dpiX");
        QTest::addColumn<double>("dpiY");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("10 points") << (10 << 16) << 96.0 << 96.0 << 13 << 13;
        QTest::newRow("12 points") << (12 << 16) << 96.0 << 96.0 << 16 << 16;
        // 10 points at 120 dpi are 10 * 120 / 72 = 16.67 pixels and give 16, so the fraction is
        // dropped, not rounded. The height uses its own resolution: 10 * 96 / 72 = 13.33 gives 13.
        QTest::newRow("wide pixels") << (10 << 16) << 120.0 << 96.0 << 16 << 13;
        // Sizes are 16.16 fixed point, so 17 << 15 is 17 halves, or 8.5 points. That makes 11.33
        // pixels, cut to 11.
        QTest::newRow("8.5 points") << (17 << 15) << 96.0 << 96.0 << 11 << 11;
        QTest::newRow("none") << 0 << 96.0 << 96.0 << 0 << 0;
    }
    void outlineCharBox() {
        QFETCH(int, fxPoints);
        QFETCH(double, dpiX);
        QFETCH(double, dpiY);
        QFETCH(int, width);
        QFETCH(int, height);
        // The inner parentheses keep the macro from splitting its arguments at the comma in the
        // braces.
        QCOMPARE(OutlineCharBox(fxPoints, dpiX, dpiY), (CharBox{width, height}));
    }

    void bitmapTableHoldsWhatTheHostHas() {
        FontCatalog catalog;
        // An empty family name means that the host lacks the face. Every other number gets an
        // invented name, so the result doesn't depend on installed fonts.
        catalog.family = [](int face) {
            return face == 3 ? QString() : QString("Face%1").arg(face);
        };
        // Courier has no 18 point font; Tms Rmn none at all.
        catalog.hasSize = [](const QString& family, int points) {
            return !(family == "Face1" && points == 18);
        };
        const BitmapFontTable table = BuildBitmapFontTable(catalog);
        // Match counts from 1, with six sizes to a face: 1 + 6 * face + size. Face 1 with size 3
        // is 10, face 2 with size 5 is 18. A missing font gives 0 but keeps its place, so the
        // numbers after it don't shift.
        QCOMPARE(table.Match(0, 0), 1);
        QCOMPARE(table.Match(1, 3), 1 + 6 + 3);
        QCOMPARE(table.Match(1, 4), 0);
        QCOMPARE(table.Match(2, 5), 1 + 12 + 5);
        QCOMPARE(table.Match(3, 0), 0);
        QFont font("unchanged");
        QCOMPARE(CreateBitmapFont(font, 1, 4, 0, table, catalog), kFontMissing);
        QCOMPARE(CreateBitmapFont(font, 3, 0, 0, table, catalog), kFontMissing);
        // Face 4 and, in the next line, size 6 lie beyond the table. The catalog would name and
        // accept both, so the refusal has to come from the range of the table.
        QCOMPARE(CreateBitmapFont(font, 4, 0, 0, table, catalog), kFontMissing);
        QCOMPARE(CreateBitmapFont(font, 0, 6, 0, table, catalog), kFontMissing);
        // Four failed calls have left the caller's font untouched.
        QCOMPARE(font.family(), QString("unchanged"));

        // On this host every face is there in every size.
        QCOMPARE(CreateBitmapFont(font, 1, 0, kFontSelBold), kFontExact);
        // The size argument is an index, not a point size: 0 stands for 8 points here and 5 for 24
        // below.
        QCOMPARE(font.pointSize(), 8);
        QVERIFY(font.bold() && QFontInfo(font).fixedPitch());
        QCOMPARE(CreateBitmapFont(font, 3, 5, 0), kFontExact);
        QCOMPARE(font.pointSize(), 24);
    }

    // The default is a plain metrics record, with no outline flag in FontUse, and its extent is
    // that of the 10 point monospaced face.
    void defaultListFontIsTheFixedFont() {
        const FontAttrs font = DefaultListFont();
        QVERIFY(font.HasFont());
        QCOMPARE(font.Type, std::uint16_t(0));
        QCOMPARE(font.FontUse, std::uint16_t(0));
        QVERIFY(QFontInfo(FontFromAttrs(font)).fixedPitch());
        QCOMPARE(font.MaxBaselineExt,
                 MeasureFont(FontFromNameSize("10.System Monospaced")).maxBaselineExt);
    }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
