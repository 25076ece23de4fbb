// Named fonts and their stand-ins.
#include "gui/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace qob {
namespace {

// Families that stand in for the program's faces, in order of preference.
QStringList StandIns(const QString& face) {
    const QString f = face.toLower();
    if (f == "courier" || f == "system monospaced" || f == "system vio")
        return {face, "Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono"};
    if (f == "helv" || f == "helvetica") return {face, "Helvetica", "Liberation Sans", "DejaVu Sans"};
    if (f == "tms rmn" || f == "times new roman") return {face, "Times New Roman", "Liberation Serif", "DejaVu Serif"};
    if (f == "system proportional") return {face, "DejaVu Sans", "Liberation Sans"};
    return {face};
}

bool Monospaced(const QString& face) {
    const QString f = face.toLower();
    return f == "courier" || f == "system monospaced" || f == "system vio";
}

}  // namespace

QFont FontFromNameSize(const QString& nameSize) {
    const qsizetype dot = nameSize.indexOf('.');
    bool ok = false;
    const int points = dot > 0 ? nameSize.left(dot).toInt(&ok) : 0;
    const QString face = dot >= 0 ? nameSize.mid(dot + 1) : nameSize;
    QFont font = Monospaced(face) ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    const QStringList families = QFontDatabase::families();
    for (const QString& name : StandIns(face)) {
        if (families.contains(name, Qt::CaseInsensitive)) {
            font = QFont(name);
            break;
        }
    }
    if (ok && points > 0) font.setPointSize(points);
    return font;
}

}  // namespace qob
