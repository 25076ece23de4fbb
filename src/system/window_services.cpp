// The process's window services, the quiet default, the tool dialogs' button sets and the
// recording stand-in.
#include "system/window_services.h"

#include <atomic>
#include <initializer_list>

namespace qob {
namespace {

// Routes window requests to whichever WindowServices object is installed for the process, or to a
// static object with empty methods when none is. The three button helpers share Switch, which
// makes one EnableByTitle call per control text. RecordingWindowServices answers the same calls
// from its own maps and logs them, with one mutex guarding its dialogs, log and wait depth.
class QuietWindowServices : public WindowServices {
public:
    void SetWaitPointer() override {}
    void RestorePointer() override {}
    bool EnableByTitle(std::string_view, std::string_view, bool) override { return false; }
};

QuietWindowServices quiet;
// Null stands for the quiet object, so the value SetWindowServices returns can be passed back to
// it to restore the earlier state. The pointer does not own what it points to.
std::atomic<WindowServices*> installed{nullptr};

void Switch(WindowServices& services, std::string_view title,
            std::initializer_list<std::string_view> controls, bool on) {
    // The result of EnableByTitle is dropped: a dialog that is not open does not keep the
    // remaining controls from being tried.
    for (std::string_view control : controls)
        services.EnableByTitle(title, control, on);
}

} // namespace

// The reference stays with the services installed at this moment; a later SetWindowServices does
// not redirect a caller that holds it.
WindowServices& Windows() {
    WindowServices* services = installed.load();
    return services ? *services : quiet;
}

WindowServices* SetWindowServices(WindowServices* services) {
    // Swapping in one atomic step gives two threads that install at once different predecessors,
    // so neither loses the other's.
    return installed.exchange(services);
}

void EnableClipboardUseButtons(WindowServices& services, bool on) {
    Switch(services, kClipboardTitle, {"Use+Quit!", "Use!"}, on);
}

void EnableDirectoryReportButtons(WindowServices& services, bool on) {
    Switch(services, kDirectoryReportTitle, {"Run", "Clear", "Only empty directories"}, on);
}

void EnableDirectoryDeleterButtons(WindowServices& services, bool on) {
    Switch(services, kDirectoryDeleterTitle, {"Run", "Clear"}, on);
}

void RecordingWindowServices::SetWaitPointer() {
    std::lock_guard lock(mutex_);
    ++waitDepth_;
    if (waitDepth_ > maxWaitDepth_) maxWaitDepth_ = waitDepth_;
}

void RecordingWindowServices::RestorePointer() {
    std::lock_guard lock(mutex_);
    // A restore without a matching set leaves the depth at 0, so the next set counts from 1 again.
    if (waitDepth_ > 0) --waitDepth_;
}

bool RecordingWindowServices::EnableByTitle(std::string_view dialogTitle,
                                            std::string_view controlText, bool on) {
    std::lock_guard lock(mutex_);
    bool found = false;
    auto dialog = dialogs_.find(dialogTitle);
    if (dialog != dialogs_.end()) {
        auto control = dialog->second.find(controlText);
        if (control != dialog->second.end()) {
            control->second = on;
            found = true;
        }
    }
    // A switch that found no control is logged too, with found false, so attempts on closed
    // dialogs can be seen.
    switches_.push_back({std::string(dialogTitle), std::string(controlText), on, found});
    return found;
}

void RecordingWindowServices::OpenDialog(std::string_view title,
                                         const std::vector<std::string>& controlTexts) {
    std::lock_guard lock(mutex_);
    auto& controls = dialogs_[std::string(title)];
    // Reopening a title drops its former controls, including any that were disabled.
    controls.clear();
    for (const std::string& text : controlTexts)
        controls[text] = true;
}

void RecordingWindowServices::CloseDialog(std::string_view title) {
    std::lock_guard lock(mutex_);
    auto dialog = dialogs_.find(title);
    if (dialog != dialogs_.end()) dialogs_.erase(dialog);
}

bool RecordingWindowServices::Enabled(std::string_view title, std::string_view controlText) const {
    std::lock_guard lock(mutex_);
    auto dialog = dialogs_.find(title);
    if (dialog == dialogs_.end()) return false;
    auto control = dialog->second.find(controlText);
    return control != dialog->second.end() && control->second;
}

int RecordingWindowServices::WaitDepth() const {
    std::lock_guard lock(mutex_);
    return waitDepth_;
}

int RecordingWindowServices::MaxWaitDepth() const {
    std::lock_guard lock(mutex_);
    return maxWaitDepth_;
}

std::vector<RecordingWindowServices::Switch> RecordingWindowServices::Switches() const {
    std::lock_guard lock(mutex_);
    return switches_;
}

} // namespace qob
