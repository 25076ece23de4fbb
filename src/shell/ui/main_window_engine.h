// What the main window works on: the client data records, the search inputs and the running
// search's state, the result list, the table of its commands and dialogs, and the engine's
// services it starts and stops (the search threads, the settings, the reboot). The program
// connects the real engine and registers the features' commands; tests put in fakes.
#pragma once

#include "search/result_list.h"
#include "search/search_criteria.h"
#include "search/search_path_history.h"
#include "shell/client_data.h"
#include "shell/settings_types.h"
#include "shell/ui/command_table.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qob {

class MessageService;
class WindowServices;

struct MainWindowEngine {
    explicit MainWindowEngine(std::shared_ptr<ClientData> clientData = nullptr)
        : records(clientData ? std::move(clientData) : std::make_shared<ClientData>()),
          text(records->textSearchSpec), patterns(records->filePatternSet),
          meta(records->metaCharSet), extOptions(records->extSearchOptions),
          attributes(records->attributeFilter), extremes(records->extremesOptions),
          working(records->workingOptions) {}
    MainWindowEngine(const MainWindowEngine&) = delete;
    MainWindowEngine& operator=(const MainWindowEngine&) = delete;

    std::shared_ptr<ClientData> records;
    TextSearchSpec& text;
    FilePatternSet& patterns;
    MetaCharSet& meta;
    ExtSearchOptions& extOptions;
    AttributeFilter& attributes;
    ExtremesOptions& extremes;
    WorkingOptions& working;

    bool DuplicateSearchOn() const { return records->duplicateSearchState.enabled != 0; }
    bool FolderFilling() const { return records->wpsFolderSettings.filling != 0; }

    SearchInputs inputs;
    SearchPathHistory pathHistory; // the search path box's list
    SearchRun run;
    ResultList* results = nullptr; // list box 1001
    std::atomic<int32_t> reportInsertIndex{0};

    // The menu items, buttons, accelerators and notifications of the window and of every
    // feature, and the dialogs their commands open.
    CommandTable commands;

    // The boxes of the window (nullptr: the program's message boxes) and the services that
    // switch the buttons of other open dialogs (nullptr: the process's window services).
    MessageService* messages = nullptr;
    WindowServices* windows = nullptr;

    // The search thread. startSearch starts the search driver (dirsOnly: the directory-name
    // search) and returns 0 when it started, else the start's return code; whoever starts it
    // calls ClientWindow::SearchThreadEnded when the thread has ended, after its last access to
    // these records. stopSearch asks it to stop (the window sets the stop flags itself too);
    // joinSearch waits for a thread that has ended.
    std::function<int(bool dirsOnly)> startSearch;
    std::function<void()> stopSearch;
    std::function<void()> joinSearch;
    // The present drive letters, A to Z order.
    std::function<std::string()> presentDrives;
    // Names of the path-like settings of CONFIG.SYS for the environment box.
    std::function<std::vector<std::string>()> configSettingNames;
    // Settings kept between runs: the search fields (with the check boxes "Show icons" and
    // "WPS Folder", given and taken as the two flags).
    std::function<void(MainWindowEngine&, int32_t& showIcons, int32_t& wpsFolder)>
        restoreSearchFields;
    std::function<void(MainWindowEngine&, int32_t showIcons, int32_t wpsFolder)> saveSearchFields;
    // The frame's position in pixels (x, y from the screen's lower left corner, width, height).
    std::function<void(int x, int y, int cx, int cy)> saveWindowPos;
    // Releases the client data records at an accepted exit.
    std::function<void()> releaseRecords;
    // The host path of the help library QOB.HLP, empty when it cannot be found. Without this
    // service the window runs without help and says nothing.
    std::function<std::string()> locateHelp;
    // The result list's font record ("ListboxFont").
    std::function<FontAttrs()> readListFont;
    std::function<void(const FontAttrs&)> writeListFont;
    // Starts the folder-filling thread; 0 when it started, else its return code.
    std::function<int()> startFolderFilling;
    // Reboots the system after an accepted exit (does not return when it works).
    std::function<void()> reboot;
};

} // namespace qob
