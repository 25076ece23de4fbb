// The main window as a running search sees it: counters, status lines, the drive label and the
// enabling at the start and end of a search. Every call may come from the search thread; the
// frequent ones (counters, status lines, drive label) are handed over without waiting.
#pragma once

#include "gui/main_thread_call.h"
#include "search/search_services.h"

#include <QPointer>
#include <QString>

#include <array>
#include <string>

namespace qob {

class ClientWindow;

class MainSearchWindow : public SearchWindow {
public:
    explicit MainSearchWindow(ClientWindow& client);

    void SetCounterLabels(std::string_view first, std::string_view second, std::string_view third,
                          std::string_view fourth) override;
    void ShowThirdAndFourthCounters(bool on) override;
    void WriteCounters(const SearchRun& run) override;
    void SetFoundField(int32_t found) override;
    void SetCurrentlySearching(std::string_view text) override;
    void SetStatusLine(int line, std::string_view text) override;
    void SetDriveField(std::string_view text) override;
    void SetRunningColours(bool on) override;
    void SetSlotText(int slot, std::string_view text) override;
    void EnableSearchControls(bool on) override;
    void PostSearchPath(std::string path) override;

private:
    struct Counters {
        int32_t seen = 0, found = 0, content = 0, done = 0, taken = 0, same = 0;
        bool contentMode = false;
    };

    ClientWindow& client_;
    LatestOnMainThread<Counters> counters_;
    LatestOnMainThread<int32_t> found_;
    LatestOnMainThread<std::string> status_;    // status line 2
    LatestOnMainThread<std::string> firstLine_; // status line 1
    LatestOnMainThread<QString> drive_;
};

} // namespace qob
