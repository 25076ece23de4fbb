// What the main window works on: the search records it edits and reads, and the engine's
// services it starts and stops (the search threads, the settings, the reboot). The program
// connects the real engine; tests put in fakes.
#pragma once

#include "search/result_list.h"
#include "search/search_criteria.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace qob {

struct MainWindowEngine {
    // Records of the client window.
    SearchInputs inputs;
    TextSearchSpec text;
    FilePatternSet patterns;
    MetaCharSet meta;
    ExtSearchOptions extOptions;
    AttributeFilter attributes;
    ExtremesOptions extremes;
    WorkingOptions working;
    bool duplicateSearch = false;          // the duplicate search is on
    std::atomic<bool> folderFilling{false};  // the desktop folder is being filled
    std::atomic<bool> folderCancel{false};
    SearchRun run;
    ResultList* results = nullptr;  // list box 1001
    std::atomic<int32_t> reportInsertIndex{0};

    // Starts the search driver (dirsOnly: the directory-name search) on its own thread.
    // Returns 0 when it started, else the start's return code. The thread ends with the
    // window's end-of-search steps.
    std::function<int(bool dirsOnly)> startSearch;
    // True while a started search thread has not ended yet.
    std::function<bool()> workerAlive;
    // The present drive letters, A to Z order.
    std::function<std::string()> presentDrives;
    // Names of the path-like settings of CONFIG.SYS for the environment box.
    std::function<std::vector<std::string>()> configSettingNames;
    // Settings kept between runs.
    std::function<void(MainWindowEngine&)> restoreSearchFields;
    std::function<void(MainWindowEngine&)> saveSearchFields;
    // The frame's position in pixels (x, y from the screen's lower left corner, width, height).
    std::function<void(int x, int y, int cx, int cy)> saveWindowPos;
    // Reboots the system after an accepted exit (does not return when it works).
    std::function<void()> reboot;
};

}  // namespace qob
