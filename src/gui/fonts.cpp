// Named fonts and their stand-ins.
#include "gui/fonts.h"

#include "system/font_names.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace qob {

QFont FontFromNameSize(const QString& nameSize) {
    const FontNameSize named = ParseFontNameSize(nameSize.toLocal8Bit().toStdString());
    QFont font = IsMonospacedFace(named.face) ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                              : QApplication::font();
    const QStringList families = QFontDatabase::families();
    for (const std::string& family : StandInFamilies(named.face)) {
        const QString name = QString::fromLocal8Bit(family.c_str());
        if (families.contains(name, Qt::CaseInsensitive)) {
            font = QFont(name);
            break;
        }
    }
    if (named.points > 0) font.setPointSize(named.points);
    return font;
}

FontAttrs AttrsFromFont(const QFont& font) {
    QFontMetrics metrics(font);
    FontAttrs attrs;
    attrs.RecordLength = kFontAttrsSize;
    attrs.Selection = font.bold() ? kFontSelectionBold : 0;
    attrs.FaceName = font.family().toLocal8Bit().left(kFaceNameSize - 1).toStdString();
    attrs.CodePage = kFontCodePage850;
    attrs.MaxBaselineExt = metrics.height();
    attrs.AveCharWidth = metrics.averageCharWidth();
    return attrs;
}

QFont FontFromAttrs(const FontAttrs& attrs) {
    if (!attrs.HasFont()) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(QString::fromLocal8Bit(attrs.FaceName.c_str()));
    if (attrs.MaxBaselineExt > 0) font.setPixelSize(std::max(1, attrs.MaxBaselineExt * 4 / 5));
    font.setBold((attrs.Selection & kFontSelectionBold) != 0);
    return font;
}

FontAttrs DefaultListFont() {
    return AttrsFromFont(FontFromNameSize("10.System Monospaced"));
}

} // namespace qob
