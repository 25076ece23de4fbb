// Saving the main window's search fields at exit and restoring them at the next start.
#include "shell/settings_search_fields.h"

#include <gtest/gtest.h>

#include "system/message_service.h"

namespace qob {
namespace {

struct Window {
    SearchInputs inputs;
    StringSlot string1;
    SearchFieldExtras extras;
    Window() { inputs.Drives.SetDrives("ACDE"); }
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
    before.inputs.SearchPath = "WORK\\SRC";
    before.inputs.Drives.SelectDrive("[-D-]");
    before.string1.Text = "needle";
    before.string1.ReplaceText = "thread";
    before.extras.pathHistory.SetEntries({"C:\\OLD"});
    before.extras.showIcons = 1;
    SaveSearchFields(settings, before.inputs, before.string1, before.extras, messages);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(settings.QueryDrives(), "[-D-]");
    EXPECT_EQ(settings.QueryPathItems().Index, 0);

    Window after;
    RestoreSearchFields(settings, after.inputs, after.string1, after.extras);
    EXPECT_EQ(after.inputs.Pattern, "*.CPP");
    EXPECT_EQ(after.extras.pathHistory.Entries(),
              (std::vector<std::string>{"D:\\WORK\\SRC", "C:\\OLD"}));
    EXPECT_EQ(after.inputs.SearchPath, "WORK\\SRC");
    EXPECT_EQ(after.Selected(), "D");
    EXPECT_EQ(after.string1.Text, "needle");
    EXPECT_EQ(after.string1.ReplaceText, "thread");
    EXPECT_EQ(after.extras.showIcons, 1);
    EXPECT_EQ(after.extras.wpsFolder, 0);
}

TEST(SearchFields, FreshProfileAndDrivesThatNoLongerExist) {
    auto profile = Profile::InMemory();
    Settings settings(*profile);
    Window fresh;
    fresh.inputs.Drives.SelectDrive("[-C-]");
    RestoreSearchFields(settings, fresh.inputs, fresh.string1, fresh.extras);
    EXPECT_EQ(fresh.inputs.Pattern, "*");
    EXPECT_TRUE(fresh.extras.pathHistory.Entries().empty());
    EXPECT_EQ(fresh.Selected(), ""); // every drive is deselected first
    EXPECT_TRUE(fresh.string1.Text.empty());

    settings.WriteDrives("[-C-][-Q-][-E-][-");
    settings.WriteIcons(5);
    Window later;
    RestoreSearchFields(settings, later.inputs, later.string1, later.extras);
    EXPECT_EQ(later.Selected(), "CE");
    EXPECT_EQ(later.extras.showIcons, 1);
}

TEST(SearchFields, SavingWithSeveralDrivesKeepsTheHistoryAndMarksNoEntry) {
    auto profile = Profile::InMemory();
    Settings settings(*profile);
    RecordingMessageService messages;
    Window w;
    w.inputs.Drives.SetSelected(1, true);
    w.inputs.Drives.SetSelected(3, true);
    w.inputs.SearchPath = "OLD";
    w.extras.pathHistory.SetEntries({"C:\\OLD"});
    SaveSearchFields(settings, w.inputs, w.string1, w.extras, messages);
    EXPECT_EQ(messages.Texts().size(), 1u); // more than one drive: nothing stored
    EXPECT_EQ(settings.QueryDrives(), "[-C-][-E-]");
    PathItems items = settings.QueryPathItems();
    EXPECT_EQ(items.Entries, std::vector<std::string>{"C:\\OLD"});
    EXPECT_EQ(items.Index, 0); // the first selected drive with the path is in the list

    w.inputs.SearchPath = "ELSEWHERE";
    w.inputs.Drives.SetSelected(3, false);
    SaveSearchFields(settings, w.inputs, w.string1, w.extras, messages);
    items = settings.QueryPathItems();
    EXPECT_EQ(items.Entries, (std::vector<std::string>{"C:\\ELSEWHERE", "C:\\OLD"}));
    EXPECT_EQ(items.Index, 0);

    w.inputs.Drives.SetSelected(1, false);
    SaveSearchFields(settings, w.inputs, w.string1, w.extras, messages);
    EXPECT_EQ(settings.QueryPathItems().Index, -1); // no drive selected
    EXPECT_EQ(settings.QueryDrives(), "");
}

} // namespace
} // namespace qob
