// Real fonts for the program's font names (system/font_names.h), with the host's nearest family
// where the named one is missing, and for the stored font record (system/font_attrs.h).
#pragma once

#include "system/font_attrs.h"

#include <QFont>
#include <QString>

namespace qob {

// The font of a "points.face" text; the default font (of its size, when one is given) when the
// text names no face this host can stand in for.
QFont FontFromNameSize(const QString& nameSize);

// The stored font attribute record of a font and back: face name, the font's character height
// (maximum baseline extent) and average character width in pixels, code page 850.
FontAttrs AttrsFromFont(const QFont& font);
QFont FontFromAttrs(const FontAttrs& attrs);

// The result list's font when none is stored: the host's stand-in for "System Monospaced".
FontAttrs DefaultListFont();

} // namespace qob
