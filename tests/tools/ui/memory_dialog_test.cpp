// The memory overview window: its texts, the host's figures against /proc/meminfo, the Set
// button's intervals, a window opened again starting at 1000 ms, and a machine without a swap
// file still refreshing its memory figures.
#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"
#include "tools/ui/memory_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <memory>

using namespace qob;
using D = MemoryDialog;

namespace {

// A kilobyte figure as the window shows it ("16.384"), back as a number.
std::uint64_t Shown(const QWidget* dialog, int id) {
    // An empty label gives 0, as does text that is no number. The control must exist, since the
    // pointer is not checked.
    return FindControl<QLabel>(dialog, id)->text().remove('.').toULongLong();
}

// Takes the key without its colon and returns 0 when no line has it.
std::uint64_t MemInfoKB(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string name, unit;
    std::uint64_t value = 0;
    while (in >> name >> value) {
        // Takes the rest of the line, "kB" or nothing at all, so that a line without a unit does
        // not upset the reading of the next name.
        std::getline(in, unit);
        if (name == key + ":") return value;
    }
    return 0;
}

// A machine of 16 MB with a swap file of 2 MB, unless told otherwise.
struct FakeMachine {
    // Goes up with each reading of the memory figures, which lets a test see the dialog's timer at
    // work.
    int memoryQueries = 0;
    bool swapFile = true;

    // The functions hold a pointer to this machine, so it must outlive whatever uses them. In
    // return, every set handed out sees a later change of swapFile and adds to the same counter.
    MemorySources Get() {
        MemorySources s;
        s.memory = [this](platform::MemoryFigures& f) {
            ++memoryQueries;
            // Sources report bytes and the window shows kilobytes: 16 << 20 is 16777216, divided
            // by 1024 gives 16384, shown as "16.384".
            f.totalPhysical = 16ull << 20;
            f.totalResident = 10ull << 20;
            f.totalAvailable = 6ull << 20;
            f.maxPrivate = 5ull << 20;
            f.maxShared = 4ull << 20;
            return platform::NO_ERROR;
        };
        // The page size is the exception and stays in bytes, so 4096 appears as "4.096".
        s.pageSize = [] { return 4096u; };
        // The window divides the first number by ten: 20, 45, 0 becomes "2.45 - 0".
        s.version = [] { return std::array<std::uint32_t, 3>{20, 45, 0}; };
        // On failure it returns false without using the message service, so an error text found in
        // the tests comes from the caller.
        s.swapPath = [this](std::string& path, int, MessageService&) {
            if (!swapFile) return false;
            path = "C:\\SWAPPER.DAT";
            return true;
        };
        s.swapSize = [](const std::string&) { return std::optional<std::uint64_t>(2u << 20); };
        return s;
    }
};

} // namespace

// Most tests build the dialog directly on a FakeMachine and read its labels by id; one uses the
// host's real sources and one goes through the main window's command. Settings, swap watch and
// messages are passed in from outside, so a test can look at them after a dialog has gone or share
// them between two dialogs.
class MemoryDialogTest : public QObject {
    Q_OBJECT

    template <class T = QWidget> static T* Ctl(const QWidget* dialog, int id) {
        return FindControl<T>(dialog, id);
    }
    static QString Text(const QWidget* dialog, int id) { return Ctl<QLabel>(dialog, id)->text(); }

private slots:
    void textsAndFigures() {
        MemoryOverviewSettings settings;
        FakeMachine machine;
        SwapFileWatch swap(machine.Get());
        RecordingMessageService messages;
        // Declared last so that it is destroyed first, while the objects it was given still exist.
        D dialog(settings, swap, machine.Get(), messages, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a Memory overview"));
        QCOMPARE(dialog.DialogId(), 121);
        const std::pair<int, const char*> labels[] = {
            {20005, "This dialog monitors memory resources used on your system."},
            {20006, "Note that these numbers are advisory and refer to kilobytes."},
            {20008, "Page Size:"},
            {20000, "Physical available"},
            {20001, "Resident"},
            {20002, "Available to all processes"},
            {20003, "QOB V7.5a private available"},
            {20004, "QOB V7.5a shared available"},
            {20007, "Update interval in milliseconds"}};
        for (auto [id, text] : labels)
            QCOMPARE(Text(&dialog, id), QString(text));
        QStringList shared;
        // Two labels share the id 20009, so both are collected and their order is checked too.
        for (QWidget* w : FindControls(&dialog, 20009))
            shared << qobject_cast<QLabel*>(w)->text();
        QCOMPARE(shared, (QStringList{"OS/2 version:", "SWAPPER.DAT"}));
        QCOMPARE(Ctl<QPushButton>(&dialog, 20017)->text(), QString("Set"));
        QCOMPARE(Ctl<QPushButton>(&dialog, 20018)->text(), QString("Quit"));
        QCOMPARE(Ctl<QPushButton>(&dialog, 20022)->text(), QString("Help"));
        QCOMPARE(Ctl<QLineEdit>(&dialog, 20016)->text(), QString("1000"));
        QCOMPARE(Ctl<QLineEdit>(&dialog, 20016)->maxLength(), 5);

        // No event loop has run since the constructor, so these figures come from a first reading
        // made there and not from a timer.
        QCOMPARE(Text(&dialog, 20020), QString("4.096"));
        QCOMPARE(Text(&dialog, 20019), QString("2.45 - 0"));
        QCOMPARE(Text(&dialog, 20010), QString("16.384"));
        QCOMPARE(Text(&dialog, 20011), QString("10.240"));
        QCOMPARE(Text(&dialog, 20012), QString("6.144"));
        QCOMPARE(Text(&dialog, 20013), QString("5.120"));
        // The same text as the page size by coincidence: here it is 4 MB given in kilobytes.
        QCOMPARE(Text(&dialog, 20014), QString("4.096"));
        QCOMPARE(Text(&dialog, 20023), QString("2.048"));
        QCOMPARE(dialog.MemoryInterval(), 1000);
        QCOMPARE(dialog.SwapInterval(), 2000);
        QVERIFY(messages.Texts().empty());
    }

    void theHostsFiguresMatchMeminfo() {
        MemoryOverviewSettings settings;
        SwapFileWatch swap(HostMemorySources());
        RecordingMessageService messages;
        D dialog(settings, swap, HostMemorySources(), messages, nullptr);
        // The total does not move while the system runs, so it can be compared exactly, unlike the
        // available memory below.
        QCOMPARE(Shown(&dialog, 20010), MemInfoKB("MemTotal"));
        // The window's available figure includes free swap space, so that is added to what the
        // kernel calls available.
        const std::uint64_t available = MemInfoKB("MemAvailable") + MemInfoKB("SwapFree");
        const std::uint64_t shown = Shown(&dialog, 20012);
        // Memory moves between the two reads; a tenth of the machine is plenty of room.
        const std::uint64_t tolerance = MemInfoKB("MemTotal") / 10;
        // The tolerance is added on either side because these numbers are unsigned: a subtraction
        // that went below zero would wrap to a huge value.
        QVERIFY2(shown + tolerance >= available && shown <= available + tolerance,
                 qPrintable(QString("%1 against %2").arg(shown).arg(available)));
        QVERIFY(Shown(&dialog, 20011) <= Shown(&dialog, 20010));
        QVERIFY(Shown(&dialog, 20020) >= 4096);
    }

    void setChangesOnlyTheMemoryInterval_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("alarm");
        QTest::newRow("500") << "500" << 500 << false;
        // The highest number that fits the field's five characters is accepted.
        QTest::newRow("99999") << "99999" << 99999 << false;
        QTest::newRow("zero") << "0" << 1000 << true;
        QTest::newRow("empty") << "" << 1000 << true;
        QTest::newRow("letters") << "abc" << 1000 << true;
        // Short enough for the field, so it has to be turned down for its value.
        QTest::newRow("negative") << "-200" << 1000 << true;
    }
    void setChangesOnlyTheMemoryInterval() {
        QFETCH(QString, typed);
        QFETCH(int, interval);
        QFETCH(bool, alarm);
        MemoryOverviewSettings settings;
        FakeMachine machine;
        SwapFileWatch swap(machine.Get());
        RecordingMessageService messages;
        D dialog(settings, swap, machine.Get(), messages, nullptr);
        // The beep record is shared by all rows, so a beep from an earlier one would otherwise
        // count here.
        ResetRecordedBeeps();
        Ctl<QLineEdit>(&dialog, 20016)->setText(typed);
        Ctl<QPushButton>(&dialog, 20017)->click();
        QCOMPARE(dialog.MemoryInterval(), interval);
        // The interval is kept in the dialog and in the settings, and both must agree, also when
        // bad input put 1000 back.
        QCOMPARE(settings.updateInterval, interval);
        QCOMPARE(dialog.SwapInterval(), 2000);
        // Refused input must not leave the timers stopped.
        QVERIFY(dialog.Refreshing());
        QCOMPARE(RecordedBeeps().count > 0, alarm);
    }

    void reopeningStartsAt1000AndQuitCloses() {
        RecordingMessageService messages;
        MainWindowEngine engine;
        engine.messages = &messages;
        engine.presentDrives = [] { return std::string("C"); };
        MainFrame frame(engine);
        FakeMachine machine;
        RegisterMemoryCommands(engine.commands, *frame.Client(), machine.Get());
        frame.show();

        frame.Client()->Command(ids::kMemoryButton);
        // A QPointer turns null when the dialog is deleted, so the later checks prove it is gone
        // and not merely hidden.
        QPointer<D> first = qobject_cast<D*>(frame.Client()->ShowModeless(ids::kMemoryDialog));
        QVERIFY(first);
        Ctl<QLineEdit>(first, 20016)->setText("250");
        Ctl<QPushButton>(first, 20017)->click();
        QCOMPARE(first->MemoryInterval(), 250);
        // The figures refresh on their own at the interval set.
        const int queries = machine.memoryQueries;
        // Two more readings show a timer that repeats. At 250 ms they take about half a second,
        // well within the time QTRY waits.
        QTRY_VERIFY(machine.memoryQueries >= queries + 2);
        Ctl<QPushButton>(first, 20018)->click();
        QTRY_VERIFY(!first);

        frame.Client()->Command(ids::kMemoryButton);
        QPointer<D> second = qobject_cast<D*>(frame.Client()->ShowModeless(ids::kMemoryDialog));
        QVERIFY(second && second != first);
        QCOMPARE(second->MemoryInterval(), 1000);
        QCOMPARE(Ctl<QLineEdit>(second, 20016)->text(), QString("1000"));
        // The engine's record outlives the first window and held its 250, so opening the dialog
        // again must write 1000 back.
        QCOMPARE(engine.records->memoryOverviewSettings.updateInterval, 1000);
        second->close(); // the frame's close is Quit
        QTRY_VERIFY(!second);
    }

    void withoutASwapFileTheMemoryFiguresStillRefresh() {
        MemoryOverviewSettings settings;
        FakeMachine machine;
        machine.swapFile = false;
        SwapFileWatch swap(machine.Get());
        RecordingMessageService messages;
        {
            // The inner block destroys this dialog before the next one is made on the same
            // settings and swap watch.
            D dialog(settings, swap, machine.Get(), messages, nullptr);
            QVERIFY(dialog.Refreshing());
            QCOMPARE(Text(&dialog, 20010), QString("16.384"));
            // An unknown swap size is shown as an empty label, not as 0.
            QCOMPARE(Text(&dialog, 20023), QString());
            dialog.RefreshSwap();
            dialog.RefreshSwap();
        }
        D again(settings, swap, machine.Get(), messages, nullptr);
        again.RefreshSwap();
        // The missing file is reported once for all these attempts, across both dialogs, so what
        // remembers the report has to outlive a single dialog.
        QCOMPARE(messages.Texts(), std::vector<std::string>{"Error retrieving SWAPPER.DAT path."});
        // Found again: shown, and a later loss is told again.
        machine.swapFile = true;
        // The swap watch notices the change because its sources read swapFile from the machine at
        // each call.
        again.RefreshSwap();
        QCOMPARE(Text(&again, 20023), QString("2.048"));
    }
};

QTEST_MAIN(MemoryDialogTest)
#include "memory_dialog_test.moc"
