// Named fonts and their stand-ins.
#include "gui/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace qob {
namespace {

// Families that stand in for the program's faces, in order of preference.
QStringList StandIns(const QString& face) {
    const QString f = face.toLower();
    if (f == "courier" || f == "system monospaced" || f == "system vio")
        return {face, "Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono"};
    if (f == "helv" || f == "helvetica")
        return {face, "Helvetica", "Liberation Sans", "DejaVu Sans"};
    if (f == "tms rmn" || f == "times new roman")
        return {face, "Times New Roman", "Liberation Serif", "DejaVu Serif"};
    if (f == "system proportional") return {face, "DejaVu Sans", "Liberation Sans"};
    return {face};
}

bool Monospaced(const QString& face) {
    const QString f = face.toLower();
    return f == "courier" || f == "system monospaced" || f == "system vio";
}

} // namespace

QFont FontFromNameSize(const QString& nameSize) {
    const qsizetype dot = nameSize.indexOf('.');
    bool ok = false;
    const int points = dot > 0 ? nameSize.left(dot).toInt(&ok) : 0;
    const QString face = dot >= 0 ? nameSize.mid(dot + 1) : nameSize;
    QFont font = Monospaced(face) ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                  : QApplication::font();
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

FontAttrs AttrsFromFont(const QFont& font) {
    QFontMetrics metrics(font);
    FontAttrs attrs;
    attrs.RecordLength = kFontAttrsSize;
    attrs.Selection = font.bold() ? 32 : 0;
    attrs.FaceName = font.family().toLocal8Bit().left(kFaceNameSize - 1).toStdString();
    attrs.CodePage = 850;
    attrs.MaxBaselineExt = metrics.height();
    attrs.AveCharWidth = metrics.averageCharWidth();
    return attrs;
}

QFont FontFromAttrs(const FontAttrs& attrs) {
    if (!attrs.HasFont()) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(QString::fromLocal8Bit(attrs.FaceName.c_str()));
    if (attrs.MaxBaselineExt > 0) font.setPixelSize(std::max(1, attrs.MaxBaselineExt * 4 / 5));
    font.setBold((attrs.Selection & 32) != 0);
    return font;
}

FontAttrs DefaultListFont() {
    return AttrsFromFont(FontFromNameSize("10.System Monospaced"));
}

} // namespace qob
