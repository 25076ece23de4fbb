// The content-search scheduler: how many files are searched at once, the memory budget, the
// stop flag and the wait at the end of a drive.
#include "search/scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "support/content_fixture.h"

namespace qob {
namespace {

using testing::ContentFixture;

// Records, as each file's search begins, the file and how many searches were running.
struct Probe {
    std::mutex mutex;
    std::vector<std::string> order;
    std::atomic<uint32_t> peak{0};
    std::atomic<uint32_t> inside{0};
    std::atomic<uint32_t> peakInside{0};
    std::chrono::milliseconds hold{0};

    void Attach(ContentFixture& f) {
        f.env.ShowCurrentFile = [this, &f](std::string_view name) {
            const uint32_t now = ++inside;
            uint32_t seen = peakInside;
            while (now > seen && !peakInside.compare_exchange_weak(seen, now)) {
            }
            const uint32_t running = f.run.ThreadsStarted - f.run.ThreadsFinished;
            seen = peak;
            while (running > seen && !peak.compare_exchange_weak(seen, running)) {
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                order.emplace_back(name);
            }
            std::this_thread::sleep_for(hold);
            --inside;
        };
    }
};

std::vector<std::string> MakeFiles(ContentFixture& f, int count, const std::string& contents) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const std::string name = "F" + std::to_string(i) + ".TXT";
        f.WriteFile(name, contents);
        names.push_back(name);
    }
    return names;
}

ContentJob JobOf(ContentFixture& f, const std::string& name, uint64_t size) {
    ContentJob job = f.Job(name);
    job.Size = size;
    return job;
}

TEST(Scheduler, OneThreadSearchesFilesStrictlyInTurn) {
    ContentFixture f;
    f.options.ThreadsLimit = 1;
    f.SetString(0, "hit");
    f.Prepare();
    Probe probe;
    probe.hold = std::chrono::milliseconds(2);
    probe.Attach(f);
    const auto names = MakeFiles(f, 12, "a hit here");
    {
        ContentScheduler scheduler(f.env);
        scheduler.SetTotalMemoryKB(1u << 20);
        for (const auto& name : names)
            EXPECT_TRUE(scheduler.ScheduleFile(JobOf(f, name, 10)));
        scheduler.WaitForDrive();
        EXPECT_EQ(scheduler.PeakRunning(), 1u);
    }
    EXPECT_EQ(probe.peakInside.load(), 1u);
    std::vector<std::string> expected;
    for (const auto& name : names)
        expected.push_back("Q:\\" + name);
    EXPECT_EQ(probe.order, expected);
    EXPECT_EQ(f.run.FilesDone, 12);
    EXPECT_EQ(f.run.FilesFound, 12);
    EXPECT_EQ(f.run.ThreadsStarted, 0u); // set back after the drive
    EXPECT_EQ(f.run.MemoryInUseKB, 0u);
}

TEST(Scheduler, NeverMoreThanFiveWhileReplacing) {
    for (int method : {0, 1}) {
        ContentFixture f;
        f.options.ThreadsLimit = 100;
        f.options.ScheduleMethod = static_cast<int16_t>(method);
        testing::StringOptions o;
        o.replace = "HIT";
        f.SetString(0, "hit", o);
        f.Prepare();
        Probe probe;
        probe.hold = std::chrono::milliseconds(3);
        probe.Attach(f);
        const auto names = MakeFiles(f, 30, "a hit here");
        ContentScheduler scheduler(f.env);
        scheduler.SetTotalMemoryKB(1u << 20);
        for (const auto& name : names)
            scheduler.ScheduleFile(JobOf(f, name, 10));
        scheduler.WaitForDrive();
        EXPECT_LE(scheduler.PeakRunning(), 5u);
        EXPECT_LE(probe.peak.load(), 5u);
        EXPECT_EQ(f.run.FilesDone, 30);
        EXPECT_EQ(f.ReadBack(names.back()), "a HIT here");
    }
}

TEST(Scheduler, StopDuringADriveWaitsForStartedFilesAndStartsNoMore) {
    ContentFixture f;
    f.options.ThreadsLimit = 4;
    f.SetString(0, "hit");
    f.Prepare();
    Probe probe;
    probe.hold = std::chrono::milliseconds(20);
    probe.Attach(f);
    const auto names = MakeFiles(f, 10, "hit");
    ContentScheduler scheduler(f.env);
    scheduler.SetTotalMemoryKB(1u << 20);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(scheduler.ScheduleFile(JobOf(f, names[i], 3)));
    f.run.Stops.Search = true;
    EXPECT_FALSE(scheduler.ScheduleFile(JobOf(f, names[3], 3)));
    const int32_t started = 3;
    scheduler.WaitForDrive();
    EXPECT_EQ(f.run.FilesDone, started);
    EXPECT_EQ(probe.inside.load(), 0u);
    EXPECT_EQ(f.run.ThreadsStarted, 0u);
    EXPECT_EQ(f.run.ThreadsFinished, 0u);
    EXPECT_EQ(f.run.MemoryInUseKB, 0u);
}

TEST(Scheduler, MemoryBudget) {
    ContentFixture f;
    f.options.ThreadsLimit = 8;
    f.SetString(0, "x");
    f.Prepare();
    Probe probe;
    probe.hold = std::chrono::milliseconds(5);
    std::atomic<uint32_t> memoryWhileEmptyRuns{0};
    probe.Attach(f);
    auto show = f.env.ShowCurrentFile;
    // Set between the drives, while no file runs.
    std::function<void(std::string_view)> gate;
    f.env.ShowCurrentFile = [&](std::string_view name) {
        if (name == "Q:\\EMPTY.TXT") memoryWhileEmptyRuns = f.run.MemoryInUseKB.load();
        if (gate) gate(name);
        show(name);
    };
    f.WriteFile("EMPTY.TXT", "");
    const auto names = MakeFiles(f, 6, std::string(3000, 'x'));
    ContentScheduler scheduler(f.env);
    // A 0-byte file takes a 1 KB share.
    scheduler.SetTotalMemoryKB(100);
    EXPECT_TRUE(scheduler.ScheduleFile(JobOf(f, "EMPTY.TXT", 0)));
    scheduler.WaitForDrive();
    EXPECT_EQ(memoryWhileEmptyRuns.load(), 1u);
    // Room for one 2 KB file at a time (3 KB budget): searched one after the other ...
    scheduler.SetTotalMemoryKB(3);
    for (const auto& name : names)
        scheduler.ScheduleFile(JobOf(f, name, 2048));
    scheduler.WaitForDrive();
    EXPECT_EQ(probe.peakInside.load(), 1u);
    // ... unless they are below FileSizeLimit, which bypasses the budget (not the thread limit):
    // the first file is held until a second one has started beside it (started and not
    // finished, as the scheduler counts them; on one core they still take turns on the worker).
    // Without the bypass the second would wait for the first: the hold gives up only after a
    // long while, and the test fails.
    f.options.FileSizeLimit = 4096;
    probe.peakInside = 0;
    std::atomic<bool> together{false};
    const std::string first = "Q:\\" + names[0];
    gate = [&](std::string_view name) {
        if (name != first) return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (f.run.ThreadsStarted.load() - f.run.ThreadsFinished.load() < 2 &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        together = f.run.ThreadsStarted.load() - f.run.ThreadsFinished.load() >= 2;
    };
    for (const auto& name : names)
        scheduler.ScheduleFile(JobOf(f, name, 2048));
    scheduler.WaitForDrive();
    gate = nullptr;
    EXPECT_TRUE(together.load());
    EXPECT_GE(scheduler.PeakRunning(), 2u);
    EXPECT_GE(probe.peakInside.load(), 1u);
    EXPECT_LE(probe.peakInside.load(), 8u);
    // A file bigger than the whole budget runs when nothing else runs.
    f.options.FileSizeLimit = 0;
    scheduler.SetTotalMemoryKB(1);
    EXPECT_TRUE(scheduler.ScheduleFile(JobOf(f, names[0], 2048)));
    scheduler.WaitForDrive();
    EXPECT_EQ(f.run.BigFiles, 0);
    EXPECT_EQ(f.run.MemoryInUseKB, 0u);
    EXPECT_EQ(f.run.FilesDone, 14);
}

} // namespace
} // namespace qob
