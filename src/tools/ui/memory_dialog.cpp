// The memory overview window.
#include "tools/ui/memory_dialog.h"

#include "gui/window_helpers.h"
#include "shell/ui/client_window.h"
#include "shell/ui/command_table.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace qob {
namespace {

using K = ControlKind;
using D = MemoryDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, S = kStyleText;
// The label column ends at 146 (8 + 138), which leaves a gap of 4 before the values, and these end
// at 250 within the dialog's width of 260.
constexpr int kLabelX = 8, kValueX = 150, kLabelWidth = 138, kValueWidth = 100;

// The vertical positions count from the bottom edge: the first note stands at 166 of 178, the
// buttons at 6. Two captions carry the id kLabels, so a lookup by that id cannot tell them apart;
// code that has to change one of them needs an id of its own for it. The limit of 5 on the
// interval field matches the 5 characters that OnCommand reads from it.
constexpr ControlLayout kControls[] = {
    {D::kNote1, K::Static, "This dialog monitors memory resources used on your system.", S, 8, 166,
     248, 8},
    {D::kNote2, K::Static, "Note that these numbers are advisory and refer to kilobytes.", S, 8,
     157, 248, 8},
    {D::kPageSizeLabel, K::Static, "Page Size:", S, kLabelX, 142, kLabelWidth, 8},
    {D::kPageSize, K::Static, "", S, kValueX, 142, kValueWidth, 8},
    {D::kLabels, K::Static, "OS/2 version:", S, kLabelX, 132, kLabelWidth, 8},
    {D::kVersion, K::Static, "", S, kValueX, 132, kValueWidth, 8},
    {D::kPhysicalLabel, K::Static, "Physical available", S, kLabelX, 118, kLabelWidth, 8},
    {D::kPhysical, K::Static, "", S, kValueX, 118, kValueWidth, 8},
    {20001, K::Static, "Resident", S, kLabelX, 108, kLabelWidth, 8},
    {D::kResident, K::Static, "", S, kValueX, 108, kValueWidth, 8},
    {20002, K::Static, "Available to all processes", S, kLabelX, 98, kLabelWidth, 8},
    {D::kAvailable, K::Static, "", S, kValueX, 98, kValueWidth, 8},
    {20003, K::Static, "QOB V7.5a private available", S, kLabelX, 88, kLabelWidth, 8},
    {D::kPrivate, K::Static, "", S, kValueX, 88, kValueWidth, 8},
    {20004, K::Static, "QOB V7.5a shared available", S, kLabelX, 78, kLabelWidth, 8},
    {D::kShared, K::Static, "", S, kValueX, 78, kValueWidth, 8},
    {D::kLabels, K::Static, "SWAPPER.DAT", S, kLabelX, 64, kLabelWidth, 8},
    {D::kSwapSize, K::Static, "", S, kValueX, 64, kValueWidth, 8},
    {D::kIntervalLabel, K::Static, "Update interval in milliseconds", S, kLabelX, 46, kLabelWidth,
     8},
    {D::kIntervalField, K::EntryField, "1000", kStyleMargin | T | G, kValueX, 45, 40, 10, nullptr,
     nullptr, 5},
    {D::kSet, K::PushButton, "Set", T | G, 8, 6, 48, 14},
    {D::kQuit, K::PushButton, "Quit", kStyleDefault | T, 62, 6, 48, 14},
    {D::kHelp, K::PushButton, "Help", kStyleHelp | T, 116, 6, 48, 14},
};

constexpr DialogLayout kLayout{121, "QOB V7.5a Memory overview", 260, 178, kControls};

// RefreshMemory pairs these ids with the figures by position, so the order and the length must
// follow MemoryKB. A figure added there without an id here would make its loop read past the end
// of this array.
constexpr int kValues[] = {D::kPhysical, D::kResident, D::kAvailable, D::kPrivate, D::kShared};

} // namespace

// The settings, the swap watch and the message service are kept as references and must outlive the
// dialog, which lasts until Quit deletes it. Only the sources become the dialog's own.
MemoryDialog::MemoryDialog(MemoryOverviewSettings& settings, SwapFileWatch& swap,
                           MemorySources sources, MessageService& messages, QWidget* reference)
    : ProgramDialog(kLayout, reference), settings_(settings), swap_(swap),
      sources_(std::move(sources)), messages_(messages) {
    setModal(false);
    // Closing the frame runs the Quit command, so the timers stop and the object is deleted that
    // way too.
    SetCloseCommand(kQuit);
    for (int id :
         {kPageSize, kVersion, kPhysical, kResident, kAvailable, kPrivate, kShared, kSwapSize})
        Control<QLabel>(id)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(&memoryTimer_, &QTimer::timeout, this, &MemoryDialog::RefreshMemory);
    connect(&swapTimer_, &QTimer::timeout, this, &MemoryDialog::RefreshSwap);

    // Every opening starts at the default interval, whatever was set before.
    settings_.updateInterval = kDefaultUpdateInterval;
    // Both values are read once, as they do not change while the window is open. A source that is
    // not set leaves its label empty.
    if (sources_.pageSize) SetValue(kPageSize, DottedNumber(sources_.pageSize()));
    if (sources_.version) SetValue(kVersion, VersionText(sources_.version()));
    // Without a swap path the memory figures are still worth showing; the swap file is looked
    // for again at each of its refreshes.
    swap_.Start(messages_);
    // Both groups are filled here so that the window does not open with blank figures. The timers
    // start only afterwards, so no tick can arrive while a message from one of these first calls
    // is still open.
    RefreshMemory();
    RefreshSwap();
    memoryTimer_.start(kDefaultUpdateInterval);
    swapTimer_.start(kSwapUpdateInterval);
}

void MemoryDialog::SetValue(int id, const std::string& text) {
    Control<QLabel>(id)->setText(QString::fromLatin1(text));
}

// The timer and the constructor both come through here. When the query fails, the labels keep the
// figures of the last good one.
void MemoryDialog::RefreshMemory() {
    // A failure's box is open: the next tick retries once it is closed.
    if (refreshing_) return;
    refreshing_ = true;
    MemoryKB kb{};
    if (QueryMemoryKB(sources_, kb, messages_) == platform::NO_ERROR)
        for (size_t i = 0; i < kb.size(); ++i)
            SetValue(kValues[i], DottedNumber(kb[i]));
    refreshing_ = false;
}

// The guard is shared with RefreshMemory: while a message of either refresh is open, the ticks of
// both are dropped, not queued.
void MemoryDialog::RefreshSwap() {
    if (refreshing_) return;
    refreshing_ = true;
    const std::optional<std::uint64_t> kb = swap_.SizeKB(messages_);
    // Without a size the label is emptied, unlike the memory figures, so an old size is never
    // taken for the present one.
    SetValue(kSwapSize, kb ? DottedNumber(*kb) : std::string());
    refreshing_ = false;
}

void MemoryDialog::OnCommand(int id) {
    switch (id) {
    case kSet: {
        const std::optional<int> interval =
            ParseUpdateInterval(LocalText(Control<QLineEdit>(kIntervalField)->text(), 5));
        if (!interval) {
            // Not a positive number: the interval stays.
            AlarmAndFocus(kIntervalField);
            return;
        }
        settings_.updateInterval = *interval;
        // Starting a running timer begins its wait anew: with 5000 set, the next refresh comes
        // five seconds after the click, however much of the old interval had passed. The swap
        // file's timer keeps its own pace.
        memoryTimer_.start(*interval);
        return;
    }
    case kQuit:
        // The window goes: the next Open makes a new one.
        memoryTimer_.stop();
        swapTimer_.stop();
        hide();
        deleteLater();
        return;
    default:
        return;
    }
}

void RegisterMemoryCommands(CommandTable& table, ClientWindow& window, MemorySources sources) {
    QPointer<ClientWindow> self(&window);
    // The dialogs hold this watch by reference only. The shared pointer captured by the handler
    // below keeps it alive from one dialog to the next.
    auto swap = std::make_shared<SwapFileWatch>(sources);
    table.AddModelessDialog(ids::kMemoryDialog, [self, swap, sources]() -> QWidget* {
        if (!self) return nullptr;
        return new MemoryDialog(self->Engine().records->memoryOverviewSettings, *swap, sources,
                                self->Messages(), self);
    });
}

} // namespace qob
