// Faces and their host families; the font record and QFont.
#include "gui/fonts.h"

#include "system/font_names.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qob {
namespace {

// The largest pixel size tried when a record's extent is matched.
constexpr int kLargestPixelSize = 512;

// How a face of the program is found on the host: by names the host's font matching knows for
// that style, then by the style alone.
struct FaceStyle {
    // Compared with a name already in lower case, so an entry holding a capital letter would never
    // match.
    QStringList faces; // lower case
    QStringList aliases;
    QFont::StyleHint hint;
};

const QList<FaceStyle>& FaceStyles() {
    static const QList<FaceStyle> styles = {
        {{"courier", "courier new"}, {"Courier", "monospace"}, QFont::TypeWriter},
        {{"helv", "helvetica", "arial"}, {"Helvetica", "sans-serif"}, QFont::Helvetica},
        {{"tms rmn", "times new roman", "times"}, {"Times", "serif"}, QFont::Times},
        {{"system proportional"}, {"sans-serif"}, QFont::SansSerif},
    };
    return styles;
}

bool IsSystemMonospaced(const QString& lowerFace) {
    return lowerFace == "system monospaced" || lowerFace == "system vio";
}

// Tries in order the system's fixed font for the two monospaced names, the face itself when the
// host has it, the style table, and last the name unchanged, which leaves the matching to Qt.
// "Helv" on a host without that family reaches the second table entry and gives whatever installed
// family Qt picks for Helvetica or sans-serif.
QString ResolveFamily(const QString& face) {
    const QString lower = face.toLower();
    if (IsSystemMonospaced(lower))
        return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    if (QFontDatabase::hasFamily(face)) return face;
    for (const FaceStyle& style : FaceStyles()) {
        if (!style.faces.contains(lower)) continue;
        QFont font;
        font.setFamilies(style.aliases);
        font.setStyleHint(style.hint);
        // QFontInfo names the family the host really chose; the QFont itself would only repeat the
        // alias asked for.
        return QFontInfo(font).family();
    }
    return face;
}

std::uint16_t SelectionOf(const QFont& font) {
    std::uint16_t selection = 0;
    if (font.italic()) selection |= kFontSelItalic;
    if (font.underline()) selection |= kFontSelUnderscore;
    if (font.strikeOut()) selection |= kFontSelStrikeout;
    if (font.bold()) selection |= kFontSelBold;
    return selection;
}

// Sets all four styles on or off, so a style the font already had is cleared when its bit is
// missing. Other bits of the record are ignored.
void ApplySelection(QFont& font, std::uint16_t selection) {
    font.setItalic((selection & kFontSelItalic) != 0);
    font.setUnderline((selection & kFontSelUnderscore) != 0);
    font.setStrikeOut((selection & kFontSelStrikeout) != 0);
    font.setBold((selection & kFontSelBold) != 0);
}

// The face name as the record holds it: at most 31 bytes, not cut inside a character.
std::string RecordFaceName(const QString& family) {
    QByteArray bytes = family.toLocal8Bit();
    qsizetype length = std::min<qsizetype>(bytes.size(), kFaceNameSize - 1);
    // bytes[length] is the first byte dropped. While it is a UTF-8 continuation byte the cut lies
    // inside a character and moves back to that character's lead byte. With a two-byte character
    // at offsets 30 and 31, length goes from 31 to 30 and the whole character is left out.
    if (length < bytes.size())
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
            --length;
    return std::string(bytes.constData(), static_cast<size_t>(length));
}

int ExtentAt(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return QFontMetrics(font).height();
}

// The pixel size for a maximum baseline extent (and average width, where several sizes have
// that extent).
int PixelSizeForExtent(const QFont& font, int extent, int aveWidth) {
    int low = 1, high = kLargestPixelSize;
    // The search below relies on low always fitting, so an extent smaller than that of size 1 is
    // answered here.
    if (ExtentAt(font, low) > extent) return low;
    // The largest size whose extent still fits: extents grow with the size.
    while (low < high) {
        // Rounded up so that the range always shrinks: with low 4 and high 5, rounding down would
        // give 4 again, and a fitting size 4 would loop forever.
        const int mid = (low + high + 1) / 2;
        if (ExtentAt(font, mid) <= extent)
            low = mid;
        else
            high = mid - 1;
    }
    if (aveWidth <= 0) return low;
    const int found = ExtentAt(font, low);
    // Rounding can give neighbouring sizes the same height, so these are walked downwards until
    // one has the recorded width. If none has it, the largest size stands.
    for (int size = low; size >= 1 && ExtentAt(font, size) == found; --size) {
        QFont sized = font;
        sized.setPixelSize(size);
        if (QFontMetrics(sized).averageCharWidth() == aveWidth) return size;
    }
    return low;
}

double ScreenDpiX() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double ScreenDpiY() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

// Remembers each answer for the life of the process, keyed by the exact spelling, so a face keeps
// its family even if fonts are installed later. The lock is held while resolving and while the
// result is copied out.
QString HostFamily(const QString& face) {
    static std::mutex mutex;
    static QHash<QString, QString> resolved;
    std::lock_guard lock(mutex);
    auto it = resolved.constFind(face);
    if (it != resolved.constEnd()) return *it;
    return *resolved.insert(face, ResolveFamily(face));
}

QFont FontFromNameSize(const QString& nameSize) {
    const FontNameSize named = ParseFontNameSize(nameSize.toLocal8Bit().toStdString());
    const QString face = QString::fromLocal8Bit(named.face.c_str());
    QFont font = face.isEmpty() ? QApplication::font() : QFont(HostFamily(face));
    // Without a positive size the font keeps the one it was constructed with.
    if (named.points > 0) font.setPointSize(named.points);
    return font;
}

FontAttrs AttrsFromFont(const QFont& font) {
    const FontMeasures measures = MeasureFont(font);
    FontAttrs attrs;
    attrs.RecordLength = kFontAttrsSize;
    attrs.Selection = SelectionOf(font);
    // Stores the family actually in use, not the one requested, so that the name belongs to the
    // metrics recorded beside it.
    attrs.FaceName = RecordFaceName(QFontInfo(font).family());
    attrs.CodePage = 850;
    attrs.MaxBaselineExt = measures.maxBaselineExt;
    attrs.AveCharWidth = measures.aveCharWidth;
    return attrs;
}

FontAttrs OutlineAttrsFromFont(const QFont& font, std::int32_t fxPointSize) {
    // The box comes from the point size passed in; the font supplies only the family and the
    // styles, and its own size plays no part.
    const CharBox box = OutlineCharBox(fxPointSize);
    FontAttrs attrs;
    attrs.RecordLength = kFontAttrsSize;
    attrs.Selection = SelectionOf(font);
    attrs.FaceName = RecordFaceName(QFontInfo(font).family());
    attrs.CodePage = 850;
    attrs.MaxBaselineExt = box.height;
    attrs.AveCharWidth = box.width;
    attrs.FontUse = kFontUseOutline | kFontUseTransformable;
    return attrs;
}

QFont FontFromAttrs(const FontAttrs& attrs) {
    if (!attrs.HasFont()) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(HostFamily(QString::fromLocal8Bit(attrs.FaceName.c_str())));
    // Must come before the size search, which measures this font: bold or italic can change its
    // height and average width.
    ApplySelection(font, attrs.Selection);
    if (attrs.MaxBaselineExt > 0) {
        if (attrs.FontUse & kFontUseOutline)
            font.setPixelSize(std::min(attrs.MaxBaselineExt, kLargestPixelSize));
        else
            font.setPixelSize(PixelSizeForExtent(font, attrs.MaxBaselineExt, attrs.AveCharWidth));
    }
    return font;
}

// A QFont holds either a point size or a pixel size and reports -1 for the other, hence the two
// branches. The pixel branch rounds up so that OutlineCharBox, which rounds down, returns the same
// pixel count. At 110 dpi, 16 pixels make 686340.65, stored as 686341, which gives 16 again;
// 686340 would give 15.
std::int32_t FixedPointSize(const QFont& font) {
    if (font.pointSizeF() > 0)
        return static_cast<std::int32_t>(std::lround(font.pointSizeF() * 65536));
    if (font.pixelSize() > 0)
        return static_cast<std::int32_t>(
            std::ceil(font.pixelSize() * 72.0 * 65536.0 / ScreenDpiY()));
    return 0;
}

CharBox OutlineCharBox(std::int32_t fxPointSize, double dpiX, double dpiY) {
    // 65536 units make a point and 72 points an inch: 12 points are 786432, a sixth of an inch, or
    // 16 pixels at 96 dpi.
    const double inches = fxPointSize / 65536.0 / 72.0;
    // A hair of slack so that a size made from a whole pixel count gives that count back.
    return {static_cast<std::int32_t>(std::floor(inches * dpiX + 1e-9)),
            static_cast<std::int32_t>(std::floor(inches * dpiY + 1e-9))};
}

CharBox OutlineCharBox(std::int32_t fxPointSize) {
    return OutlineCharBox(fxPointSize, ScreenDpiX(), ScreenDpiY());
}

FontMeasures MeasureFont(const QFont& font) {
    QFontMetrics metrics(font);
    return {metrics.averageCharWidth(), metrics.height(), metrics.descent()};
}

FontAttrs DefaultListFont() {
    return AttrsFromFont(FontFromNameSize("10.System Monospaced"));
}

} // namespace qob
