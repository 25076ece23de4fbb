// The engine's window services over the window helpers.
#include "gui/qt_window_services.h"

#include "gui/window_helpers.h"

#include <QString>

namespace qob {
namespace {

// Passes the engine's pointer and dialog requests on to the helpers, turning titles from the local
// 8-bit encoding into QString first.
QString Text(std::string_view s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

void QtWindowServices::SetWaitPointer() {
    // The qualifier is needed: a plain SetWaitPointer() would find this member and call itself
    // without end.
    qob::SetWaitPointer();
}

void QtWindowServices::RestorePointer() {
    qob::RestorePointer();
}

bool QtWindowServices::EnableByTitle(std::string_view dialogTitle, std::string_view controlText,
                                     bool on) {
    return qob::EnableByTitle(Text(dialogTitle), Text(controlText), on);
}

QtWindowServices& WindowServicesOfWindows() {
    static QtWindowServices services;
    return services;
}

} // namespace qob
