// windowsearch: one content search started from the real main window, as a user starts it. The
// window is built as the program builds it (its search threads, the content search's sinks,
// the result list, its model and view; Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise), drive C: is mapped to a directory, the task's inputs go into the window's fields
// and check boxes, and Search is pressed. Measured: the time from the press to the window's
// end of the search (the search thread has ended and the window has run its end-of-search
// steps), the time until the view shows every line, and, with a 1 ms timer on the main thread,
// the longest time the window could not react meanwhile. The result list is then written to a
// file, one line each, as qobsearch prints it, for comparison with qobsearch's.
//
//   windowsearch --drive C=DIR --string TEXT [--case] [--all] [--context N] [--out FILE]
//
// Prints one line "end_ms=... shown_ms=... stall_ms=... stall_at_ms=... ticks=... lines=...
// click_ms=... thread_end_ms=..." (the times in ms from the press; click: the press returned,
// thread_end: the search thread's last step);
// message boxes go to standard error as "BOX: " and their text. Exit code 0 when the search
// ended, 1 when it did not end within --timeout seconds, 2 for a usage error, 3 when the window
// could not be set up.
#include "gui/control_lookup.h"
#include "gui/dialog_units.h"
#include "gui/main_thread_call.h"
#include "gui/qt_message_service.h"
#include "gui/qt_window_services.h"
#include "gui/result_list_model.h"
#include "platform/drive_table.h"
#include "platform/file.h"
#include "search/content_search_sinks.h"
#include "search/search_threads.h"
#include "shell/client_data.h"
#include "shell/profile_process.h"
#include "shell/settings_readers.h"
#include "shell/startup.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_search_window.h"
#include "tools/duplicate_search.h"
#include "tools/extremes_search.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace qob;

namespace {

struct Options {
    std::string drive; // host directory of C:
    std::string text;
    bool caseOn = false;
    bool all = false;
    int context = 0;
    std::string out;
    double timeoutSeconds = 600;
};

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "windowsearch: %s\nusage: windowsearch --drive C=DIR --string TEXT [--case] "
                 "[--all] [--context N] [--out FILE] [--timeout SECONDS]\n",
                 problem);
    return 2;
}

// 0 when the options are read, else the exit code.
int ParseOptions(int argc, char* argv[], Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--drive" && more) {
            const std::string v = argv[++i];
            if (v.size() < 3 || (v[0] != 'C' && v[0] != 'c') || v[1] != '=')
                return Usage("--drive needs C=DIR");
            o.drive = v.substr(2);
        } else if (arg == "--string" && more) {
            o.text = argv[++i];
        } else if (arg == "--case") {
            o.caseOn = true;
        } else if (arg == "--all") {
            o.all = true;
        } else if (arg == "--context" && more) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end || n < 0 || n > 99) return Usage("--context takes 0 to 99");
            o.context = static_cast<int>(n);
        } else if (arg == "--out" && more) {
            o.out = argv[++i];
        } else if (arg == "--timeout" && more) {
            o.timeoutSeconds = std::atof(argv[++i]);
            if (o.timeoutSeconds <= 0) return Usage("--timeout takes a positive number");
        } else {
            return Usage(("unknown option " + arg).c_str());
        }
    }
    if (o.drive.empty()) return Usage("--drive C=DIR is needed");
    if (o.text.empty()) return Usage("--string TEXT is needed");
    return 0;
}

std::string PresentDrives() {
    std::string letters;
    const std::uint32_t map = platform::LogicalDriveMap();
    for (int i = 0; i < 26; ++i)
        if (map & (1u << i)) letters.push_back(static_cast<char>('A' + i));
    return letters;
}

bool WriteLines(const ResultList& results, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static char buffer[1 << 20];
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
    results.VisitLines(0, results.Count(), [f](int, const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        return true;
    });
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    Options options;
    if (const int code = ParseOptions(argc, argv, options)) return code;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    // As the program starts: the room for the files read ahead, the application, the calls onto
    // its thread, the window services, the shared mutexes and the records (from a profile in
    // memory: no settings of the user's are read or written).
    platform::KeptFile::Prepare();
    QApplication app(argc, argv);
    OpenMainThreadCalls();
    SetWindowServices(&WindowServicesOfWindows());
    platform::ClearDrives();
    if (!platform::MapDrive('C', options.drive)) {
        std::fprintf(stderr, "windowsearch: %s is not a directory\n", options.drive.c_str());
        return 3;
    }
    SetMessageResponder([](const MessageBox& box) {
        std::string text;
        for (char c : box.text)
            text += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::fprintf(stderr, "BOX: %s\n", text.c_str());
        return box.defaultButton;
    });
    SharedSearchMutexes();
    SpoolCountMutex();
    CreateAllRecords(ProgramSettings());

    int code = 0;
    {
        MainWindowEngine engine(AcquireClientData());
        ResultList results(engine.run.Stops, WindowMessages());
        engine.results = &results;
        engine.presentDrives = PresentDrives;

        std::unique_ptr<MainFrame> frame;
        std::unique_ptr<MainSearchWindow> searchWindow;
        ContentSearchSinks content(&SharedSearchMutexes());
        DuplicateSearch duplicates(engine.records->duplicateSearchState);
        ExtremesSearch extremes;
        std::unique_ptr<SearchThreads> threads;
        engine.startSearch = [&](bool dirsOnly) { return threads->Start(dirsOnly); };
        engine.stopSearch = [&] { threads->RequestStop(); };
        engine.joinSearch = [&] { threads->Join(); };
        engine.windows = &WindowServicesOfWindows();
        frame = std::make_unique<MainFrame>(engine);
        searchWindow = std::make_unique<MainSearchWindow>(*frame->Client());
        threads = std::make_unique<SearchThreads>([&engine, &searchWindow, &content, &duplicates,
                                                   &extremes] {
            MainWindowEngine& e = engine;
            SearchServices s{
                e.inputs,  e.text,     e.extOptions, e.patterns, e.attributes,     e.meta,
                e.working, e.extremes, e.run,        *e.results, WindowMessages(), *searchWindow,
                {}};
            content.AttachTo(s.sinks);
            duplicates.AttachTo(s.sinks);
            extremes.AttachTo(s.sinks, e.extremes);
            return s;
        });
        ClientWindow* client = frame->Client();

        QElapsedTimer clock;
        qint64 pressedAt = 0, endedAt = 0, shownAt = 0;
        // The window's own end of the search, then a call queued behind it that notes the time
        // once the window has run its end-of-search steps.
        std::atomic<qint64> threadEndedAt{0};
        threads->SetEndedCallback([client, &clock, &endedAt, &threadEndedAt] {
            threadEndedAt = clock.nsecsElapsed();
            client->SearchThreadEnded();
            PostToMainThread([client, &clock, &endedAt] {
                if (!client->SearchActive() && !endedAt) endedAt = clock.nsecsElapsed();
            });
        });

        const DialogUnits units = MeasureDefaultDialogUnits();
        const WindowRect place =
            ReadWindowPosition(ProgramSettings(), units.charWidth, units.charHeight);
        frame->resize(place.cx, place.cy);
        frame->show();
        QApplication::processEvents();

        // The task's inputs, typed and ticked as a user does.
        engine.working.ContextLines = options.context; // the working options dialog's field
        FindControl<QLineEdit>(client, ids::kPatternField)->setText("*");
        FindControl<QLineEdit>(client, ids::kSearchTextField)
            ->setText(QString::fromLocal8Bit(options.text.c_str()));
        auto tick = [client](int id, bool on) {
            auto* box = FindControl<QCheckBox>(client, id);
            if (box->isChecked() != on) box->click();
        };
        tick(ids::kCaseBox, options.caseOn);
        tick(ids::kAllOccurrencesBox, options.all);
        auto* drives = FindControl<QListWidget>(client, ids::kDrivesList);
        if (drives->count() != 1) {
            std::fprintf(stderr, "windowsearch: the drive list shows %d drives, not C: alone\n",
                         drives->count());
            return 3;
        }
        drives->item(0)->setSelected(true);
        auto* search = FindControl<QPushButton>(client, ids::kSearchButton);
        QApplication::processEvents();
        if (!search->isEnabled()) {
            std::fprintf(stderr, "windowsearch: the Search button is disabled\n");
            return 3;
        }

        // The 1 ms heartbeat: a gap between two ticks is a time the window could not react.
        ResultListModel& model = *client->ResultModel();
        double longest = 0, longestAt = 0;
        size_t ticks = 0;
        qint64 lastTick = 0;
        const bool trace = std::getenv("QOB_BENCH_TRACE") != nullptr;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const double gap = static_cast<double>(now - lastTick) / 1e6;
            if (gap > longest) {
                longest = gap;
                longestAt = static_cast<double>(lastTick - pressedAt) / 1e6;
            }
            if (trace && gap > 10)
                std::fprintf(stderr, "gap %.1f ms from %.1f ms after the press, %d rows shown\n",
                             gap, static_cast<double>(lastTick - pressedAt) / 1e6,
                             model.rowCount());
            lastTick = now;
            ++ticks;
            if (endedAt && !shownAt && model.rowCount() == results.Count()) {
                shownAt = now;
                QApplication::exit(0); // quit() would close the windows
            }
        });
        bool timedOut = false;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, [&] {
            timedOut = true;
            QApplication::exit(0);
        });

        clock.start();
        heartbeat.start();
        timeout.start(static_cast<int>(options.timeoutSeconds * 1000));
        pressedAt = lastTick = clock.nsecsElapsed();
        search->click();
        const qint64 clickedAt = clock.nsecsElapsed();
        QApplication::exec();
        heartbeat.stop();
        if (timedOut) {
            std::fprintf(stderr, "windowsearch: the search did not end within %.0f s\n",
                         options.timeoutSeconds);
            client->StopAndWaitForSearch();
            code = 1;
        } else {
            auto ms = [pressedAt](qint64 t) { return static_cast<double>(t - pressedAt) / 1e6; };
            std::printf("end_ms=%.3f shown_ms=%.3f stall_ms=%.3f stall_at_ms=%.1f ticks=%zu "
                        "lines=%d click_ms=%.3f thread_end_ms=%.3f\n",
                        ms(endedAt), ms(shownAt), longest, longestAt, ticks, results.Count(),
                        ms(clickedAt), ms(threadEndedAt));
            std::fflush(stdout);
            if (!options.out.empty() && !WriteLines(results, options.out)) {
                std::fprintf(stderr, "windowsearch: cannot write %s\n", options.out.c_str());
                code = 3;
            }
        }
        // The teardown in the program's order.
        CloseMainThreadCalls();
        threads.reset();
        SetWindowServices(nullptr);
        frame.reset();
    }
    SetMessageResponder({});
    return code;
}
