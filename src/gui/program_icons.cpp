// Icons from the program's resources.
#include "gui/program_icons.h"

#include <QFile>

// Loads the compiled-in icons once, on first use, and finds them by number; Q_INIT_RESOURCE must
// stay outside any namespace.
static void InitProgramResources() {
    Q_INIT_RESOURCE(qob);
}

namespace qob {

QIcon ProgramIcon(int number) {
    static bool loaded = (InitProgramResources(), true);
    (void)loaded;
    QString path = QStringLiteral(":/icons/icon_%1.svg").arg(number);
    if (!QFile::exists(path)) return QIcon();
    return QIcon(path);
}

} // namespace qob
