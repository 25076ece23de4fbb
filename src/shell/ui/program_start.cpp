// Start-up: the profile, single copy per user, the client data records, the main frame at its
// saved place, the message loop; then the teardown in order.
#include "shell/ui/program_start.h"

#include "command/ui/batch_maker_commands.h"
#include "command/ui/batch_maker_dialog.h"
#include "command/ui/clipboard_commands.h"
#include "command/ui/line_action_commands.h"
#include "command/ui/session_commands.h"
#include "command/ui/window_launchers.h"
#include "gui/beep.h"
#include "gui/bubble_help.h"
#include "gui/dialog_units.h"
#include "gui/main_thread_call.h"
#include "gui/program_dialog.h"
#include "gui/qt_message_service.h"
#include "gui/qt_window_services.h"
#include "gui/window_helpers.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/file.h"
#include "platform/instance_lock.h"
#include "platform/scoped_seam.h"
#include "search/ui/criteria_commands.h"
#include "shell/client_data.h"
#include "shell/profile_process.h"
#include "shell/settings_readers.h"
#include "shell/settings_search_fields.h"
#include "shell/startup.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/window_search.h"
#include "system/config_sys.h"
#include "system/system_services.h"
#include "tools/ui/container_commands.h"
#include "tools/ui/dir_tool_commands.h"
#include "tools/ui/folder_commands.h"
#include "tools/ui/found_tools_commands.h"
#include "tools/ui/memory_dialog.h"
#include "tools/ui/print_commands.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

#ifndef QOB_HELP_FROM_PROGRAM
#define QOB_HELP_FROM_PROGRAM "../share/qob" // the installed layout, from the program's directory
#endif

namespace qob {
namespace {

std::string PresentDrives() {
    std::string letters;
    std::uint32_t map = platform::LogicalDriveMap();
    for (int i = 0; i < 26; ++i)
        if (map & (1u << i)) letters.push_back(static_cast<char>('A' + i));
    return letters;
}

int ScreenHeight() {
    QScreen* screen = QApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// The stored place in pixels (lower left corner), or 380 x 230 dialog units when none is stored.
MainFrame::Position SavedPosition(const Settings& settings) {
    DialogUnits units = MeasureDefaultDialogUnits();
    WindowRect r = ReadWindowPosition(settings, units.charWidth, units.charHeight);
    return {r.x, r.y, r.cx, r.cy};
}

void WirePersistence(MainWindowEngine& engine) {
    engine.restoreSearchFields = [](MainWindowEngine& e, int32_t& icons, int32_t& folder) {
        RestoreSearchFields(ProgramSettings(), e.inputs, e.text.Slots[0], e.pathHistory, icons,
                            folder);
    };
    engine.saveSearchFields = [](MainWindowEngine& e, int32_t icons, int32_t folder) {
        SaveSearchFields(ProgramSettings(), e.inputs, e.text.Slots[0], e.pathHistory, icons, folder,
                         WindowMessages());
    };
    engine.saveWindowPos = [](int x, int y, int cx, int cy) {
        WindowPos pos;
        pos.X = x;
        pos.Y = y;
        pos.Cx = cx;
        pos.Cy = cy;
        ProgramSettings().WriteWindowPos(pos);
    };
    engine.configSettingNames = [] {
        std::string config = LocateConfigSys(WindowMessages());
        return ReadConfig(config, false, WindowMessages()).value_or(std::vector<std::string>{});
    };
    engine.releaseRecords = [] { ReleaseAllRecords(); };
    engine.readListFont = [] { return ProgramSettings().QueryListboxFont(); };
    engine.writeListFont = [](const FontAttrs& font) { ProgramSettings().WriteListboxFont(font); };
    engine.locateHelp = [] {
        // Beside the program first, then where the installed program keeps it, then the help
        // search order.
        QString programDir = QCoreApplication::applicationDirPath();
        for (QString candidate :
             {programDir + "/QOB.HLP", programDir + "/" QOB_HELP_FROM_PROGRAM "/QOB.HLP"})
            if (QFile::exists(candidate)) return candidate.toLocal8Bit().toStdString();
        std::string dos = LocateHelpFile("QOB.HLP");
        if (dos.empty()) return std::string();
        return platform::DosToHostPath(dos).value_or(std::string());
    };
    engine.reboot = [] { Reboot(WindowMessages()); };
}

} // namespace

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
    // Before any other thread: the room for the files a content search opens ahead.
    platform::KeptFile::Prepare();
    ProfileOpenResult opened = OpenProgramProfile();
    QApplication app(argc, argv);
    QApplication::setApplicationName("QOB");
    InstallBeep();
    OpenMainThreadCalls();
    SetWindowServices(&WindowServicesOfWindows());
    platform::InstanceLock lock;
    if (!ClaimSingleCopy(lock)) return 0;
    ReportProfileOpening(WindowMessages(), opened);

    // The shared mutexes exist before the main window.
    SharedSearchMutexes();
    SpoolCountMutex();
    CreateAllRecords(ProgramSettings());
    {
        MainWindowEngine engine(AcquireClientData());
        ResultList results(engine.run.Stops, WindowMessages());
        engine.results = &results;
        engine.presentDrives = PresentDrives;
        WirePersistence(engine);

        MainFrame::Position pos = SavedPosition(ProgramSettings());
        SetSavedMainPlace(
            [pos] { return QRect(pos.x, ScreenHeight() - pos.y - pos.cy, pos.cx, pos.cy); });

        engine.windows = &WindowServicesOfWindows();
        WindowSearch search(engine);
        MainFrame* frame = &search.Frame();
        ClientWindow* client = search.Client();
        WindowFolder& folder = search.Folder();
        ProgramDialog::SetHelpHandler([client](int panel) { client->ShowHelpPanel(panel); });
        // The features register their commands, notifications and dialogs here, each from its
        // own file: RegisterXxxCommands(engine.commands, *client, ...).
        CriteriaCommandServices criteria(ProgramSettings());
        criteria.switchBubbleHelp = [client, records = engine.records](bool on) {
            if (on)
                StartBubbleHelp(client);
            else
                StopBubbleHelp(client);
            // An open command file maker shows its bubbles or not at once.
            if (void* maker = records->batchMakerSettings.dialogWindow)
                static_cast<BatchMakerDialog*>(maker)->SetBubbleHelp(on);
        };
        RegisterCriteriaCommands(engine.commands, *client, std::move(criteria));
        RegisterClipboardCommands(engine.commands, *client);
        // Every program start of the window goes through these launchers; they outlive the
        // frame (reset below), which holds the dialogs that use them.
        WindowLaunchers launchers(engine.records, client->Messages(), ProgramSettings(), client,
                                  ReadHostTerminal(ProgramProfile()));
        RegisterSessionCommands(engine.commands, *client, launchers);
        LineActionCommands* lineActions =
            RegisterLineActionCommands(engine.commands, *client, launchers);
        BatchMakerDialogServices batchServices = ProgramBatchMakerServices();
        UseBatchLaunchers(batchServices, [&launchers] { return &launchers.Context(); });
        RegisterBatchMakerCommands(engine.commands, client, engine, std::move(batchServices));
        RegisterFolderCommands(engine.commands, *client, folder);
        RegisterContainerCommands(engine.commands, *client, search.Container(), lineActions);
        // The memory overview finds the swap file through the path kept in the profile.
        const ScopeExit swapperStore =
            InstallSeam(SetSwapperPathStore,
                        SwapperPathStore{[] { return ProgramSettings().QuerySwapperDatDir(); },
                                         [](const std::string& path) {
                                             ProgramSettings().WriteSwapperDatDir(path);
                                         }});
        RegisterMemoryCommands(engine.commands, *client);
        RegisterPrintCommands(engine.commands, *client);
        RegisterFoundToolsDialogs(engine.commands, *client, {[&launchers](const std::string& file) {
                                      EditBatchFile(file, launchers.Context());
                                  }});
        // The directory report fills the window's results folder while "WPS Folder" is ticked.
        std::shared_ptr<DirTools> dirTools =
            RegisterDirToolCommands(engine.commands, *client, {{}, &folder.ForTools()});

        frame->resize(pos.cx, pos.cy);
        frame->show();
        frame->ApplyPosition(pos);
        frame->activateWindow();
        app.exec();
        // Calls of workers still waiting for this thread are released before the windows go.
        CloseMainThreadCalls();
        search.EndThreads(); // stops and joins a search still ending
        dirTools.reset();    // and a directory tool
        SetWindowServices(nullptr);
        ProgramDialog::SetHelpHandler({});
        search.EndWindows();
    }
    lock.Release();
    return 0;
}

} // namespace qob
