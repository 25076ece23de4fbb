// Start-up: single copy per user, the main frame at its saved place, the message loop; then the
// teardown in order.
#include "shell/ui/program_start.h"

#include "gui/beep.h"
#include "gui/dialog_units.h"
#include "gui/main_thread_call.h"
#include "gui/qt_message_service.h"
#include "platform/drive_table.h"
#include "platform/instance_lock.h"
#include "shell/startup.h"
#include "shell/ui/main_frame.h"

#include <QApplication>

namespace qob {
namespace {

std::string PresentDrives() {
    std::string letters;
    std::uint32_t map = platform::LogicalDriveMap();
    for (int i = 0; i < 26; ++i)
        if (map & (1u << i)) letters.push_back(static_cast<char>('A' + i));
    return letters;
}

// The frame's first place: 380 x 230 dialog units, placed by the system.
MainFrame::Position DefaultPosition() {
    DialogUnits units = MeasureDefaultDialogUnits();
    return {0, 0, 380 * units.charWidth / 4, 230 * units.charHeight / 8};
}

}  // namespace

bool ClaimSingleCopy(platform::InstanceLock& lock) {
    if (lock.TryAcquire() != platform::ERROR_DUPLICATE_NAME) return true;
    MessageBox box;
    box.text = std::string(kAlreadyRunning);
    box.caption = std::string(kClassName);
    box.icon = MessageIcon::Information;
    ShowMessageBox(box, nullptr);
    return false;
}

int RunProgram(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("QOB");
    InstallBeep();
    OpenMainThreadCalls();
    platform::InstanceLock lock;
    if (!ClaimSingleCopy(lock)) return 0;

    MainWindowEngine engine;
    ResultList results(engine.run.Stops, WindowMessages());
    engine.results = &results;
    engine.presentDrives = PresentDrives;
    {
        MainFrame frame(engine);
        MainFrame::Position pos = DefaultPosition();
        frame.resize(pos.cx, pos.cy);
        frame.show();
        frame.activateWindow();
        app.exec();
        // Calls of workers still waiting for this thread are released before the windows go.
        CloseMainThreadCalls();
    }
    lock.Release();
    return 0;
}

}  // namespace qob
