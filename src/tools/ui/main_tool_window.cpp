// The directory tools' calls carried over to the main window.
#include "tools/ui/main_tool_window.h"

#include "gui/control_lookup.h"
#include "shell/ui/client_window.h"
#include "shell/ui/text_field_user.h"

#include <QLabel>
#include <QPointer>

namespace qob {

using namespace ids;

namespace {

// The length is passed along because a view need not end in a null character.
QString Text(std::string_view s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// The update of one field, holding only a guarded pointer: it may arrive after the tool is gone.
std::function<void(const std::int64_t&)> CounterField(ClientWindow& client, int id) {
    // The field is looked up at each update instead of being kept, and an update without a window
    // or a field is dropped.
    return [guard = QPointer<ClientWindow>(&client), id](const std::int64_t& value) {
        if (!guard) return;
        if (auto* field = FindControl<TextFieldUser>(guard.data(), id))
            field->SetText(QString::number(value));
    };
}

} // namespace

// Counters and status line each have their own poster, whose function holds a guarded pointer and
// not this object.
MainToolWindow::MainToolWindow(ClientWindow& client)
    : client_(client), first_(CounterField(client, kCounter1)),
      second_(CounterField(client, kCounter2)),
      status_([guard = QPointer<ClientWindow>(&client)](const QString& text) {
          if (!guard) return;
          if (auto* line = FindControl<QLabel>(guard.data(), kStatusLine1)) line->setText(text);
      }) {}

void MainToolWindow::ResetStatus() {
    client_.ResetStatus();
}

// The texts are converted before the call. The block refers to locals of this method, so they must
// live until it has run.
void MainToolWindow::SetCounterLabels(std::string_view first, std::string_view second) {
    const QString texts[] = {Text(first), Text(second)};
    RunOnMainThread([&] {
        const int labels[] = {kCounterLabel1, kCounterLabel2};
        for (int i = 0; i < 2; ++i)
            if (auto* label = FindControl<QLabel>(&client_, labels[i])) label->setText(texts[i]);
    });
}

// Field 1 is the first counter; any other number goes to the second.
void MainToolWindow::SetCounter(int field, std::int64_t value) {
    (field == 1 ? first_ : second_).Post(value);
}

// The text is copied into a QString before posting, so the caller's buffer may change or go
// afterwards.
void MainToolWindow::SetStatusLine(std::string_view text) {
    status_.Post(Text(text));
}

// Sets the field through RunOnMainThread, whereas the status line is posted.
void MainToolWindow::SetDriveField(std::string_view text) {
    const QString t = Text(text);
    RunOnMainThread([&] {
        if (auto* field = FindControl<TextFieldUser>(&client_, kDriveLabel)) field->SetText(t);
    });
}

void MainToolWindow::EnableSearchControls(bool on) {
    // Switching off leaves the Stop button alone, so the run that is starting can still be
    // stopped.
    client_.EnableSearchControls(on);
    // A stop during the run switched the Stop button off; the end gives it back.
    if (on) RunOnMainThread([this] { EnableControl(&client_, kStopButton, true); });
}

void MainToolWindow::EnableSearchMenus(bool on) {
    client_.EnableSearchMenus(on);
}

void MainToolWindow::DisableLineActions() {
    client_.DisableLineActions();
}

// Both buttons change in one call to the main thread, so they switch together.
void MainToolWindow::EnableBatchAndPrint(bool on) {
    RunOnMainThread([this, on] {
        EnableControl(&client_, kBatchButton, on);
        EnableControl(&client_, kPrintListButton, on);
    });
}

// The flag belongs to the window, so it is set on the main thread like the controls.
void MainToolWindow::SetDirectoryListing() {
    RunOnMainThread([this] { client_.directoryListing = true; });
}

void MainToolWindow::FocusResults() {
    client_.FocusResults();
}

} // namespace qob
