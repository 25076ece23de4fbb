// The program's fonts on this host: faces named as the program names them ("Helv", "Courier",
// "System Monospaced", "points.face" texts) stand for host families of the same style, and the
// 56-byte font attribute record converts to a QFont and back. Every window takes its fonts from
// here, so a stored record always gives the same font.
#pragma once

#include "system/font_attrs.h"

#include <QFont>
#include <QString>

#include <cstdint>

namespace qob {

// Selection flags of the font record.
inline constexpr std::uint16_t kFontSelItalic = 0x0001;
inline constexpr std::uint16_t kFontSelUnderscore = 0x0002;
inline constexpr std::uint16_t kFontSelOutline = 0x0008;
inline constexpr std::uint16_t kFontSelStrikeout = 0x0010;
inline constexpr std::uint16_t kFontSelBold = 0x0020;
// Font use flags: an outline record's extent and width are its character box.
inline constexpr std::uint16_t kFontUseNoMix = 0x0002;
inline constexpr std::uint16_t kFontUseOutline = 0x0004;
inline constexpr std::uint16_t kFontUseTransformable = 0x0008;

// The host family that stands in for a face: the face itself when the host has it, else the
// host's family of the face's style (a monospaced, Helvetica-like, Times-like or plain sans
// family); a face the program does not know resolves as the host resolves it.
QString HostFamily(const QString& face);

// The font of a "points.face" text; the default font (of its size, when one is given) when the
// text names no face.
QFont FontFromNameSize(const QString& nameSize);

// The font record of a font as its metrics describe it (type and use 0): face name, maximum
// baseline extent and average character width in pixels, code page 850, selection flags.
FontAttrs AttrsFromFont(const QFont& font);
// The font record of an outline font at a point size (16.16 fixed point): its character box on
// the screen for that size, font use outline and transformable.
FontAttrs OutlineAttrsFromFont(const QFont& font, std::int32_t fxPointSize);
// The font of a record: an outline record's character box height is the font's pixel size; any
// other record gets the largest size whose extent fits its maximum baseline extent (and whose
// average width is the record's, where sizes share an extent). A record without a face name
// gives the system's fixed font.
QFont FontFromAttrs(const FontAttrs& attrs);

// The point size of a font in 16.16 fixed point (from its pixel size on the screen when it was
// given in pixels).
std::int32_t FixedPointSize(const QFont& font);

// An outline font's character box for the screen: the 16.16 point size divided by 72 and
// multiplied by the horizontal and vertical resolution (dots per inch), fractions dropped.
struct CharBox {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const CharBox&) const = default;
};
CharBox OutlineCharBox(std::int32_t fxPointSize, double dpiX, double dpiY);
CharBox OutlineCharBox(std::int32_t fxPointSize); // at the primary screen's resolution

// Average character width, maximum baseline extent and maximum descender of a font, in pixels:
// the measures the dialog units are made of.
struct FontMeasures {
    int aveCharWidth = 0;
    int maxBaselineExt = 0;
    int maxDescender = 0;
};
FontMeasures MeasureFont(const QFont& font);

// The result list's font when none is stored: the host's stand-in for "System Monospaced".
FontAttrs DefaultListFont();

} // namespace qob
