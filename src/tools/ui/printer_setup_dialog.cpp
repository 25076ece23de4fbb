// The printer dialog.
#include "tools/ui/printer_setup_dialog.h"

#include "gui/fonts.h"
#include "gui/qt_message_service.h"
#include "gui/qt_print_device.h"
#include "gui/set_font.h"
#include "shell/profile_process.h"
#include "shell/settings.h"
#include "system/message_service.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSpinBox>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace qob {
namespace {

using K = ControlKind;
using D = PrinterSetupDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup;

// The vertical positions count from the bottom edge, so the file name at 156 is the top row and
// the buttons at 6 are the lowest. The heading field's limit of 260 has to stay equal to
// kTextLimit, with which Accept reads the field.
constexpr ControlLayout kControls[] = {
    {D::kFileLabel, K::Static, "File:", kStyleText, 6, 156, 34, 8},
    {D::kFileText, K::Static, "", kStyleText, 42, 156, 214, 8},
    {D::kFontLabel, K::Static, "Font:", kStyleText, 6, 146, 34, 8},
    {D::kFontText, K::Static, "", kStyleText, 42, 146, 214, 8},
    {D::kPrinterLabel, K::Static, "Printer:", kStyleText, 6, 136, 34, 8},
    {D::kPrinterText, K::Static, "", kStyleText, 42, 136, 214, 8},
    {D::kQueueList, K::ListBox, "", T | G, 6, 76, 250, 56},
    {D::kHeadingLabel, K::Static, "Heading", kStyleText, 6, 62, 40, 8},
    {D::kHeadingField, K::EntryField, "", kStyleMargin | kStyleAutoScroll | T | G, 50, 61, 204, 9,
     nullptr, nullptr, 260},
    {D::kMarginLabel, K::Static, "Left margin", kStyleText, 6, 44, 50, 8},
    {D::kMarginSpin, K::SpinButton, "", T | G, 58, 42, 32, 12},
    {D::kTabsLabel, K::Static, "Expand tabs to", kStyleText, 110, 44, 62, 8},
    {D::kTabsSpin, K::SpinButton, "", T | G, 174, 42, 32, 12},
    {D::kBlanksLabel, K::Static, "blanks", kStyleText, 210, 44, 40, 8},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 6, 6, 44, 14},
    {D::kFonts, K::PushButton, "~Fonts", T, 56, 6, 44, 14},
    {D::kSetup, K::PushButton, "~Setup", T, 106, 6, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 156, 6, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 206, 6, 44, 14},
};

constexpr DialogLayout kLayout{125, "QOB V7.5a Printer setup and printing", 262, 168, kControls};

constexpr std::size_t kTextLimit = 260;
// The number that goes with the text "8.0", which ReadFont shows when no usable size is stored.
// Change both together.
constexpr double kDefaultPoints = 8.0;

// The value of a point size text ("8.0", "10.5000"), whatever the locale; none for a text that
// is no usable size.
std::optional<double> PointsOf(const std::string& text) {
    // from_chars does not skip leading blanks itself, hence the loop. Text after the number is
    // ignored, so "10.5 pt" gives 10.5. The test is written as !(value > 0) so that it also turns
    // away a NaN, and the ceiling of 999 keeps the size times 65536 within 32 bits.
    double value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin != end && *begin == ' ')
        ++begin;
    if (std::from_chars(begin, end, value).ec != std::errc() || !(value > 0) || value > 999)
        return std::nullopt;
    return value;
}

// A point size as the font dialog's choice is shown and stored, four decimals ("%2.4f").
std::string PointsText(double points) {
    char text[32];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, points, std::chars_format::fixed, 4);
    return error == std::errc() ? std::string(text, end) : std::string("8.0000");
}

// The result points into the vector passed in, so it holds only as long as that vector lives
// unchanged. Names are compared exactly, and of two equal ones the first is found.
const PrinterQueue* FindQueue(const std::vector<PrinterQueue>& queues, const std::string& name) {
    auto it = std::find_if(queues.begin(), queues.end(),
                           [&](const PrinterQueue& q) { return q.name == name; });
    return it == queues.end() ? nullptr : &*it;
}

// The format must contain exactly one %s. A text too long for the buffer is cut off, not overrun.
void ShowFormatted(const char* format, const std::string& text) {
    char message[kTextLimit + 64];
    std::snprintf(message, sizeof message, format, text.c_str());
    ShowError(WindowMessages(), message);
}

QString Local(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Each function asks for the program's settings when it is called, not when the sources are built.
PrinterDialogSources ProgramPrinterDialogSources() {
    PrinterDialogSources sources;
    sources.queues = [] { return ListPrinterQueues(); };
    sources.defaultQueue = [] {
        platform::ReturnCode rc = 0;
        // The return code is dropped: the dialog goes by the name alone and falls back to another
        // queue when it is empty.
        return DefaultPrinterQueue(rc);
    };
    sources.readFont = [] { return ProgramSettings().QueryPrintFont(); };
    sources.writeFont = [](const FontAttrs& font) { ProgramSettings().WritePrintFont(font); };
    sources.readPointSize = [] { return ProgramSettings().QueryPrintFontPointSize(); };
    sources.writePointSize = [](const std::string& size) {
        ProgramSettings().WritePrintFontPointSize(size);
    };
    return sources;
}

PrinterSetupDialog::PrinterSetupDialog(PrintSettings& settings, PrinterDialogSources sources,
                                       QWidget* reference)
    : ProgramDialog(kLayout, reference), settings_(settings), sources_(std::move(sources)) {
    SetCloseCommand(kCancel);
    auto* list = Control<QListWidget>(kQueueList);
    list->installEventFilter(this);
    // A double click arrives here. Enter is caught earlier by eventFilter, which calls the same
    // PickEntry.
    connect(list, &QListWidget::itemActivated, this,
            [this, list](QListWidgetItem* item) { PickEntry(list->row(item)); });
    // The ranges are set before Open puts in the values, because a spin box forces a value into
    // the range it has at that moment.
    auto* margin = Control<QSpinBox>(kMarginSpin);
    margin->setRange(0, 99);
    auto* tabs = Control<QSpinBox>(kTabsSpin);
    tabs->setRange(0, 25);
    Open();
}

void PrinterSetupDialog::Open() {
    // The margin and the tabs start the same every time, whatever was used last.
    Control<QSpinBox>(kMarginSpin)->setValue(0);
    Control<QSpinBox>(kTabsSpin)->setValue(3);
    Control<QLabel>(kFileText)->setText(Local(settings_.documentName));
    Control<QLineEdit>(kHeadingField)->setText(Local(settings_.heading));
    ReadFont();

    queues_ = sources_.queues ? sources_.queues() : std::vector<PrinterQueue>{};
    if (queues_.empty()) {
        ShowError(WindowMessages(), "No printer queue installed!");
        // The constructor cannot refuse to open, so this flag tells RunPrinterSetupDialog not to
        // show the dialog. The list stays empty and the queue in the settings is left as it was.
        usable_ = false;
        return;
    }
    // The spooler's default queue; without one (no spooler, or none defined) the one the list
    // marks, else the PDF file queue.
    std::string wanted = sources_.defaultQueue ? sources_.defaultQueue() : std::string();
    // Only the part before the first semicolon is the queue's name: "LASER;X" gives "LASER".
    // Without a semicolon, find returns npos and the whole text is kept.
    wanted = wanted.substr(0, wanted.find(';'));
    // Stored before the fallback is applied, so it stays empty when the spooler names no default.
    settings_.defaultQueueName = wanted;
    auto fallback = [&]() -> std::string {
        for (const PrinterQueue& q : queues_)
            if (q.isDefault) return q.name;
        for (const PrinterQueue& q : queues_)
            if (q.pdfFile) return q.name;
        // The list was found not to be empty above, so there is always a first queue to fall back
        // on.
        return queues_.front().name;
    };
    if (wanted.empty()) wanted = fallback();
    // A default that the list does not contain brings up one message, and then the fallback is
    // chosen. That one cannot fail, as its name comes from the same list.
    if (!ChooseQueue(queues_, wanted)) ChooseQueue(queues_, fallback());
    const PrinterQueue* chosen = FindQueue(queues_, settings_.queueName);
    settings_.defaultDescription = chosen ? chosen->description : std::string();
    Control<QLabel>(kPrinterText)->setText(Local(settings_.defaultDescription));

    auto* list = Control<QListWidget>(kQueueList);
    // Row n of the list must stay queues_[n], because PickEntry uses the row as an index. The
    // chosen entry is recognised by its address, so just one row is marked even if two queues
    // share a name.
    for (const PrinterQueue& q : queues_) {
        list->addItem(Local(q.description));
        if (chosen && &q == chosen) list->setCurrentRow(list->count() - 1);
    }
}

void PrinterSetupDialog::ReadFont() {
    std::string size = sources_.readPointSize ? sources_.readPointSize() : std::string();
    std::optional<double> read = PointsOf(size);
    // The text is replaced along with the number, so that the size shown is the size used.
    if (!read) size = "8.0";
    const double points = read.value_or(kDefaultPoints);
    const FontAttrs stored = sources_.readFont ? sources_.readFont() : FontAttrs{};
    if (stored.HasFont()) {
        settings_.fontAttrs = stored;
        settings_.useFaceName = 0;
        settings_.pointSize = static_cast<std::int32_t>(std::lround(points * 65536));
        ShowFontText(stored.FaceName, size);
    } else {
        settings_.useFaceName = 1;
        settings_.faceName = "Courier";
        settings_.fontSelection = 0;
        settings_.pointSize = static_cast<std::int32_t>(points);
        ShowFontText(settings_.faceName, size);
    }
}

void PrinterSetupDialog::ShowFontText(const std::string& face, const std::string& size) {
    char text[kTextLimit + 64];
    std::snprintf(text, sizeof text, "%s Pointsize %s", face.c_str(), size.c_str());
    Control<QLabel>(kFontText)->setText(Local(text));
}

bool PrinterSetupDialog::ChooseQueue(const std::vector<PrinterQueue>& queues,
                                     const std::string& name) {
    // The name looked for is recorded even when the search fails; queueName then keeps the last
    // queue that was found.
    settings_.lookupQueueName = name;
    if (!FindQueue(queues, name)) {
        ShowFormatted("Couldn't find queue for printer %s.", name);
        return false;
    }
    settings_.queueName = name;
    return true;
}

// The fresh list goes to the caller's vector and not to queues_, since the rows on screen still
// belong to the old one.
bool PrinterSetupDialog::EnumerateAgain(std::vector<PrinterQueue>& queues) {
    queues = sources_.queues ? sources_.queues() : std::vector<PrinterQueue>{};
    if (!queues.empty()) return true;
    ShowError(WindowMessages(), "No printer queue installed!");
    ShowError(WindowMessages(), "Can't open queue devices. Printing is not possible.");
    return false;
}

void PrinterSetupDialog::PickEntry(int row) {
    // The row is -1 when Enter is pressed in a list without a current entry.
    if (row < 0 || row >= static_cast<int>(queues_.size())) return;
    const PrinterQueue picked = queues_[static_cast<std::size_t>(row)];
    std::vector<PrinterQueue> now;
    // The spooler is asked again because the queue may have gone since the dialog opened. If it
    // has, the earlier choice and the printer shown stay.
    if (!EnumerateAgain(now) || !ChooseQueue(now, picked.name)) return;
    settings_.selectedDescription = picked.description;
    Control<QLabel>(kPrinterText)->setText(Local(picked.description));
}

void PrinterSetupDialog::ChooseFont() {
    settings_.fontDialogOpen = 1;
    FontAttrs font = settings_.fontAttrs;
    if (settings_.useFaceName || !font.HasFont()) {
        // The dialog starts on the font jobs would use: the face by name at its size.
        const QFont face(
            HostFamily(Local(settings_.faceName.empty() ? "Courier" : settings_.faceName)));
        // Brings both units to 65536ths: 8 whole points become 524288, while the other form is
        // there already. A stored size below one point, such as 0.5, was cut to 0 by ReadFont and
        // starts the dialog at 8 points.
        const std::int32_t points =
            settings_.useFaceName ? settings_.pointSize << 16 : settings_.pointSize;
        font = OutlineAttrsFromFont(face, points > 0 ? points : 8 << 16);
    }
    // Any result but 0 leaves the font, its size and the profile untouched.
    if (SetFont(this, font, kFontDlgHelpButton) == 0) {
        settings_.fontAttrs = font;
        // The size comes in 65536ths, so useFaceName must be cleared with it, or the number would
        // be taken for whole points. For 688128 the text is "10.5000".
        settings_.pointSize = LastFontPointSize();
        settings_.useFaceName = 0;
        const std::string size = PointsText(settings_.pointSize / 65536.0);
        ShowFontText(font.FaceName, size);
        // The font is written to the profile at once, so a later Cancel of the printer dialog does
        // not take it back.
        if (sources_.writeFont) sources_.writeFont(font);
        if (sources_.writePointSize) sources_.writePointSize(size);
    }
    settings_.fontDialogOpen = 0;
}

void PrinterSetupDialog::Setup() {
    std::vector<PrinterQueue> now;
    if (!EnumerateAgain(now)) return;
    const std::string name = settings_.queueName;
    const PrinterQueue* queue = FindQueue(now, name);
    if (!queue) {
        ShowFormatted("Couldn't find queue for printer %s.", name);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (queue->pdfFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setPrinterName(Local(name));
    }
    // QPrinter ignores a printer name it does not know and keeps the one it had. The name is
    // therefore read back, or the page of some other printer would be set up.
    if (!printer.isValid() || (!queue->pdfFile && printer.printerName() != Local(name))) {
        ShowError(WindowMessages(), "Wrong printer parameters.");
        return;
    }
    const PrintPageSetup& kept = settings_.pageSetup;
    // A page setup is reused only for the queue it was made for. After a change of queue the page
    // dialog starts from the new printer's own values.
    if (kept.set && kept.printerName == name) ApplyPageSetup(printer, kept);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Kept together with the queue's name, which the test above compares the next time.
    settings_.pageSetup = PageSetupFromPrinter(printer, name);
}

void PrinterSetupDialog::Accept() {
    // These three fields reach the settings only here. Cancel leaves them as they were, but does
    // not undo a queue, font or page setup already chosen.
    settings_.heading = LocalText(Control<QLineEdit>(kHeadingField)->text(), kTextLimit);
    settings_.leftMargin = Control<QSpinBox>(kMarginSpin)->value();
    settings_.tabExpansion = Control<QSpinBox>(kTabsSpin)->value();
    accept();
}

void PrinterSetupDialog::OnCommand(int id) {
    switch (id) {
    case kOk:
        Accept();
        return;
    case kCancel:
        reject();
        return;
    case kFonts:
        ChooseFont();
        return;
    case kSetup:
        Setup();
        return;
    default:
        return;
    }
}

bool PrinterSetupDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the list picks its entry, as a double click does, and presses no button.
    if (event->type() == QEvent::KeyPress && watched == Control<QListWidget>(kQueueList)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickEntry(Control<QListWidget>(kQueueList)->currentRow());
            return true;
        }
    }
    // Everything else, other keys on the list included, goes on to the base class.
    return ProgramDialog::eventFilter(watched, event);
}

bool RunPrinterSetupDialog(QWidget* reference, PrintSettings& settings,
                           const PrinterDialogSources& sources) {
    // The constructor has already looked up the queues and shown any message about them. It also
    // writes the queue and font into the settings, so these can have changed even when the result
    // is false.
    PrinterSetupDialog dialog(settings, sources, reference);
    if (!dialog.Usable()) return false;
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
