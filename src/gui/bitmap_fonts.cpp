// The bitmap font table over the host's font database.
#include "gui/bitmap_fonts.h"

#include "gui/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QList>

namespace qob {

// Finds out which pairs of face and size the host can draw and makes fonts for them. The catalog
// answers for the host, the builder asks it about the pairs and numbers those it has, and font
// creation refuses a pair numbered 0 before it asks the catalog for the family again. The table
// and the catalog given to it should therefore belong together.
FontCatalog HostFontCatalog() {
    FontCatalog catalog;
    catalog.family = [](int face) { return HostFamily(QString::fromLatin1(kBitmapFaces[face])); };
    catalog.hasSize = [](const QString& family, int points) {
        if (QFontDatabase::isScalable(family)) return true;
        return QFontDatabase::pointSizes(family).contains(points);
    };
    return catalog;
}

BitmapFontTable BuildBitmapFontTable(const FontCatalog& catalog) {
    BitmapFontTable table;
    for (int face = 0; face < kBitmapFaceCount; ++face) {
        const QString family = catalog.family(face);
        // The row stays at 0, so the face counts as missing at each size.
        if (family.isEmpty()) continue;
        // The added 1 keeps 0 free for "missing": Helv (face 2) at 10 points (size 1) gets 1 + 2 *
        // 6 + 1 = 14, and the last pair gets 24.
        for (int size = 0; size < kBitmapSizeCount; ++size)
            if (catalog.hasSize(family, kBitmapPointSizes[size]))
                table.match[face][size] = 1 + face * kBitmapSizeCount + size;
    }
    return table;
}

const BitmapFontTable& HostBitmapFontTable() {
    static const BitmapFontTable table = BuildBitmapFontTable();
    return table;
}

int CreateBitmapFont(QFont& font, int face, int size, std::uint16_t selection,
                     const BitmapFontTable& table, const FontCatalog& catalog) {
    // The range tests must come first, since Match indexes without checking. On this return font
    // is left untouched.
    if (face < 0 || face >= kBitmapFaceCount || size < 0 || size >= kBitmapSizeCount ||
        table.Match(face, size) == 0)
        return kFontMissing;
    const QString family = catalog.family(face);
    QFont made(family);
    made.setPointSize(kBitmapPointSizes[size]);
    made.setBold((selection & kFontSelBold) != 0);
    made.setItalic((selection & kFontSelItalic) != 0);
    made.setUnderline((selection & kFontSelUnderscore) != 0);
    made.setStrikeOut((selection & kFontSelStrikeout) != 0);
    font = made;
    // QFontInfo tells the family really used; a substituted font has been stored in font all the
    // same.
    return QFontInfo(made).family().compare(family, Qt::CaseInsensitive) == 0 ? kFontExact
                                                                              : kFontSubstituted;
}

} // namespace qob
