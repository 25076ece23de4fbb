// The bitmap font table: for four faces by six sizes the number of the host font that draws that
// face at that size, or 0 when the host has none. Windows that draw in one of these faces and
// sizes (the text fields, the dialogs' fixed fonts) create their fonts from it.
#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace qob {

inline constexpr int kBitmapFaceCount = 4;
inline constexpr int kBitmapSizeCount = 6;
// In table order.
inline constexpr std::array<const char*, kBitmapFaceCount> kBitmapFaces = {
    "System Proportional", "Courier", "Helv", "Tms Rmn"};
inline constexpr std::array<int, kBitmapSizeCount> kBitmapPointSizes = {8, 10, 12, 14, 18, 24};

struct BitmapFontTable {
    std::array<std::array<std::int32_t, kBitmapSizeCount>, kBitmapFaceCount> match{};
    std::int32_t Match(int face, int size) const { return match[face][size]; }
};

// What the table is built from: the host family of each face and whether that family can be
// drawn at a point size. The host's catalog asks the font database.
struct FontCatalog {
    std::function<QString(int face)> family;
    std::function<bool(const QString& family, int points)> hasSize;
};
FontCatalog HostFontCatalog();

// Each face's family, and for every size it has, the number 1 + face * 6 + size.
BitmapFontTable BuildBitmapFontTable(const FontCatalog& catalog = HostFontCatalog());
// The host's table, built once.
const BitmapFontTable& HostBitmapFontTable();

// Results of CreateBitmapFont.
inline constexpr int kFontExact = 0;
inline constexpr int kFontMissing = 1;     // no such face or size in the table
inline constexpr int kFontSubstituted = 2; // the host drew it with another family

// The font of face index 0 to 3 at size index 0 to 5 with the record's selection flags (bold,
// italic, ...) into font.
int CreateBitmapFont(QFont& font, int face, int size, std::uint16_t selection,
                     const BitmapFontTable& table = HostBitmapFontTable(),
                     const FontCatalog& catalog = HostFontCatalog());

} // namespace qob
