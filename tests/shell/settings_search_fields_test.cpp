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
    before.extras.pathHistory = {"C:\\OLD"};
    before.extras.showIcons = 1;
    SaveSearchFields(settings, before.inputs, before.string1, before.extras, &messages);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(settings.QueryDrives(), "[-D-]");
    EXPECT_EQ(settings.QueryPathItems().Index, 0);

    Window after;
    RestoreSearchFields(settings, after.inputs, after.string1, after.extras);
    EXPECT_EQ(after.inputs.Pattern, "*.CPP");
    EXPECT_EQ(after.extras.pathHistory, (std::vector<std::string>{"D:\\WORK\\SRC", "C:\\OLD"}));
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
    EXPECT_TRUE(fresh.extras.pathHistory.empty());
    EXPECT_EQ(fresh.Selected(), "");  // every drive is deselected first
    EXPECT_TRUE(fresh.string1.Text.empty());

    settings.WriteDrives("[-C-][-Q-][-E-][-");
    settings.WriteIcons(5);
    Window later;
    RestoreSearchFields(settings, later.inputs, later.string1, later.extras);
    EXPECT_EQ(later.Selected(), "CE");
    EXPECT_EQ(later.extras.showIcons, 1);
}

TEST(SearchFields, PathHistoryNeedsExactlyOneDrive) {
    struct Case {
        const char* name;
        std::string drives;  // selected letters
        std::string path;
        std::vector<std::string> history;
        std::vector<std::string> expected;
        std::size_t messageCount;
    } cases[] = {
        {"no path", "C", "", {"C:\\A"}, {"C:\\A"}, 0},
        {"no drive", "", "X", {}, {}, 1},
        {"two drives", "CD", "X", {}, {}, 1},
        {"already there", "C", "A", {"D:\\B", "C:\\A"}, {"D:\\B", "C:\\A"}, 0},
        {"new at the top", "E", "NEW", {"C:\\A"}, {"E:\\NEW", "C:\\A"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        for (int i = 0; i < w.inputs.Drives.Count(); ++i)
            w.inputs.Drives.SetSelected(i, c.drives.find(w.inputs.Drives.LetterAt(i)) != std::string::npos);
        w.inputs.SearchPath = c.path;
        std::vector<std::string> history = c.history;
        RecordingMessageService messages;
        StorePathInHistory(w.inputs, history, &messages);
        EXPECT_EQ(history, c.expected);
        EXPECT_EQ(messages.Texts().size(), c.messageCount);
    }

    Window full;
    full.inputs.Drives.SelectDrive("[-C-]");
    full.inputs.SearchPath = "NEWEST";
    std::vector<std::string> history;
    for (int i = 0; i < 100; ++i) history.push_back("D:\\P" + std::to_string(i));
    StorePathInHistory(full.inputs, history, nullptr);
    ASSERT_EQ(history.size(), 100u);
    EXPECT_EQ(history.front(), "C:\\NEWEST");
    EXPECT_EQ(history.back(), "D:\\P98");
}

}  // namespace
}  // namespace qob
