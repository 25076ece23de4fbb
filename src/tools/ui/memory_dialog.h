// The memory overview (window 121): the page size, the system version, the five memory figures
// in kilobytes refreshed every second (or at the interval set), and the swap file's size
// refreshed every two seconds, while the window stays open.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"
#include "tools/memory_overview.h"

#include <QTimer>

namespace qob {

class CommandTable;
class ClientWindow;
class MessageService;

class MemoryDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kPhysicalLabel = 20000;
    static constexpr int kPhysical = 20010; // the five values, in the order of MemoryKB
    static constexpr int kResident = 20011;
    static constexpr int kAvailable = 20012;
    static constexpr int kPrivate = 20013;
    static constexpr int kShared = 20014;
    static constexpr int kNote1 = 20005;
    static constexpr int kNote2 = 20006;
    static constexpr int kIntervalLabel = 20007;
    static constexpr int kPageSizeLabel = 20008;
    static constexpr int kLabels = 20009; // "OS/2 version:" and "SWAPPER.DAT" share the id
    static constexpr int kIntervalField = 20016;
    static constexpr int kSet = 20017;
    static constexpr int kQuit = 20018;
    static constexpr int kVersion = 20019;
    static constexpr int kPageSize = 20020;
    static constexpr int kHelp = 20022;
    static constexpr int kSwapSize = 20023;

    MemoryDialog(MemoryOverviewSettings& settings, SwapFileWatch& swap, MemorySources sources,
                 MessageService& messages, QWidget* reference);

    int MemoryInterval() const { return memoryTimer_.interval(); }
    int SwapInterval() const { return swapTimer_.interval(); }
    bool Refreshing() const { return memoryTimer_.isActive(); }
    // One refresh of each group, as their timers do.
    void RefreshMemory();
    void RefreshSwap();

protected:
    void OnCommand(int id) override;

private:
    void SetValue(int id, const std::string& text);

    MemoryOverviewSettings& settings_;
    SwapFileWatch& swap_;
    MemorySources sources_;
    MessageService& messages_;
    QTimer memoryTimer_;      // timer 0
    QTimer swapTimer_;        // timer 1
    bool refreshing_ = false; // a refresh's message box is open
};

// Registers window 121. The swap file watch is kept for the program's life, so that a failure
// told once is not told again by the next window.
void RegisterMemoryCommands(CommandTable& table, ClientWindow& window,
                            MemorySources sources = HostMemorySources());

} // namespace qob
