// Start-up: the profile, single copy per user, the client data records, the main frame at its
// saved place, the message loop; then the teardown in order.
#include "shell/ui/program_start.h"

#include "command/ui/batch_maker_commands.h"
#include "command/ui/session_commands.h"
#include "command/ui/window_launchers.h"
#include "gui/beep.h"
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
#include "search/content_search_sinks.h"
#include "search/search_services.h"
#include "search/search_threads.h"
#include "shell/client_data.h"
#include "shell/profile_process.h"
#include "shell/settings_readers.h"
#include "shell/settings_search_fields.h"
#include "shell/startup.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_search_window.h"
#include "system/config_sys.h"
#include "system/system_services.h"
#include "tools/ui/container_commands.h"
#include "tools/ui/folder_commands.h"
#include "tools/ui/memory_dialog.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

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
        // Beside the program first, then the help search order.
        QString beside = QCoreApplication::applicationDirPath() + "/QOB.HLP";
        if (QFile::exists(beside)) return beside.toLocal8Bit().toStdString();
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

        // The frame and the client are made before the search threads that talk to them.
        std::unique_ptr<MainFrame> frame;
        std::unique_ptr<MainSearchWindow> searchWindow;
        ContentSearchSinks content(&SharedSearchMutexes());
        // The results folder and the container view follow every search; both outlive the
        // search threads (and the folder's fill thread ends before the folder goes).
        WindowFolder folder;
        ContainerViewHost container;
        std::unique_ptr<SearchThreads> threads;
        engine.startSearch = [&](bool dirsOnly) { return threads->Start(dirsOnly); };
        engine.stopSearch = [&] { threads->RequestStop(); };
        engine.joinSearch = [&] { threads->Join(); };
        engine.windows = &WindowServicesOfWindows();
        frame = std::make_unique<MainFrame>(engine);
        searchWindow = std::make_unique<MainSearchWindow>(*frame->Client());
        threads = std::make_unique<SearchThreads>([&engine, &searchWindow, &content, &folder,
                                                   &container, &frame] {
            MainWindowEngine& e = engine;
            SearchServices s{
                e.inputs,  e.text,     e.extOptions, e.patterns, e.attributes,     e.meta,
                e.working, e.extremes, e.run,        *e.results, WindowMessages(), *searchWindow,
                {}};
            content.AttachTo(s.sinks);
            folder.AttachTo(s.sinks, *frame->Client());
            container.AttachTo(s.sinks);
            return s;
        });
        ClientWindow* client = frame->Client();
        threads->SetEndedCallback([client] { client->SearchThreadEnded(); });
        ProgramDialog::SetHelpHandler([client](int panel) { client->ShowHelpPanel(panel); });
        // The features register their commands, notifications and dialogs here, each from its
        // own file: RegisterXxxCommands(engine.commands, *client, ...).
        // Every program start of the window goes through these launchers; they outlive the
        // frame (reset below), which holds the dialogs that use them.
        WindowLaunchers launchers(engine.records, client->Messages(), ProgramSettings(), client,
                                  ReadHostTerminal(ProgramProfile()));
        RegisterSessionCommands(engine.commands, *client, launchers);
        BatchMakerDialogServices batchServices = ProgramBatchMakerServices();
        UseBatchLaunchers(batchServices, [&launchers] { return &launchers.Context(); });
        RegisterBatchMakerCommands(engine.commands, client, engine, std::move(batchServices));
        RegisterFolderCommands(engine.commands, *client, folder);
        RegisterContainerCommands(engine.commands, *client, container);
        // The memory overview finds the swap file through the path kept in the profile.
        const ScopeExit swapperStore =
            InstallSeam(SetSwapperPathStore,
                        SwapperPathStore{[] { return ProgramSettings().QuerySwapperDatDir(); },
                                         [](const std::string& path) {
                                             ProgramSettings().WriteSwapperDatDir(path);
                                         }});
        RegisterMemoryCommands(engine.commands, *client);

        frame->resize(pos.cx, pos.cy);
        frame->show();
        frame->ApplyPosition(pos);
        frame->activateWindow();
        app.exec();
        // Calls of workers still waiting for this thread are released before the windows go.
        CloseMainThreadCalls();
        threads.reset(); // stops and joins a search still ending
        SetWindowServices(nullptr);
        ProgramDialog::SetHelpHandler({});
        frame.reset();
    }
    lock.Release();
    return 0;
}

} // namespace qob
