// Derived slot values, string count and the start checks of a search.
#include "search/search_criteria.h"

#include <gtest/gtest.h>

#include "platform/scoped_seam.h"
#include "system/message_service.h"

namespace qob {
namespace {

// Checks how typed search texts become the values a search runs with, and which inputs keep a
// search from starting. SetText puts a text and a replacement into one slot and refreshes it,
// which derives lengths, hex bytes, anchors and the in-use and replace switches. Slots count from
// 0, so slot 0 is string 1. Options such as Regex take part in the derivation and have to be set
// before the refresh. Later tests cover the string count, the preparation for a search, the start
// checks and the drive selection.
struct SlotFixture : ::testing::Test {
    TextSearchSpec spec;
    MetaCharSet meta;
    RecordingMessageService messages;
    StringSlot& Slot(int k) { return spec.Slots[static_cast<size_t>(k)]; }
    void SetText(int k, std::string text, std::string replace = "") {
        Slot(k).Text = std::move(text);
        Slot(k).ReplaceText = std::move(replace);
        RefreshSlotText(spec, k, meta);
    }
};

TEST_F(SlotFixture, HexPairsAndLengths) {
    struct Case {
        const char* text;
        // Kept as std::string with explicit lengths where a zero byte occurs, since a plain
        // literal would end there.
        std::string bytes;
    } cases[] = {{"414", std::string("\x41\x04", 2)},
                 {"4142", "AB"},
                 {"zz41", std::string("\0A", 2)},
                 {"a", "\x0a"},
                 {"ff0", std::string("\xff\x00", 2)}};
    for (const Case& c : cases) {
        SetText(0, c.text);
        // Digits are taken in pairs, and a single last digit counts as a byte of its own: "414"
        // gives 41 and 04. A pair that is not hex gives a zero byte, as "zz" does.
        EXPECT_EQ(Slot(0).HexBytes, c.bytes) << c.text;
        EXPECT_EQ(Slot(0).HexLength, c.bytes.size()) << c.text;
        // TextLength counts the typed characters, so "414" has length 3 but only two hex bytes.
        EXPECT_EQ(Slot(0).TextLength, std::string(c.text).size());
    }
}

TEST_F(SlotFixture, EmptyTextLosesReplacementAndAnchors) {
    // Anchors are recognised only while Regex is on, so it is set before the text is refreshed.
    Slot(1).Regex = 1;
    SetText(1, "^ab$", "x");
    EXPECT_EQ(Slot(1).InUse, 1);
    EXPECT_EQ(Slot(1).ReplaceOn, 1);
    EXPECT_EQ(Slot(1).AnchorStart, 1);
    EXPECT_EQ(Slot(1).AnchorEnd, 1);
    EXPECT_EQ(Slot(1).AnchorEndAdjust, -1);
    Slot(1).Text.clear();
    // An empty text makes the refresh return false and clears what depended on it, including the
    // typed replacement.
    EXPECT_FALSE(RefreshSlotText(spec, 1, meta));
    EXPECT_EQ(Slot(1).InUse, 0);
    EXPECT_EQ(Slot(1).ReplaceOn, 0);
    EXPECT_EQ(Slot(1).ReplaceText, "");
    EXPECT_EQ(Slot(1).ReplaceLength, 0);
    EXPECT_EQ(Slot(1).HexBytes, "");
    EXPECT_EQ(Slot(1).AnchorStart + Slot(1).AnchorEnd, 0);
    // A replacement typed without a search text does not switch replacing on.
    Slot(1).ReplaceText = "y";
    // This refreshes the replacement alone; the switch still depends on the slot having a search
    // text.
    RefreshSlotReplace(spec, 1);
    EXPECT_EQ(Slot(1).ReplaceOn, 0);
}

TEST_F(SlotFixture, AnchorsFollowRegexAndMetaChars) {
    SetText(0, "^x$");
    EXPECT_EQ(Slot(0).AnchorStart + Slot(0).AnchorEnd, 0); // Regex off
    Slot(0).Regex = 1;
    // Marks the characters as not loaded, so that the next anchor refresh calls the loader.
    meta.Loaded = 0;
    {
        // The loader changes the start-of-line character only, so '$' still marks the end while
        // '^' has become ordinary text.
        const auto loader =
            InstallSeam(SetMetaCharLoader, [](MetaCharSet& m) { m.StartOfLine = '<'; });
        RefreshSlotAnchors(spec, 0, meta);
    }
    EXPECT_EQ(meta.Loaded, 1);
    EXPECT_EQ(Slot(0).AnchorStart, 0); // '<' is now the start-of-line character
    EXPECT_EQ(Slot(0).AnchorEnd, 1);
}

TEST_F(SlotFixture, TextsAreCutAtTheirLimits) {
    // The limits differ between slots: 1200 characters are cut to 999 in slot 0, for text and
    // replacement alike, and 300 are cut to 259 in slot 2.
    SetText(0, std::string(1200, 'a'), std::string(1200, 'b'));
    SetText(2, std::string(300, 'a'));
    EXPECT_EQ(Slot(0).TextLength, 999);
    EXPECT_EQ(Slot(0).ReplaceLength, 999);
    EXPECT_EQ(Slot(2).TextLength, 259);
}

TEST_F(SlotFixture, HexToggleRoundTrip) {
    Slot(0).Regex = 1;
    SetText(0, "Ab", "z");
    // Switching to hex rewrites both texts as digit pairs, "Ab" to 4162 and "z" to 7A. It also
    // turns Case on and Regex off.
    ToggleSlotHex(spec, 0, true, meta);
    EXPECT_EQ(Slot(0).Text, "4162");
    EXPECT_EQ(Slot(0).ReplaceText, "7A");
    EXPECT_EQ(Slot(0).HexBytes, "Ab");
    EXPECT_EQ(Slot(0).Case, 1);
    EXPECT_EQ(Slot(0).Regex, 0);
    ToggleSlotHex(spec, 0, false, meta);
    EXPECT_EQ(Slot(0).Text, "Ab");
    EXPECT_EQ(Slot(0).ReplaceText, "z");
    // Case is off again, as it was before the switch to hex.
    EXPECT_EQ(Slot(0).Case, 0);
    EXPECT_EQ(Slot(0).ReplaceOn, 1);
}

TEST_F(SlotFixture, StringCountAndModes) {
    struct Case {
        int useSelected;
        std::array<const char*, 5> texts;
        // The count is the position of the last filled string, not the number of filled ones: a
        // text in string 4 alone gives 4, so the empty slots before it are inside the range.
        int count;
    } cases[] = {
        {0, {"a", "", "", "", ""}, 1},
        {0, {"", "b", "c", "d", "e"}, 0}, // strings 2-5 ignored without "Use selected values"
        {1, {"", "", "", "d", ""}, 4},
        {1, {"a", "b", "", "", "e"}, 5},
        {1, {"", "", "", "", ""}, 0},
    };
    for (const Case& c : cases) {
        spec.UseSelectedValues = c.useSelected;
        for (int k = 0; k < 5; ++k)
            SetText(k, c.texts[static_cast<size_t>(k)]);
        EXPECT_EQ(ComputeStringCount(spec), c.count);
    }
    spec.UseSelectedValues = 0;
    SetText(0, "");
    Slot(1).All = 1;
    SetText(1, "x", "y");
    // String 1 is empty and the selected values are off, so the count is 0 and no slot is looked
    // at. With a count of 2, the replacement in slot 1 is seen.
    EXPECT_FALSE(AnyReplaceOn(spec, ComputeStringCount(spec)));
    EXPECT_TRUE(AnyReplaceOn(spec, 2));
    EXPECT_TRUE(AnyAllOccurrences(spec, 2));
}

TEST_F(SlotFixture, PrepareUpperCasesAndSavesTexts) {
    SearchInputs inputs;
    // The pattern is cut to 30 characters and upper-cased, so the final Z is lost.
    inputs.Pattern = std::string("*.txtABCDEFGHIJKLMNOPQRSTUVWXYZ"); // 31 characters
    SearchRun run;
    SetText(0, "find me", "Other");
    spec.UseSelectedValues = 1;
    Slot(2).Case = 1;
    SetText(2, "Keep");
    // Slot 0 has Case off, so its text is upper-cased, while its replacement keeps its spelling.
    // Slot 2 has Case on and stays "Keep". The string count is 3 although slot 1 is empty.
    EXPECT_EQ(PrepareSlotsForSearch(spec, inputs, run), "FIND ME");
    EXPECT_EQ(Slot(2).Text, "Keep");
    EXPECT_EQ(run.StringCount, 3);
    EXPECT_TRUE(run.ContentMode);
    EXPECT_EQ(Slot(0).SavedText, "FIND ME");
    EXPECT_EQ(Slot(0).SavedReplaceText, "Other");
    EXPECT_EQ(run.Pattern, "*.TXTABCDEFGHIJKLMNOPQRSTUVWXY");
}

TEST(SearchInputsCheck, PatternAndDriveMessages) {
    struct Case {
        const char* pattern;
        // With file patterns in use, an empty search pattern is accepted.
        int usePatterns;
        bool driveSelected;
        // With environment 1, neither the empty pattern nor the missing drive is reported.
        int environment;
        std::vector<std::string> texts;
    } cases[] = {
        {"*", 0, true, 0, {}},
        {"", 1, true, 0, {}},
        {"",
         0,
         false,
         0,
         {"No DOS search pattern has been specified!", "Select a drive to search!"}},
        {"*", 0, false, 0, {"Select a drive to search!"}},
        {"", 0, false, 1, {}},
    };
    for (const Case& c : cases) {
        SearchInputs inputs;
        inputs.Pattern = c.pattern;
        inputs.Environment = c.environment;
        inputs.Drives.SetDrives("CD");
        inputs.Drives.SetSelected(1, c.driveSelected);
        FilePatternSet patterns;
        patterns.UsePatterns = c.usePatterns;
        RecordingMessageService messages;
        // The result is true when something is wrong, the opposite of CheckReplaceLoop below.
        EXPECT_EQ(CheckSearchInputs(inputs, patterns, messages), !c.texts.empty());
        EXPECT_EQ(messages.Texts(), c.texts);
        EXPECT_EQ(messages.Beeps().size(), c.texts.size());
    }
}

TEST_F(SlotFixture, ReplaceLoopIsRefused) {
    struct Case {
        const char* text;
        const char* replace;
        int caseOn;
        bool ok;
    } cases[] = {{"AB", "xaby", 0, false}, {"AB", "xaby", 1, true}, {"AB", "B", 0, true}};
    for (const Case& c : cases) {
        Slot(0).Case = c.caseOn;
        SetText(0, c.text, c.replace);
        messages.Clear();
        // A replacement that contains its own search text is refused, because searching the new
        // text would find it again. With Case off "xaby" contains "AB"; with Case on it does not.
        // "B" lacks the full text and passes.
        EXPECT_EQ(CheckReplaceLoop(spec, 0, 1, messages), c.ok) << c.text << c.replace;
        EXPECT_EQ(messages.Boxes().size(), c.ok ? 0u : 1u);
    }
    Slot(0).Case = 0;
    SetText(0, "AB", "xaby");
    // A second loop, "q" within "qq". The check does not stop at slot 0, so two messages are
    // expected; the empty slots between them add none.
    SetText(3, "q", "qq");
    messages.Clear();
    EXPECT_FALSE(CheckReplaceLoop(spec, 0, 5, messages));
    auto texts = messages.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("\n\nString:        q\nReplace:     qq\n"), std::string::npos);
    EXPECT_EQ(messages.Boxes()[0].caption, "QOB V7.5a Notification message");
}

TEST(DriveListModel, SelectionOperations) {
    DriveList drives;
    drives.SetDrives("ABCDE");
    // Selecting all leaves out A and B, so C, D and E at indexes 2 to 4 remain.
    drives.SelectAllDrives(true);
    EXPECT_FALSE(drives.IsSelected(0));
    EXPECT_FALSE(drives.IsSelected(1));
    EXPECT_EQ(drives.SelectedCount(), 3);
    // The search starts behind the given index, so -1 begins at the first drive. The result is -1
    // when no selected drive follows.
    EXPECT_EQ(drives.NextSelectedDrive(-1), 2);
    EXPECT_EQ(drives.NextSelectedDrive(2), 3);
    EXPECT_EQ(drives.NextSelectedDrive(4), -1);
    // Takes the drive in the form Windows list boxes show it and replaces the earlier selection,
    // so the count drops from 3 to 1.
    drives.SelectDrive("[-D-]");
    EXPECT_EQ(drives.SelectedCount(), 1);
    EXPECT_EQ(drives.LetterAt(drives.NextSelectedDrive(-1)), 'D');
    drives.SelectAllDrives(false);
    EXPECT_EQ(drives.NextSelectedDrive(-1), -1);
}

} // namespace
} // namespace qob
