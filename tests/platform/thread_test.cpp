// Thread start, priorities, sleeps, the beep sink and the single-copy lock.
#include "platform/thread.h"

#include "platform/beep.h"
#include "platform/instance_lock.h"
#include "platform/scoped_seam.h"
#include "platform/support/process_state.h"
#include "platform/support/temp_tree.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <utility>
#include <vector>

namespace qob::platform {
namespace {

// Checks threads, beeps and the single-copy lock through their return codes and visible effects.
// The thread test measures its stack and sets priorities from inside the new thread, then hands
// the results to the main thread under a mutex. The beep and lock tests run in one thread and use
// scope guards for the sink and the environment variable they replace.
TEST(Threads, StartWithTheirIdAndAtLeastTheAskedStack) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    ThreadId seenId = 0;
    std::size_t stack = 0;
    // It starts as a failure, so the later check passes only if StartThread stores NO_ERROR
    // itself.
    ReturnCode rc = ERROR_GEN_FAILURE;
    const ThreadId id = StartThread(
        [&] {
            pthread_attr_t attributes;
            pthread_getattr_np(pthread_self(), &attributes);
            std::size_t size = 0;
            pthread_attr_getstacksize(&attributes, &size);
            pthread_attr_destroy(&attributes);
            EXPECT_EQ(SetPriority(PRTYS_THREAD, PRTYC_IDLETIME, -31, 0), NO_ERROR);
            // Raising is refused to ordinary users, and still counts as done.
            EXPECT_EQ(SetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 31, 0), NO_ERROR);
            // The results and the flag are written under the mutex that the waiter holds while it
            // looks at them, so once finished is seen, seenId and stack are complete.
            std::lock_guard lock(mutex);
            seenId = CurrentThreadId();
            stack = size;
            finished = true;
            done.notify_one();
        },
        163840, rc);
    ASSERT_EQ(rc, NO_ERROR);
    // The main thread has id 1, so a started one begins at 2.
    ASSERT_GE(id, 2);
    std::unique_lock lock(mutex);
    // The flag covers a thread that finishes before the wait begins, as well as false wakeups. The
    // ten seconds only keep a lost thread from hanging the run.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }));
    EXPECT_EQ(seenId, id);
    EXPECT_GE(stack, 163840u);
    EXPECT_EQ(CurrentThreadId(), 1);

    EXPECT_EQ(StartThread({}, 32768, rc), -1);
    EXPECT_EQ(rc, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetPriority(PRTYS_THREAD, 9, 0), ERROR_INVALID_PARAMETER);
    // 31 is accepted above, so 32 is the first change of priority out of range.
    EXPECT_EQ(SetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetPriority(7, PRTYC_REGULAR, 0), ERROR_INVALID_PARAMETER);
}

TEST(Beep, EveryBeepIsCountedAndGoesToTheInstalledSink) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    // The record is shared by the whole process, so beeps from earlier tests would otherwise be
    // counted too.
    ResetRecordedBeeps();
    {
        const auto guard = InstallSeam(
            SetBeepSink, [&](std::uint32_t f, std::uint32_t d) { calls.emplace_back(f, d); });
        EXPECT_EQ(Beep(440, 100), NO_ERROR);
        EXPECT_EQ(Beep(50, 50), NO_ERROR);
    }
    EXPECT_EQ(Beep(1000, 10), NO_ERROR); // counted, no longer handed to the sink
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{440, 100}, {50, 50}}));
    const BeepRecord record = RecordedBeeps();
    // The count is 3 although calls holds two entries, since recording does not depend on the
    // sink.
    EXPECT_EQ(record.count, 3);
    EXPECT_EQ(record.lastHertz, 1000u);
    EXPECT_EQ(record.lastMilliseconds, 10u);
}

TEST(InstanceLock, OneHolderAtATimeAndNoStaleLock) {
    testing::TempTree tree;
    // Two objects in one process stand for two copies of the program, so the lock has to tell
    // holders apart even within a process.
    InstanceLock first(tree.Root());
    InstanceLock second(tree.Root());
    ASSERT_EQ(first.TryAcquire(), NO_ERROR);
    EXPECT_TRUE(first.Held());
    // Asking again while holding the lock succeeds and does not count as a second copy.
    EXPECT_EQ(first.TryAcquire(), NO_ERROR);
    EXPECT_EQ(second.TryAcquire(), ERROR_DUPLICATE_NAME);
    EXPECT_FALSE(second.Held());
    first.Release();
    // The file stays behind, as after a crash: it must not block the next start.
    EXPECT_EQ(second.TryAcquire(), NO_ERROR);
    EXPECT_EQ(second.Path(), tree.Path("qob.lock"));

    InstanceLock missing(tree.Path("no/such/dir"));
    EXPECT_EQ(missing.TryAcquire(), ERROR_PATH_NOT_FOUND);

    // By default the lock lives in the user's runtime directory.
    tree.MakeDir("runtime");
    // The variable must be set before the lock without a directory is made. Locals are destroyed
    // in reverse order, so the lock goes first, then the variable is restored, and the tree is
    // removed last.
    const auto runtime =
        testing::SetEnvironmentForScope("XDG_RUNTIME_DIR", tree.Path("runtime").c_str());
    InstanceLock byDefault;
    EXPECT_EQ(byDefault.TryAcquire(), NO_ERROR);
    EXPECT_EQ(byDefault.Path(), tree.Path("runtime/qob.lock"));
}

} // namespace
} // namespace qob::platform
