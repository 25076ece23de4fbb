// Fonts named as the program names them: "points.face" ("8.Courier", "10.System Monospaced"),
// with the host's nearest family where the named one is missing.
#pragma once

#include <QFont>
#include <QString>

namespace qob {

// The font of a "points.face" text; the default font (of its size, when one is given) when the
// text names no face this host can stand in for.
QFont FontFromNameSize(const QString& nameSize);

}  // namespace qob
