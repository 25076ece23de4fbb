// windowbench's container case.
#include "container_bench.h"
#include "heartbeat.h"

#include "tools/ui/container_commands.h"
#include "tools/ui/container_model.h"
#include "tools/ui/container_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace qob {
namespace {

// tookMs ends when done first holds; the two stall figures also cover the 300 ms after it.
struct Watched {
    double tookMs = 0, longestMs = 0, p99Ms = 0;
};

// Runs the event loop with a 1 ms heartbeat: start runs on this thread at once, the watch ends
// 300 ms after done first holds. The gaps between the beats are the times the window could not
// react.
Watched Watch(const std::function<void()>& start, const std::function<bool()>& done) {
    // Declared before the heartbeat, which keeps a reference to it, and so destroyed after it.
    QElapsedTimer clock;
    clock.start();
    // 0 means that done has not held yet.
    qint64 doneAt = 0;
    Heartbeat heartbeat(clock, [] { return std::string(" in the container"); });
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Once done has held it is not asked again, so a later change cannot restart the wait.
        // Nothing else here ends the loop: a done that never holds keeps exec running for good.
        if (!doneAt) {
            if (!done()) return;
            doneAt = clock.nsecsElapsed();
        }
        if (clock.nsecsElapsed() - doneAt > 300'000'000) QApplication::exit(0);
    });
    // The heartbeat starts before start runs. Timers cannot fire while start holds this thread, so
    // all the time it takes shows up in the first gap.
    heartbeat.Start();
    watch.start();
    start();
    QApplication::exec();
    Watched w;
    w.tookMs = static_cast<double>(doneAt) / 1e6;
    w.longestMs = heartbeat.Longest();
    w.p99Ms = heartbeat.Percentile(0.99);
    return w;
}

void Print(const char* name, const Watched& w) {
    std::printf("%-32s done %7.0f ms, longest stall %5.1f ms, 99th pct %5.2f ms\n", name, w.tookMs,
                w.longestMs, w.p99Ms);
}

// The record follows from i alone, and the file number keeps the paths distinct. For i = 1000 the
// path is DIR003, SUB24, FILE0001000.CPP and the size 37000.
ContainerRecord RecordOf(int i) {
    char path[96];
    std::snprintf(path, sizeof path, "C:\\PROJECTS\\DIR%03d\\SUB%02d\\FILE%07d.%s", i % 997, i % 61,
                  i,
                  i % 3 == 0   ? "TXT"
                  : i % 3 == 1 ? "CPP"
                               : "PDF");
    ContainerRecord record{path, static_cast<std::uint64_t>(i) * 37, 0, {}};
    // Rounds up to whole blocks of 4096: 37000 takes 10 blocks, 40960 bytes, and a size of 0 stays
    // 0.
    record.alloc = (record.size + 4095) / 4096 * 4096;
    record.dates.fdateLastWrite = static_cast<std::uint16_t>((44 << 9) | (3 << 5) | 14);
    record.dates.ftimeLastWrite = static_cast<std::uint16_t>((12 << 11) | (30 << 5));
    record.dates.fdateLastAccess = record.dates.fdateLastWrite;
    record.dates.fdateCreation = record.dates.fdateLastWrite;
    return record;
}

// Both must hold: the last row is the current one, and at least part of it lies in the visible
// area. rows has to be at least 1.
bool LastShown(QAbstractItemView* view, int rows) {
    const QModelIndex last = view->model()->index(rows - 1, 0);
    return view->currentIndex().row() == rows - 1 &&
           view->visualRect(last).intersects(view->viewport()->rect());
}

} // namespace

ContainerBenchResult RunContainerBench(MainFrame& frame, int records) {
    ClientWindow& client = *frame.Client();
    ContainerViewHost host;
    // The command sent next can open the window only once it is registered.
    RegisterContainerCommands(client.Engine().commands, client, host);
    client.Command(ids::kContainerButton);
    ContainerView* view = host.View();
    if (!view) {
        std::printf("container: the window did not open\n");
        // A stall this long exceeds the caller's limit, so a window that does not open fails the
        // run.
        return {1e9, false};
    }
    view->resize(900, 600);
    ContainerModel& model = *view->Model();
    ContainerControl& container = *view->Container();
    // Works off the events from opening and resizing, so they do not count in the first phase.
    QApplication::processEvents();

    // A search listing a million files as fast as its worker can, the icon view shown.
    std::atomic<bool> added = false;
    // Kept outside the start function, which returns at once and leaves the thread running while
    // the event loop beats.
    std::thread worker;
    const Watched feed = Watch(
        [&] {
            worker = std::thread([&] {
                for (int i = 0; i < records; ++i)
                    host.Feed().Add(RecordOf(i));
                added = true;
            });
        },
        [&] { return added && model.rowCount() == records; });
    // Destroying a thread that was not joined ends the program. added is already true here, so the
    // wait is short.
    worker.join();

    auto scrollToEnd = [&](int viewCommand) {
        // Switching the view comes before Watch and is not measured; CurrentView is asked
        // afterwards to get the view now shown.
        container.SetView(viewCommand);
        QAbstractItemView* shown = container.CurrentView();
        shown->setFocus();
        return Watch(
            [&] {
                // sendEvent delivers at once and does not take ownership, so the event can live on
                // the stack.
                QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                QApplication::sendEvent(shown, &end);
            },
            [&] { return LastShown(shown, records); });
    };
    const Watched iconEnd = scrollToEnd(ContainerControl::kIconView);
    // Asked again after the watch, to see that the last row is still in view 300 ms later.
    const bool iconAtEnd = LastShown(container.CurrentView(), records);
    const Watched detailEnd = scrollToEnd(ContainerControl::kDetailView);
    const bool detailAtEnd = LastShown(container.CurrentView(), records);

    // The next search empties the view and lists its first files.
    const Watched next = Watch(
        [&] {
            // Cleared and filled on the main thread this time, so this work counts as a stall too.
            // With records at 1000 the old list would already have the right row count, which is
            // why done also asks for nothing pending.
            host.Feed().Clear();
            for (int i = 0; i < 1000; ++i)
                host.Feed().Add(RecordOf(i));
        },
        [&] { return !host.Feed().Pending() && model.rowCount() == 1000; });

    std::printf("container view: %d records from a worker\n", records);
    Print("records, flat out (icon view)", feed);
    Print("Ctrl+End in the icon view", iconEnd);
    Print("Ctrl+End in the details view", detailEnd);
    Print("next search empties it", next);
    if (!iconAtEnd || !detailAtEnd) std::printf("container: the end was NOT reached\n");
    view->close();
    // Lets the closing finish while host still exists.
    QApplication::processEvents();
    return {std::max({feed.longestMs, iconEnd.longestMs, detailEnd.longestMs, next.longestMs}),
            iconAtEnd && detailAtEnd};
}

} // namespace qob
