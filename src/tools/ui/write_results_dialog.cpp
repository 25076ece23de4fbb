// The write results dialog.
#include "tools/ui/write_results_dialog.h"

#include "gui/file_open.h"
#include "gui/qt_message_service.h"
#include "shell/profile_process.h"
#include "shell/settings.h"
#include "system/message_service.h"
#include "system/window_services.h"
#include "tools/results_file.h"

#include <QLineEdit>

namespace qob {
namespace {

using K = ControlKind;
using W = WriteResultsDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, E = kStyleAutoScroll | kStyleMargin;

constexpr ControlLayout kControls[] = {
    {W::kPrompt, K::Static, "Enter a filename to which search results are written.", kStyleText, 8,
     54, 232, 8},
    {W::kName, K::EntryField, "", E | T | G, 10, 38, 180, 8, nullptr, nullptr, 260},
    {W::kFile, K::PushButton, "~File", T, 198, 35, 42, 14},
    {W::kWrite, K::PushButton, "~Write", kStyleDefault | T | G, 8, 6, 42, 14},
    {W::kEdit, K::PushButton, "~Edit", T, 55, 6, 42, 14},
    {W::kReset, K::PushButton, "~Reset", T, 102, 6, 42, 14},
    {W::kCancel, K::PushButton, "~Cancel", T, 149, 6, 42, 14},
    {W::kHelp, K::PushButton, "~Help", kStyleHelp | T, 198, 6, 42, 14},
};

constexpr DialogLayout kLayout{127, "QOB V7.5a Write search results to file", 248, 70, kControls};

} // namespace

std::optional<std::string> ChooseResultsFile(QWidget* parent) {
    FileOpenRequest request;
    request.mode = kFileOpenFile;
    request.title = "QOB V7.5a Write file selection.";
    request.okText = "Use!";
    request.mask = "*.*";
    FileDialogRecord record;
    std::string path, name;
    // A false result or any return code but kDidOk yields nullopt, so the caller never joins a
    // path and name from a cancelled choice.
    if (!FileOpen(parent, request, record, path, name) || record.returnCode != kDidOk)
        return std::nullopt;
    return path + name; // the directory ends with its backslash
}

// The write callback keeps a reference to results, so the list must outlive the returned sources
// and each dialog copied from them. The messages pointer stays null, which makes Write show its
// own error through WindowMessages().
WriteResultsSources ProgramWriteResultsSources(ResultList& results,
                                               std::function<void(const std::string&)> editFile) {
    WriteResultsSources sources;
    sources.readFileName = [] { return ResultsFileName(ProgramSettings().QueryWriteFile()); };
    sources.storeFileName = [](const std::string& name) { ProgramSettings().WriteWriteFile(name); };
    sources.write = [&results](const std::string& name) {
        return WriteResults(name, results, WindowMessages(), Windows());
    };
    sources.chooseFile = ChooseResultsFile;
    sources.editFile = std::move(editFile);
    return sources;
}

WriteResultsDialog::WriteResultsDialog(WriteFileSettings& settings, WriteResultsSources sources,
                                       QWidget* reference)
    : ProgramDialog(kLayout, reference), settings_(settings), sources_(std::move(sources)) {
    SetCloseCommand(kCancel);
    // A kept name replaces the one in settings; without a reader the name already in settings is
    // used. Both go through SetName, so the field and settings start out equal and within the
    // limit.
    SetName(sources_.readFileName ? sources_.readFileName() : settings_.fileName);
}

// The constructor may pass settings_.fileName itself as name. That works because substr builds a
// new string before the assignment. Nothing is stored in the profile here.
void WriteResultsDialog::SetName(const std::string& name) {
    settings_.fileName = name.substr(0, kResultsLineLimit);
    Control<QLineEdit>(kName)->setText(QString::fromLocal8Bit(settings_.fileName));
}

void WriteResultsDialog::Write() {
    settings_.fileName = LocalText(Control<QLineEdit>(kName)->text(), kResultsLineLimit);
    // Only the form is checked: "C:\R.TXT" passes, "R.TXT" fails on its second character, and an
    // empty name fails on size before the index is used. A refused name is not stored or written,
    // but it stays in settings.
    if (settings_.fileName.size() < 2 || settings_.fileName[1] != ':') {
        ShowError(sources_.messages ? *sources_.messages : WindowMessages(),
                  "You must specify a path and a file name.");
        return;
    }
    // The name is stored before the write, so it is kept even when the write fails.
    if (sources_.storeFileName) sources_.storeFileName(settings_.fileName);
    // written_ is set on success and never cleared, so a later failed write doesn't undo it.
    if (sources_.write && sources_.write(settings_.fileName) == 0) written_ = true;
}

void WriteResultsDialog::OnCommand(int id) {
    switch (id) {
    case kFile:
        if (sources_.chooseFile)
            if (std::optional<std::string> chosen = sources_.chooseFile(this)) SetName(*chosen);
        return;
    case kWrite:
        Write();
        return;
    case kEdit:
        if (sources_.editFile) sources_.editFile(settings_.fileName);
        return;
    case kReset:
        // Reset leaves the stored name alone; a Write straight after it is refused because the
        // name is empty.
        SetName(std::string());
        return;
    case kCancel:
        QDialog::reject();
        return;
    default:
        return;
    }
}

bool RunWriteResultsDialog(QWidget* reference, WriteFileSettings& settings,
                           const WriteResultsSources& sources) {
    WriteResultsDialog dialog(settings, sources, reference);
    dialog.exec();
    // The result of exec() is no use here, since Cancel rejects the dialog after a successful
    // write too.
    return dialog.Written();
}

} // namespace qob
