// Printing a found file on its own thread and the result list on the list-printing thread:
// what each job gets, the closing line, the spooling count and the exit that waits for it, and
// the owner that stops and joins the threads.
#include "tools/output_printing.h"
#include "tools/print_threads.h"
#include "tools/support/print_fixture.h"

#include "search/result_list.h"
#include "system/message_service.h"
#include "system/window_services.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace qob {
namespace {

using testing::DeviceConfig;
using testing::DeviceLog;
using Pages = std::vector<std::vector<std::string>>;

// Services() hands out pointers to shell and spoolCount, so both must outlive the thread that uses
// them. threads is declared last and so destroyed first, ahead of the flags, mutex and recorders
// above it.
struct Printing {
    RecordingMessageService messages;
    RecordingWindowServices windows;
    ShellFlags shell;
    platform::Mutex spoolCount;
    std::shared_ptr<DeviceLog> log = std::make_shared<DeviceLog>();
    DeviceConfig config;
    PrintThreads threads;

    // Tests fill in config before they call this; PrintedPages() later measures the recorded runs
    // with the same config.
    OutputPrintServices Services() {
        OutputPrintServices services{messages, windows, testing::RecordingDevices(config, log)};
        services.shell = &shell;
        services.spoolCount = &spoolCount;
        return services;
    }
    Pages PrintedPages() const { return testing::PageLines(log->Runs(), config, log->Pages()); }
};

// The margin of 2 and the tab width of 3 shape the expected text; list tests that compare pages
// set the margin back to 0.
PrintSettings Settings(std::string documentName) {
    PrintSettings settings;
    settings.documentName = std::move(documentName);
    settings.heading = "Head";
    settings.useFaceName = 1;
    settings.faceName = "Courier";
    settings.pointSize = 8;
    settings.leftMargin = 2;
    settings.tabExpansion = 3;
    settings.queueName = "LPT1Q";
    settings.pageSetup.set = true;
    settings.pageSetup.pageSizeId = "A5";
    settings.pageSetup.landscape = true;
    return settings;
}

TEST(FilePrinting, TheThreadPrintsItsOwnCopyOfTheSettings) {
    testing::PrintFiles files;
    Printing p;
    testing::Gate gate;
    bool first = true;
    // std::exchange yields true for the first draw alone, so the job halts there once and later
    // draws run through. The lambda refers to gate and first, which are destroyed before p, so the
    // thread has to be joined before the test returns.
    p.config.onDraw = [&] {
        if (std::exchange(first, false)) gate.Arrive();
    };
    PrintSettings settings = Settings(files.Write("a.txt", "a\tb\r\n"));
    const PrintPageSetup chosen = settings.pageSetup;
    ASSERT_EQ(StartFilePrinting(settings, p.threads, p.Services()), 0);
    // Starting the job leaves the caller's document name empty, while the printed page below still
    // carries it.
    EXPECT_TRUE(settings.documentName.empty());
    gate.WaitArrived();
    EXPECT_TRUE(p.threads.Alive());
    // The job is held in its first draw, so these changes fall between the start and the rest of
    // the page. The output must still show "Head" and the chosen page setup.
    settings.heading = "changed meanwhile";
    settings.pageSetup = {};
    gate.Open();
    p.threads.Join();
    EXPECT_FALSE(p.threads.Alive());
    // Tab stops lie at columns 3, 6, 9 from the page edge. With a margin of 2, "a" fills column 2
    // and leaves the position on stop 3; the tab moves on to 6, which gives three blanks before
    // "b".
    EXPECT_EQ(p.PrintedPages(), (Pages{{"  Head  Page:    1", "  P:\\a.txt", "", "  a   b"}}));
    EXPECT_EQ(p.log->LastDocument().pageSetup, chosen);
    EXPECT_EQ(p.log->LastDocument().queueName, "LPT1Q");
    EXPECT_EQ(p.log->LastFont().faceName, "Courier");
    EXPECT_EQ(p.log->LastFont().points, 8);
    EXPECT_TRUE(p.log->Called("End"));
    EXPECT_TRUE(p.messages.Texts().empty());
}

TEST(FilePrinting, StoppingTheOwnerDropsTheDocumentAndJoins) {
    testing::PrintFiles files;
    Printing p;
    testing::Gate gate;
    bool first = true;
    p.config.onDraw = [&] {
        if (std::exchange(first, false)) gate.Arrive();
    };
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "a line of the long file\n";
    PrintSettings settings = Settings(files.Write("long.txt", text));
    ASSERT_EQ(StartFilePrinting(settings, p.threads, p.Services()), 0);
    gate.WaitArrived();
    // The stop is set while the first draw is held, so the job meets it with nearly all of the
    // 5000 lines still to print.
    p.threads.RequestStop();
    gate.Open();
    p.threads.Join();
    // A stopped job drops its document instead of ending it, and stopping counts as no error, so
    // no message appears.
    EXPECT_TRUE(p.log->Called("Abort"));
    EXPECT_FALSE(p.log->Called("End"));
    EXPECT_TRUE(p.messages.Texts().empty());
    EXPECT_LT(p.log->Pages(), 100);
}

TEST(PrintThreadsOwner, TheEndedCallbackComesOnceTheThreadNoLongerCounts) {
    PrintThreads threads;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> aliveAtEnd;
    // Alive() is asked before the local mutex is taken, and its answer is kept for the check after
    // the join.
    threads.SetEndedCallback([&] {
        const bool alive = threads.Alive();
        std::lock_guard lock(mutex);
        aliveAtEnd.push_back(alive);
        changed.notify_all();
    });
    ASSERT_EQ(threads.Start([](const std::atomic<bool>&) {}, kPrintFileStack), 0u);
    {
        std::unique_lock lock(mutex);
        // The predicate covers a callback that ran before this wait began; without it that
        // notification would be lost and the test would hang.
        changed.wait(lock, [&] { return !aliveAtEnd.empty(); });
    }
    threads.Join();
    // One element means one callback, and false means the thread had already stopped counting as
    // alive when it came.
    EXPECT_EQ(aliveAtEnd, std::vector<bool>{false});
}

// stops and listMessages must stand before list, whose initializer uses them. The list has its own
// recorder, so p.messages holds the printing's messages alone.
struct ListFixture {
    StopFlags stops;
    RecordingMessageService listMessages;
    ResultList list{stops, listMessages};
};

TEST(ListPrinting, PrintsEveryLineAndTheClosingLineInOneJob) {
    Printing p;
    ListFixture f;
    for (const char* line : {"C:\\DIR\\ONE.TXT", "=> a hit", "Line: 3"})
        f.list.AddResultLine(line);
    // Tall enough for all nine expected lines to share one page.
    p.config.pageHeight = 4000;
    PrintSettings settings = Settings("QOB V7.5a search results");
    settings.leftMargin = 0;
    ASSERT_EQ(StartListPrinting(settings, f.list, p.threads, p.Services()), 0);
    EXPECT_TRUE(settings.documentName.empty());
    p.threads.Join();
    // The name goes in with a small "s" and comes out as "Search" in the heading and the document
    // name. The two empty lines come from the line ends at the front of the closing text.
    EXPECT_EQ(p.PrintedPages(),
              (Pages{{"Head  Page:    1", "QOB V7.5a Search results", "", "C:\\DIR\\ONE.TXT",
                      "=> a hit", "Line: 3", "", "", "*** End of Print ***"}}));
    EXPECT_EQ(p.log->LastDocument().documentName, "QOB V7.5a Search results");
    const std::vector<std::string> calls = p.log->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Open"), 1);
    EXPECT_TRUE(p.log->Called("End"));
    EXPECT_EQ(p.shell.spoolThreadCount, 0);
    // A maximum of 1 shows that the wait state was entered without nesting, and the 0 that it was
    // taken back.
    EXPECT_EQ(p.windows.MaxWaitDepth(), 1);
    EXPECT_EQ(p.windows.WaitDepth(), 0);
    EXPECT_TRUE(p.messages.Texts().empty());
}

TEST(ListPrinting, AnEmptyListPrintsNothing) {
    Printing p;
    ListFixture f;
    PrintSettings settings = Settings("QOB V7.5a search results");
    // An empty list still starts with 0; the refusal shows as a message, and no device call is
    // recorded.
    ASSERT_EQ(StartListPrinting(settings, f.list, p.threads, p.Services()), 0);
    p.threads.Join();
    EXPECT_EQ(p.messages.Texts(), std::vector<std::string>{"Nothing to print!"});
    EXPECT_TRUE(p.log->Calls().empty());
}

TEST(ListPrinting, ExitIsRefusedWhileSpoolingAndTheJobEndsBeforeTheNextLine) {
    Printing p;
    ListFixture f;
    testing::Gate gate;
    bool first = true;
    p.config.onDraw = [&] {
        if (std::exchange(first, false)) gate.Arrive();
    };
    for (int i = 0; i < 50; ++i)
        f.list.AddResultLine("line " + std::to_string(i));
    PrintSettings settings = Settings("QOB V7.5a search results");
    settings.leftMargin = 0;
    ASSERT_EQ(StartListPrinting(settings, f.list, p.threads, p.Services()), 0);
    gate.WaitArrived();
    EXPECT_EQ(p.shell.spoolThreadCount, 1);
    EXPECT_EQ(CheckExitRefusal(p.shell.spoolThreadCount, false), ExitRefusal::Spooling);
    p.shell.exitRequested = true;
    gate.Open();
    p.threads.Join();
    EXPECT_EQ(p.shell.spoolThreadCount, 0);
    EXPECT_EQ(CheckExitRefusal(p.shell.spoolThreadCount, false), ExitRefusal::None);
    EXPECT_TRUE(p.log->Called("End"));
    EXPECT_EQ(p.PrintedPages(),
              (Pages{{"Head  Page:    1", "QOB V7.5a Search results", "", "line 0"}}));
}

TEST(ListPrinting, LongLinesAreCutWithoutSplittingACharacter) {
    ListFixture f;
    // At most 262 bytes of a line are kept before the line end. The two-byte character would fill
    // bytes 262 and 263, so it is dropped whole and 261 bytes remain; the plain line below keeps
    // the full 262.
    f.list.AddResultLine(std::string(261, 'a') + "\xc3\xa9" + "tail");
    f.list.AddResultLine(std::string(300, 'b'));
    const std::vector<std::string> lines = CopyListForPrinting(f.list);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(261, 'a') + "\r\n");
    EXPECT_EQ(lines[1], std::string(262, 'b') + "\r\n");
    EXPECT_EQ(lines[2], "\n\n*** End of Print ***\r\n");
}

} // namespace
} // namespace qob
