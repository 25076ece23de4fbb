// The printer dialog (dialog 125) that comes before every print: the queue the job goes to
// (the default queue when it opens, another one picked from the list), the font, the page
// heading, the left margin and the tab stops, and Setup, the page set up for the chosen printer.
// The queue, the font and the page setup go into the print settings as they are chosen; Ok
// takes the heading, the margin and the tabs.
#pragma once

#include "gui/printers.h"
#include "gui/program_dialog.h"
#include "shell/client_data_records.h"
#include "shell/settings_types.h"

#include <functional>
#include <string>
#include <vector>

namespace qob {

// Where the dialog finds the queues and keeps the print font.
struct PrinterDialogSources {
    // The queues in the spooler's order (the PDF file queue among them).
    std::function<std::vector<PrinterQueue>()> queues;
    // The spooler's default queue, empty when none is defined.
    std::function<std::string()> defaultQueue;
    // "Printfont" (no face name: none stored) and "PrintFontPointSize" ("8.0" when not stored).
    std::function<FontAttrs()> readFont;
    std::function<void(const FontAttrs&)> writeFont;
    std::function<std::string()> readPointSize;
    std::function<void(const std::string&)> writePointSize;
};

// The program's: the CUPS queues with the PDF file queue, and the program's profile.
PrinterDialogSources ProgramPrinterDialogSources();

class PrinterSetupDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kQueueList = 24000;
    static constexpr int kOk = 24001;
    static constexpr int kCancel = 24002;
    static constexpr int kHelp = 24003;
    static constexpr int kFonts = 24004;
    static constexpr int kSetup = 24005;
    static constexpr int kFileText = 24006;
    static constexpr int kFontText = 24007;
    static constexpr int kPrinterText = 24008;
    static constexpr int kPrinterLabel = 24009;
    static constexpr int kFileLabel = 24010;
    static constexpr int kFontLabel = 24011;
    static constexpr int kHeadingLabel = 24012;
    static constexpr int kMarginLabel = 24013;
    static constexpr int kTabsLabel = 24014;
    static constexpr int kBlanksLabel = 24015;
    static constexpr int kHeadingField = 24016;
    static constexpr int kTabsSpin = 24017;
    static constexpr int kMarginSpin = 24018;

    PrinterSetupDialog(PrintSettings& settings, PrinterDialogSources sources, QWidget* reference);

    // False when no queue could be found when it opened: it is then closed as cancelled.
    bool Usable() const { return usable_; }

protected:
    void OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open();
    void ReadFont();
    // The queue of that name becomes the one jobs go to; false, with a message, when the
    // spooler does not offer it (any more).
    bool ChooseQueue(const std::vector<PrinterQueue>& queues, const std::string& name);
    void PickEntry(int row);
    void ChooseFont();
    void Setup();
    void Accept();
    // The queues looked up anew for a later choice; false, with the messages, when none is left.
    bool EnumerateAgain(std::vector<PrinterQueue>& queues);
    void ShowFontText(const std::string& face, const std::string& size);

    PrintSettings& settings_;
    PrinterDialogSources sources_;
    std::vector<PrinterQueue> queues_; // as the list shows them
    bool usable_ = true;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok (closing
// its frame counts as Cancel).
bool RunPrinterSetupDialog(QWidget* reference, PrintSettings& settings,
                           const PrinterDialogSources& sources);

} // namespace qob
