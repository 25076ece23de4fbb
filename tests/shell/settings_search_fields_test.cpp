// Saving the main window's search fields at exit and restoring them at the next start.
#include "shell/settings_search_fields.h"

#include <gtest/gtest.h>

#include "system/message_service.h"

namespace qob {
namespace {

// Holds the state that the save and restore functions take by reference. One object stands for one
// run of the program, so two objects sharing one profile play an exit and the next start.
struct Window {
    SearchInputs inputs;
    StringSlot string1;
    SearchPathHistory history;
    std::int32_t showIcons = 0;
    std::int32_t wpsFolder = 0;
    void Restore(const Settings& s) {
        RestoreSearchFields(s, inputs, string1, history, showIcons, wpsFolder);
    }
    void Save(const Settings& s, MessageService& m) {
        SaveSearchFields(s, inputs, string1, history, showIcons, wpsFolder, m);
    }
    // The selection works by position: A, C, D and E are 0 to 3, so SetSelected(1) below means C
    // and SetSelected(3) means E.
    Window() { inputs.Drives.SetDrives("ACDE"); }
    // Collects the selected letters in list order, so that a selection compares as one string.
    std::string Selected() const {
        std::string letters;
        for (int i = 0; i < inputs.Drives.Count(); ++i)
            if (inputs.Drives.IsSelected(i)) letters += inputs.Drives.LetterAt(i);
        return letters;
    }
};

TEST(SearchFields, SurviveARestart) {
    auto profile = Profile::InMemory();
    Settings settings(*profile);
    RecordingMessageService messages;
    Window before;
    before.inputs.Pattern = "*.CPP";
    // The path field holds no drive. On saving, the single selected drive is put in front, which
    // makes D:\WORK\SRC for the history.
    before.inputs.SearchPath = "WORK\\SRC";
    before.inputs.Drives.SelectDrive("[-D-]");
    before.string1.Text = "needle";
    before.string1.ReplaceText = "thread";
    before.history.SetEntries({"C:\\OLD"});
    before.showIcons = 1;
    before.Save(settings, messages);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(settings.QueryDrives(), "[-D-]");
    // The path just saved goes to the front of the history, and the index marks it as the one to
    // show next time.
    EXPECT_EQ(settings.QueryPathItems().Index, 0);

    Window after;
    after.Restore(settings);
    EXPECT_EQ(after.inputs.Pattern, "*.CPP");
    EXPECT_EQ(after.history.Entries(), (std::vector<std::string>{"D:\\WORK\\SRC", "C:\\OLD"}));
    // Restoring takes the drive off the marked entry again; the letter comes back through the
    // drive selection instead.
    EXPECT_EQ(after.inputs.SearchPath, "WORK\\SRC");
    EXPECT_EQ(after.Selected(), "D");
    EXPECT_EQ(after.string1.Text, "needle");
    EXPECT_EQ(after.string1.ReplaceText, "thread");
    EXPECT_EQ(after.showIcons, 1);
    EXPECT_EQ(after.wpsFolder, 0);
}

TEST(SearchFields, FreshProfileAndDrivesThatNoLongerExist) {
    auto profile = Profile::InMemory();
    Settings settings(*profile);
    Window fresh;
    // Selected before restoring, to show that an empty profile clears the selection and does not
    // merely leave it alone.
    fresh.inputs.Drives.SelectDrive("[-C-]");
    fresh.Restore(settings);
    EXPECT_EQ(fresh.inputs.Pattern, "*");
    EXPECT_TRUE(fresh.history.Entries().empty());
    EXPECT_EQ(fresh.Selected(), ""); // every drive is deselected first
    EXPECT_TRUE(fresh.string1.Text.empty());

    // Q is not in the list of this window and is skipped, and the unfinished "[-" at the end is
    // ignored, which leaves C and E.
    settings.WriteDrives("[-C-][-Q-][-E-][-");
    settings.WriteIcons(5);
    Window later;
    later.Restore(settings);
    EXPECT_EQ(later.Selected(), "CE");
    // Any nonzero stored value comes back as 1, here from 5.
    EXPECT_EQ(later.showIcons, 1);
}

// Goes from two selected drives to one and then to none. Only with exactly one can the path field
// be completed to a full path and added to the history.
TEST(SearchFields, SavingWithSeveralDrivesKeepsTheHistoryAndMarksNoEntry) {
    auto profile = Profile::InMemory();
    Settings settings(*profile);
    RecordingMessageService messages;
    Window w;
    w.inputs.Drives.SetSelected(1, true);
    w.inputs.Drives.SetSelected(3, true);
    w.inputs.SearchPath = "OLD";
    w.history.SetEntries({"C:\\OLD"});
    w.Save(settings, messages);
    EXPECT_EQ(messages.Texts().size(), 1u); // more than one drive: nothing stored
    EXPECT_EQ(settings.QueryDrives(), "[-C-][-E-]");
    PathItems items = settings.QueryPathItems();
    // The history is stored unchanged although the path could not be added.
    EXPECT_EQ(items.Entries, std::vector<std::string>{"C:\\OLD"});
    EXPECT_EQ(items.Index, 0); // the first selected drive with the path is in the list

    w.inputs.SearchPath = "ELSEWHERE";
    // With E deselected only C remains, so C:\ELSEWHERE is complete and goes in front of the older
    // entry.
    w.inputs.Drives.SetSelected(3, false);
    w.Save(settings, messages);
    items = settings.QueryPathItems();
    EXPECT_EQ(items.Entries, (std::vector<std::string>{"C:\\ELSEWHERE", "C:\\OLD"}));
    EXPECT_EQ(items.Index, 0);

    // Without a drive no history entry can match the path field, so the stored index becomes -1
    // and the next start has no entry to show.
    w.inputs.Drives.SetSelected(1, false);
    w.Save(settings, messages);
    EXPECT_EQ(settings.QueryPathItems().Index, -1); // no drive selected
    EXPECT_EQ(settings.QueryDrives(), "");
}

} // namespace
} // namespace qob
