// The main window as the directory tools see it: their calls carried over to the client
// window's controls and state operations. The frequent ones (the counters, the status line)
// are handed over without waiting.
#pragma once

#include "gui/main_thread_call.h"
#include "tools/dir_tool_services.h"

#include <QString>

namespace qob {

class ClientWindow;

class MainToolWindow : public DirToolWindow {
public:
    explicit MainToolWindow(ClientWindow& client);

    void ResetStatus() override;
    void SetCounterLabels(std::string_view first, std::string_view second) override;
    void SetCounter(int field, std::int64_t value) override;
    void SetStatusLine(std::string_view text) override;
    void SetDriveField(std::string_view text) override;
    void EnableSearchControls(bool on) override;
    void EnableSearchMenus(bool on) override;
    void DisableLineActions() override;
    void EnableBatchAndPrint(bool on) override;
    void SetDirectoryListing() override;
    void FocusResults() override;

private:
    ClientWindow& client_;
    LatestOnMainThread<std::int64_t> first_;
    LatestOnMainThread<std::int64_t> second_;
    LatestOnMainThread<QString> status_;
};

} // namespace qob
