// The search's calls carried over to the main window's controls.
#include "shell/ui/main_search_window.h"

#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "shell/ui/client_window.h"
#include "shell/ui/text_field_user.h"
#include "system/window_services.h"

#include <QLabel>
#include <QLineEdit>

namespace qob {

using namespace ids;

namespace {

QString Text(std::string_view s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

void SetField(ClientWindow* client, int id, const QString& text) {
    if (auto* field = FindControl<TextFieldUser>(client, id)) field->SetText(text);
}

} // namespace

MainSearchWindow::MainSearchWindow(ClientWindow& client)
    : client_(client),
      // The updates may arrive after this object is gone: they hold only a guarded pointer.
      counters_([guard = QPointer<ClientWindow>(&client)](const Counters& c) {
          if (!guard) return;
          SetField(guard, kCounter1, QString::number(c.seen));
          SetField(guard, kCounter2, QString::number(c.found));
          if (c.contentMode) {
              SetField(guard, kCounter3, QString::number(c.content));
              SetField(guard, kCounter4, QString::number(c.done));
          } else if (guard->Engine().DuplicateSearchOn()) {
              SetField(guard, kCounter3, QString::number(c.taken));
              SetField(guard, kCounter4, QString::number(c.same));
          }
      }),
      found_([guard = QPointer<ClientWindow>(&client)](const int32_t& n) {
          if (guard) SetField(guard, kCounter2, QString::number(n));
      }),
      status_([guard = QPointer<ClientWindow>(&client)](const QString& t) {
          if (!guard) return;
          if (auto* label = FindControl<QLabel>(guard.data(), kStatusLine2)) label->setText(t);
      }),
      firstLine_([guard = QPointer<ClientWindow>(&client)](const QString& t) {
          if (!guard) return;
          if (auto* label = FindControl<QLabel>(guard.data(), kStatusLine1)) label->setText(t);
      }),
      drive_([guard = QPointer<ClientWindow>(&client)](const QString& t) {
          if (guard) SetField(guard, kDriveLabel, t);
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
    firstLine_.Post(Text(text)); // the "Currently searching at..." line
}

void MainSearchWindow::SetStatusLine(int line, std::string_view text) {
    if (line == 1)
        firstLine_.Post(Text(text));
    else
        status_.Post(Text(text));
}

void MainSearchWindow::SetDriveField(std::string_view text) {
    drive_.Post(Text(text));
}

void MainSearchWindow::SetRunningColours(bool on) {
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
