// The engine's window services: the quiet default, installing the windows' own, the wait pointer
// scope and the button sets of the tool dialogs.
#include "system/window_services.h"

#include "platform/scoped_seam.h"

#include <gtest/gtest.h>

#include <thread>

namespace qob {
namespace {

TEST(WindowServices, QuietUntilInstalledAndAfterRemoval) {
    // With nothing installed, the call goes to the quiet default, which reports that it found no
    // control to switch.
    EXPECT_FALSE(Windows().EnableByTitle(kClipboardTitle, "Use!", false));
    RecordingWindowServices recording;
    recording.OpenDialog(kClipboardTitle, {"Use!"});
    // The guard puts the earlier services back when the test ends, which matters because the
    // pointer refers to a local object.
    const auto guard = InstallSeam(SetWindowServices, &recording);
    EXPECT_TRUE(Windows().EnableByTitle(kClipboardTitle, "Use!", false));
    EXPECT_FALSE(recording.Enabled(kClipboardTitle, "Use!"));
    // Setting returns the services that were installed before, and a null pointer brings back the
    // quiet default. The enable that follows must therefore not reach the recording, whose button
    // stays disabled.
    EXPECT_EQ(SetWindowServices(nullptr), &recording);
    EXPECT_FALSE(Windows().EnableByTitle(kClipboardTitle, "Use!", true));
    EXPECT_FALSE(recording.Enabled(kClipboardTitle, "Use!"));
}

TEST(WindowServices, WaitPointerScopesNestAndRestoreOnEveryThread) {
    RecordingWindowServices recording;
    {
        WaitPointer outer(recording);
        // The depth is shared by all threads: the worker raises it from 1 to 2 and its scope
        // lowers it again. The join comes before the check so that the inner scope has surely
        // ended.
        std::thread worker([&] { WaitPointer inner(recording); });
        worker.join();
        EXPECT_EQ(recording.WaitDepth(), 1);
    }
    EXPECT_EQ(recording.WaitDepth(), 0);
    recording.RestorePointer(); // an extra restore does not go below the normal pointer
    EXPECT_EQ(recording.WaitDepth(), 0);
    EXPECT_EQ(recording.MaxWaitDepth(), 2);
}

TEST(WindowServices, ToolButtonSetsSwitchOnlyTheirDialogsButtons) {
    RecordingWindowServices recording;
    recording.OpenDialog(kClipboardTitle, {"Use+Quit!", "Use!", "Quit"});
    // "Run" and "Clear" occur in both directory dialogs on purpose. Switching the report's buttons
    // must leave the deleter's "Run" enabled, which shows that the title selects the dialog.
    recording.OpenDialog(kDirectoryReportTitle, {"Run", "Clear", "Only empty directories", "Quit"});
    recording.OpenDialog(kDirectoryDeleterTitle, {"Run", "Clear", "Quit"});

    EnableClipboardUseButtons(recording, false);
    EnableDirectoryReportButtons(recording, false);
    EXPECT_FALSE(recording.Enabled(kClipboardTitle, "Use+Quit!"));
    EXPECT_FALSE(recording.Enabled(kClipboardTitle, "Use!"));
    EXPECT_TRUE(recording.Enabled(kClipboardTitle, "Quit"));
    for (const char* text : {"Run", "Clear", "Only empty directories"})
        EXPECT_FALSE(recording.Enabled(kDirectoryReportTitle, text)) << text;
    EXPECT_TRUE(recording.Enabled(kDirectoryReportTitle, "Quit"));
    EXPECT_TRUE(recording.Enabled(kDirectoryDeleterTitle, "Run"));

    EnableDirectoryDeleterButtons(recording, false);
    EXPECT_FALSE(recording.Enabled(kDirectoryDeleterTitle, "Clear"));
    EnableClipboardUseButtons(recording, true);
    EXPECT_TRUE(recording.Enabled(kClipboardTitle, "Use!"));

    // A dialog that is not open is skipped without harm.
    recording.CloseDialog(kDirectoryReportTitle);
    EnableDirectoryReportButtons(recording, true);
    // The attempt is still recorded, but marked as not found.
    EXPECT_FALSE(recording.Switches().back().found);
}

} // namespace
} // namespace qob
