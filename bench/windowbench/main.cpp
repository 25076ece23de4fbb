// windowbench: result lines added by a worker thread into the real main window's result list
// while a (simulated) search runs, in three phases: a million lines as fast as the worker can
// add them, then lines trickling in one by one below the million, then the next search clearing
// the full list and adding its first lines. A 1 ms timer on the main thread records the gaps
// between its ticks: the longest gap is the longest time the window could not react. Then the
// time to scroll to the end of the list and back. Last, a result list of --print lines printed
// from the window (the print button, the printer dialog, the list-printing thread) into the PDF
// file queue while the user pages through the list. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Exit code 1 when a stall exceeds the limit or the end of the
// list was not reached. The list draws file icons ("Show icons" on) unless --no-icons is given.
// Last, the container view (container_bench.cpp) gets as many records as the list had lines.
#include "container_bench.h"
#include "heartbeat.h"
#include "gui/control_lookup.h"
#include "gui/qt_message_service.h"
#include "gui/result_list_model.h"
#include "gui/result_list_view.h"
#include "search/result_list.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_search_window.h"
#include "tools/ui/print_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace qob;

namespace {

constexpr double kStallLimitMs = 50.0;

struct Options {
    int lines = 1000000;
    int trickle = 2000; // lines added one by one after the million, 0.5 ms apart
    int print = 100000; // lines of the printed result list, 0: no printing
    bool icons = true;  // "Show icons" on
};

Options ParseOptions(int argc, char* argv[]) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lines") && i + 1 < argc)
            o.lines = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--trickle") && i + 1 < argc)
            o.trickle = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--print") && i + 1 < argc)
            o.print = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-icons"))
            o.icons = false;
    }
    return o;
}

// Line i of a content search's output: a file name line, the hit description and a hit line.
void LineText(int i, char* text, size_t size) {
    switch (i % 3) {
    case 0:
        std::snprintf(text, size, "C:\\PROJECTS\\DIR%03d\\SUB%02d\\FILE%07d.TXT", i % 997, i % 61,
                      i);
        break;
    case 1:
        std::snprintf(text, size, "Line:  %6d  searched for: needle", i % 5000 + 1);
        break;
    default:
        std::snprintf(text, size, "=> %4d %3d the needle sits in this line of text %d", i % 900,
                      i % 70, i);
    }
}

// One phase: the worker runs while the main thread's event loop ticks; the phase ends when the
// worker is done and the window shows every line, plus 300 ms for the last batch.
struct PhaseResult {
    double workerMs = 0, shownMs = 0, maxGapMs = 0, p99GapMs = 0;
    size_t ticks = 0;
};

PhaseResult RunPhase(ResultList& results, ResultListModel& model,
                     const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    qint64 workerEnd = 0, shownAt = 0;
    std::atomic<bool> done = false;

    Heartbeat heartbeat(clock, [&model] {
        return ", " + std::to_string(model.rowCount()) + " rows shown";
    });
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!done || model.rowCount() != results.Count()) return;
        if (!shownAt) shownAt = clock.nsecsElapsed();
        if (clock.nsecsElapsed() - shownAt > 300'000'000)
            QApplication::exit(0); // quit() would close the windows
    });
    heartbeat.Start();
    watch.start();
    std::thread worker([&] {
        work();
        workerEnd = clock.nsecsElapsed();
        done = true;
    });
    QApplication::exec();
    worker.join();

    PhaseResult r;
    r.workerMs = static_cast<double>(workerEnd) / 1e6;
    r.shownMs = static_cast<double>(shownAt) / 1e6;
    r.maxGapMs = heartbeat.Longest();
    r.p99GapMs = heartbeat.Percentile(0.99);
    r.ticks = heartbeat.Gaps().size();
    return r;
}

// The result list printed from the window into the PDF file queue: the printer dialog is
// accepted as it opens, then the main thread's gaps are recorded until the printing thread has
// ended, while a timer pages down the list every 20 ms as a user reading it would.
PhaseResult RunPrintPhase(ClientWindow& client, ResultListView& view, const QString& pdf,
                          bool& printed) {
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<PrinterSetupDialog*>(QApplication::activeModalWidget())) {
            accept.stop();
            FindControl<QPushButton>(dialog, PrinterSetupDialog::kOk)->click();
        }
    });
    accept.start(1);
    client.Command(1053);
    accept.stop();

    QElapsedTimer clock;
    clock.start();
    Heartbeat heartbeat(clock, [] { return std::string(" while printing"); });
    QTimer reader;
    reader.setInterval(20);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(bar->value() + bar->pageStep());
    });
    qint64 endedAt = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!client.Tools().Alive()) {
            endedAt = clock.nsecsElapsed();
            QApplication::exit(0);
        }
    });
    heartbeat.Start();
    reader.start();
    watch.start();
    QApplication::exec();
    client.Tools().WaitForAll(ToolThreads::Wait::ForEnd);
    printed = QFileInfo(pdf).size() > 0;

    PhaseResult r;
    r.workerMs = r.shownMs = static_cast<double>(endedAt) / 1e6;
    r.maxGapMs = heartbeat.Longest();
    r.p99GapMs = heartbeat.Percentile(0.99);
    r.ticks = heartbeat.Gaps().size();
    return r;
}

void Print(const char* name, const PhaseResult& r) {
    std::printf("%-26s worker %6.0f ms, all shown %6.0f ms, %6zu ticks, longest stall %5.1f ms, "
                "99th pct %5.2f ms\n",
                name, r.workerMs, r.shownMs, r.ticks, r.maxGapMs, r.p99GapMs);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const Options options = ParseOptions(argc, argv);
    QApplication app(argc, argv);
    SetMessageResponder([](const MessageBox&) { return MessageButton::Ok; });

    MainWindowEngine engine;
    ResultList results(engine.run.Stops, WindowMessages());
    engine.results = &results;
    engine.presentDrives = [] { return std::string("CD"); };
    engine.startSearch = [](bool) { return 0; };
    MainFrame frame(engine);
    frame.resize(1024, 700);
    frame.show();
    MainSearchWindow window(*frame.Client());
    auto* view = FindControl<ResultListView>(frame.Client(), 1001);
    if (options.icons) FindControl<QCheckBox>(frame.Client(), 1050)->click();
    ResultListModel& model = *view->ResultModel();
    QApplication::processEvents();

    // What the search's worker does besides adding lines: counters and the status line.
    SearchRun& run = engine.run;
    auto report = [&](int i, const char* text) {
        if (i % 3 == 0) {
            ++run.EntriesSeen;
            ++run.FilesFound;
        }
        if (i % 4096 == 0) {
            window.WriteCounters(run);
            window.SetCurrentlySearching(text);
        }
    };
    run.Running = true;
    char text[160];

    const PhaseResult bulk = RunPhase(results, model, [&] {
        for (int i = 0; i < options.lines; ++i) {
            LineText(i, text, sizeof text);
            results.AddResultLine(text);
            report(i, text);
        }
    });
    const PhaseResult trickle = RunPhase(results, model, [&] {
        for (int i = 0; i < options.trickle; ++i) {
            LineText(options.lines + i, text, sizeof text);
            results.AddResultLine(text);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });

    // Scrolling to the end, as the user does with Ctrl+End, painted at once.
    QElapsedTimer scroll;
    scroll.start();
    view->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(view, &end);
    view->viewport()->repaint();
    const double scrollMs = static_cast<double>(scroll.nsecsElapsed()) / 1e6;
    QScrollBar* bar = view->verticalScrollBar();
    const bool atEnd =
        bar->value() == bar->maximum() && view->currentIndex().row() == model.rowCount() - 1;
    scroll.restart();
    bar->setValue(0);
    view->viewport()->repaint();
    const double topMs = static_cast<double>(scroll.nsecsElapsed()) / 1e6;
    const int listed = results.Count();

    // The next search clears the full list and writes its first lines.
    const PhaseResult next = RunPhase(results, model, [&] {
        results.Clear();
        for (int i = 0; i < 1000; ++i) {
            LineText(i, text, sizeof text);
            results.AddResultLine(text);
        }
    });
    run.Running = false;

    // The result list printed while the user works on.
    PhaseResult printing;
    bool printed = true;
    QTemporaryDir pdfDir;
    PhaseResult toPrint;
    if (options.print > 0) {
        // The list to print comes from a search as every list does, and is shown whole first.
        toPrint = RunPhase(results, model, [&] {
            results.Clear();
            for (int i = 0; i < options.print; ++i) {
                LineText(i, text, sizeof text);
                results.AddResultLine(text);
            }
        });
        const QString pdf = pdfDir.filePath("list.pdf");
        engine.records->printSettings.pdfFileName = pdf.toStdString();
        PrintCommandServices services;
        services.dialog.queues = [] {
            return std::vector<PrinterQueue>{
                {std::string(kPdfQueueName), std::string(kPdfQueueName), false, true}};
        };
        services.dialog.defaultQueue = [] { return std::string(); };
        services.dialog.readFont = [] { return FontAttrs{}; };
        services.dialog.readPointSize = [] { return std::string("8.0"); };
        services.dialog.writeFont = {};
        services.dialog.writePointSize = {};
        RegisterPrintCommands(engine.commands, *frame.Client(), std::move(services));
        printing = RunPrintPhase(*frame.Client(), *view, pdf, printed);
    }

    std::printf("window benchmark: %d result lines from a worker into the main window, icons %s\n",
                listed, view->ShowIcons() ? "on" : "off");
    Print("a million, flat out", bulk);
    Print("then one by one", trickle);
    Print("next search clears them", next);
    if (options.print > 0) {
        std::printf("printing %d result lines to the PDF file queue%s:\n", options.print,
                    printed ? "" : " (NO PDF was written)");
        Print("the list to print", toPrint);
        Print("the list prints", printing);
    }
    std::printf("scroll to the end (Ctrl+End) %.1f ms%s, back to the top %.1f ms\n", scrollMs,
                atEnd ? "" : " (the end was NOT reached)", topMs);
    // The container view gets as many records as the list had lines (it prints its own lines).
    const ContainerBenchResult container = RunContainerBench(frame, options.lines);
    const double longest =
        std::max({bulk.maxGapMs, trickle.maxGapMs, next.maxGapMs, toPrint.maxGapMs,
                  printing.maxGapMs, container.longestStallMs});
    const bool met = longest <= kStallLimitMs && atEnd && printed && container.reachedEnd;
    std::printf("longest stall %.1f ms, limit %.0f ms: %s\n", longest, kStallLimitMs,
                met ? "target met" : "target NOT met");
    SetMessageResponder({});
    return met ? 0 : 1;
}
