// The search's calls carried over to the main window's controls.
#include "shell/ui/main_search_window.h"

#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "shell/ui/client_window.h"
#include "shell/ui/text_field_user.h"
#include "system/window_services.h"

#include <QLabel>
#include <QLineEdit>

#include <chrono>

namespace qob {

using namespace ids;

namespace {

// The counters and the status lines change with every file a search looks at: the window
// shows them at most this often, which is still more often than anyone reads them.
constexpr std::chrono::milliseconds kUpdateInterval{50};

QString Text(std::string_view s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// A control of the client window, looked up by its id once: the updates of a running search
// come many times a second.
template <class W> class ClientControl {
public:
    ClientControl(ClientWindow& client, int id) : client_(&client), id_(id) {}
    W* operator->() { return Get(); }
    explicit operator bool() { return Get() != nullptr; }

private:
    W* Get() {
        if (!control_ && client_) control_ = FindControl<W>(client_.data(), id_);
        return control_.data();
    }
    QPointer<ClientWindow> client_;
    int id_;
    QPointer<W> control_;
};

} // namespace

MainSearchWindow::MainSearchWindow(ClientWindow& client)
    : client_(client),
      // The updates may arrive after this object is gone: they hold only guarded pointers.
      counters_(
          [guard = QPointer<ClientWindow>(&client),
           fields = std::array{ClientControl<TextFieldUser>(client, kCounter1),
                               ClientControl<TextFieldUser>(client, kCounter2),
                               ClientControl<TextFieldUser>(client, kCounter3),
                               ClientControl<TextFieldUser>(client, kCounter4)}](
              const Counters& c) mutable {
              if (!guard) return;
              auto set = [](ClientControl<TextFieldUser>& field, int32_t n) {
                  if (field) field->SetText(QString::number(n));
              };
              set(fields[0], c.seen);
              set(fields[1], c.found);
              if (c.contentMode) {
                  set(fields[2], c.content);
                  set(fields[3], c.done);
              } else if (guard->Engine().DuplicateSearchOn()) {
                  set(fields[2], c.taken);
                  set(fields[3], c.same);
              }
          },
          kUpdateInterval),
      found_(
          [field = ClientControl<TextFieldUser>(client, kCounter2)](const int32_t& n) mutable {
              if (field) field->SetText(QString::number(n));
          },
          kUpdateInterval),
      status_(
          [label = ClientControl<QLabel>(client, kStatusLine2)](const std::string& t) mutable {
              if (label) label->setText(Text(t));
          },
          kUpdateInterval),
      firstLine_(
          [label = ClientControl<QLabel>(client, kStatusLine1)](const std::string& t) mutable {
              if (label) label->setText(Text(t));
          },
          kUpdateInterval),
      drive_([field = ClientControl<TextFieldUser>(client, kDriveLabel)](const QString& t) mutable {
          if (field) field->SetText(t);
      }) {}

void MainSearchWindow::SetCounterLabels(std::string_view first, std::string_view second,
                                        std::string_view third, std::string_view fourth) {
    const QString texts[] = {Text(first), Text(second), Text(third), Text(fourth)};
    RunOnMainThread([&] {
        const int labels[] = {kCounterLabel1, kCounterLabel2, kCounterLabel3, kCounterLabel4};
        for (int i = 0; i < 4; ++i)
            if (auto* label = FindControl<QLabel>(&client_, labels[i])) label->setText(texts[i]);
    });
}

void MainSearchWindow::ShowThirdAndFourthCounters(bool on) {
    RunOnMainThread([&] {
        for (int id : {kCounterLabel3, kCounterLabel4, kCounter3, kCounter4})
            if (QWidget* w = FindControl(&client_, id)) w->setVisible(on && !client_.bigList);
    });
}

void MainSearchWindow::WriteCounters(const SearchRun& run) {
    counters_.Post({run.EntriesSeen, run.FilesFound, run.ContentFiles, run.FilesDone,
                    run.TakenCount, run.SameCount, run.ContentMode});
}

void MainSearchWindow::SetFoundField(int32_t found) {
    found_.Post(found);
}

void MainSearchWindow::SetCurrentlySearching(std::string_view text) {
    firstLine_.Post(std::string(text)); // the "Currently searching at..." line
}

void MainSearchWindow::SetStatusLine(int line, std::string_view text) {
    if (line == 1)
        firstLine_.Post(std::string(text));
    else
        status_.Post(std::string(text));
}

void MainSearchWindow::SetDriveField(std::string_view text) {
    drive_.Post(Text(text));
}

void MainSearchWindow::SetRunningColours(bool on) {
    // The updates still on their way are shown first: the window's own writes of the counters
    // at the start and the end of the run come after them.
    RunOnMainThread([this] {
        counters_.Settle();
        found_.Settle();
        status_.Settle();
        firstLine_.Settle();
    });
    client_.MarkCountersActive(on);
}

void MainSearchWindow::SetSlotText(int slot, std::string_view text) {
    if (slot != 0) return;
    const QString t = Text(text);
    RunOnMainThread([&] {
        // The slot already holds this text; the field only shows it, without a change
        // notification that would rewrite the slot while the search reads it.
        auto* field = FindControl<QLineEdit>(&client_, kSearchTextField);
        field->blockSignals(true);
        field->setText(t);
        field->blockSignals(false);
    });
}

void MainSearchWindow::EnableSearchControls(bool on) {
    // The clipboard dialog's Use buttons would start competing work: they follow the search,
    // and the dialog reads the two flags when it opens later.
    MainWindowEngine& engine = client_.Engine();
    ClipboardPattern& clipboard = engine.records->clipboardPattern;
    clipboard.useQuitEnabled = on ? 1 : 0;
    clipboard.useEnabled = on ? 1 : 0;
    EnableClipboardUseButtons(engine.windows ? *engine.windows : Windows(), on);
    if (!on)
        client_.EnableSearchControls(false);
    else if (!client_.SearchActive())
        client_.EndOfSearch();
    // A search the window started comes back when its thread has ended, not here: the
    // thread still reads and writes the records after this call.
}

void MainSearchWindow::PostSearchPath(std::string path) {
    client_.PostSearchPath(path);
}

} // namespace qob
