// What engine code may ask of the windows besides messages: the wait pointer around a long pass
// over the result list, and switching a button of another open dialog found by its title and the
// button's text, so that a running search or tool can lock the buttons of the tool dialogs that
// would start competing work. The windows install their implementation at start-up; without
// windows (the command-line driver, engine tests) a quiet one does nothing.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

// Titles of the modeless tool dialogs whose buttons running work switches.
inline constexpr std::string_view kDirectoryDeleterTitle = "QOB V7.5a Directory Deleter";
inline constexpr std::string_view kDirectoryReportTitle = "QOB V7.5a Directory Report";
inline constexpr std::string_view kClipboardTitle = "QOB V7.5a Clipboard";

// Every call may come from any thread; the windows carry it over to their own thread.
class WindowServices {
public:
    virtual ~WindowServices() = default;
    // Shows the wait pointer; RestorePointer shows the pointer from before it again. Calls nest.
    virtual void SetWaitPointer() = 0;
    virtual void RestorePointer() = 0;
    // Among the open top-level windows the last one titled dialogTitle, among its children the
    // last one whose text is controlText: enables or disables it. False when either is missing.
    virtual bool EnableByTitle(std::string_view dialogTitle, std::string_view controlText,
                               bool on) = 0;
};

// The process's window services (the quiet ones until the windows install theirs).
WindowServices& Windows();
// Installs services for the whole process; nullptr puts the quiet ones back. The caller keeps
// them alive meanwhile. Returns the services it replaces (nullptr for the quiet ones):
// `const auto guard = InstallSeam(SetWindowServices, &recording);`.
WindowServices* SetWindowServices(WindowServices* services);

// Shows the wait pointer for the lifetime of the object.
class WaitPointer {
public:
    explicit WaitPointer(WindowServices& services = Windows()) : services_(services) {
        services_.SetWaitPointer();
    }
    ~WaitPointer() { services_.RestorePointer(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    WindowServices& services_;
};

// The buttons of the tool dialogs that running work switches off at its start and on at its end.
void EnableClipboardUseButtons(WindowServices& services, bool on); // "Use+Quit!", "Use!"
void EnableDirectoryReportButtons(WindowServices& services,
                                  bool on); // "Run", "Clear", "Only empty directories"
void EnableDirectoryDeleterButtons(WindowServices& services, bool on); // "Run", "Clear"

// A stand-in for tests: dialogs are "opened" with their control texts, every switch is recorded
// and the wait pointer's depth is counted.
class RecordingWindowServices : public WindowServices {
public:
    struct Switch {
        std::string dialogTitle;
        std::string controlText;
        bool on = false;
        bool found = false;
    };

    void SetWaitPointer() override;
    void RestorePointer() override;
    bool EnableByTitle(std::string_view dialogTitle, std::string_view controlText,
                       bool on) override;

    // An open dialog with these control texts (all enabled); a later one of the same title wins.
    void OpenDialog(std::string_view title, const std::vector<std::string>& controlTexts);
    void CloseDialog(std::string_view title);
    // The control's enabled state; false too when the dialog or control is not open.
    bool Enabled(std::string_view title, std::string_view controlText) const;

    int WaitDepth() const;
    // Most wait pointers shown at once so far.
    int MaxWaitDepth() const;
    std::vector<Switch> Switches() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::map<std::string, bool, std::less<>>, std::less<>> dialogs_;
    std::vector<Switch> switches_;
    int waitDepth_ = 0;
    int maxWaitDepth_ = 0;
};

} // namespace qob
