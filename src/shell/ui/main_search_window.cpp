// The search's calls carried over to the main window's controls.
#include "shell/ui/main_search_window.h"

#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "shell/ui/client_window.h"
#include "shell/ui/text_field_user.h"

#include <QLabel>
#include <QLineEdit>

namespace qob {
namespace {

QString Text(std::string_view s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void MainSearchWindow::SetCounterLabels(std::string_view first, std::string_view second,
                                        std::string_view third, std::string_view fourth) {
    const QString texts[] = {Text(first), Text(second), Text(third), Text(fourth)};
    RunOnMainThread([&] {
        const int ids[] = {1033, 1034, 1038, 1039};
        for (int i = 0; i < 4; ++i)
            if (auto* label = FindControl<QLabel>(&client_, ids[i])) label->setText(texts[i]);
    });
}

void MainSearchWindow::ShowThirdAndFourthCounters(bool on) {
    RunOnMainThread([&] {
        for (int id : {1038, 1039, 1040, 1041})
            if (QWidget* w = FindControl(&client_, id)) w->setVisible(on && !client_.bigList);
    });
}

void MainSearchWindow::WriteCounters(const SearchRun& run) {
    const int32_t seen = run.EntriesSeen, found = run.FilesFound, content = run.ContentFiles,
                  done = run.FilesDone;
    const bool contentMode = run.ContentMode;
    RunOnMainThread([&] {
        FindControl<TextFieldUser>(&client_, 1036)->SetText(QString::number(seen));
        FindControl<TextFieldUser>(&client_, 1037)->SetText(QString::number(found));
        if (contentMode) {
            FindControl<TextFieldUser>(&client_, 1040)->SetText(QString::number(content));
            FindControl<TextFieldUser>(&client_, 1041)->SetText(QString::number(done));
        }
    });
}

void MainSearchWindow::SetFoundField(int32_t found) {
    RunOnMainThread([&] { FindControl<TextFieldUser>(&client_, 1037)->SetText(QString::number(found)); });
}

void MainSearchWindow::SetCurrentlySearching(std::string_view text) {
    const QString t = Text(text);
    RunOnMainThread([&] {
        if (auto* label = FindControl<QLabel>(&client_, 1049)) label->setText(t);
    });
}

void MainSearchWindow::SetDriveField(std::string_view text) {
    const QString t = Text(text);
    RunOnMainThread([&] { FindControl<TextFieldUser>(&client_, 1042)->SetText(t); });
}

void MainSearchWindow::SetRunningColours(bool on) { client_.MarkCountersActive(on); }

void MainSearchWindow::SetSlotText(int slot, std::string_view text) {
    if (slot != 0) return;
    const QString t = Text(text);
    RunOnMainThread([&] {
        // The slot already holds this text; the field only shows it, without a change
        // notification that would rewrite the slot while the search reads it.
        auto* field = FindControl<QLineEdit>(&client_, 1003);
        field->blockSignals(true);
        field->setText(t);
        field->blockSignals(false);
    });
}

void MainSearchWindow::EnableSearchControls(bool on) {
    if (on) client_.EndOfSearch();
    else client_.EnableSearchControls(false);
}

void MainSearchWindow::PostSearchPath(std::string path) { client_.PostSearchPath(path); }

}  // namespace qob
