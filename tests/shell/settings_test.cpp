// The settings accessors: the defaults of a fresh profile, round trips of every form through
// the file, and the stored layouts of the binary values.
#include "shell/settings.h"

#include <gtest/gtest.h>

#include "shell/support/temp_dir.h"

namespace qob {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The tables drive both the writing and the reading loop of the restart test. A key that is not
// listed here is not covered by it.
const TextKey* const kTextKeys[] = {
    &keys::ContextLines, &keys::ThreadsLimit, &keys::FileSizeLimit, &keys::PrintFontPointSize,
    &keys::FolderPath,   &keys::Drives,       &keys::SearchText,    &keys::ReplaceText,
    &keys::DosPattern,   &keys::WriteFile,    &keys::SwapperDatDir,
};
const IntKey* const kIntKeys[] = {
    &keys::DispFoundLine,
    &keys::ScheduleMethod,
    &keys::WarnOnAccessDenied,
    &keys::WarnOnReplaceStrings,
    &keys::VerboseSearchResults,
    &keys::WPSFolder,
    &keys::Icons,
};
// These texts are stored as blocks of a fixed size, whatever their length, so they need their own
// write and size check.
const BlockKey* const kBlockKeys[] = {
    &keys::EditorName,       &keys::EditorPath,          &keys::EditorInvokation,
    &keys::DefBatchFileName, &keys::DefBatchFileDirName,
};

TEST(Settings, FreshProfileGivesEveryDefault) {
    auto profile = Profile::InMemory();
    Settings s(*profile);
    struct Expected {
        std::string value;
        std::string actual;
    };
    const std::vector<Expected> texts = {
        {"3", s.QueryContextLines()},
        {"100", s.QueryThreadsLimit()},
        {"0", s.QueryFileSizeLimit()},
        {"8.0", s.QueryPrintFontPointSize()},
        {"DESKTOP", s.QueryFolderPath()},
        {"", s.QueryDrives()},
        {"", s.QuerySearchText()},
        {"", s.QueryReplaceText()},
        {"*", s.QueryDosPattern()},
        {"RESULTS.TXT", s.QueryWriteFile()},
        {"UNDEFINED", s.QuerySwapperDatDir()},
        {"EPM.EXE", s.QueryEditorName()},
        {"C:\\OS2\\APPS", s.QueryEditorPath()},
        {"", s.QueryEditorInvokation()},
        {"QOBGEN", s.QueryDefBatchFileName()},
        {"C:\\", s.QueryDefBatchFileDirName()},
    };
    for (const Expected& e : texts)
        EXPECT_EQ(e.actual, e.value);
    // The expected numbers follow the order of the calls, so a new setting must be added at the
    // same place in both lists.
    EXPECT_EQ((std::vector<int>{s.QueryDispFoundLine(), s.QueryScheduleMethod(),
                                s.QueryWarnOnAccessDenied(), s.QueryWarnOnReplaceStrings(),
                                s.QueryVerboseSearchResults(), s.QueryWpsFolder(), s.QueryIcons()}),
              (std::vector<int>{1, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(s.QueryWindowPos(), WindowPos{});
    EXPECT_TRUE(s.QueryPathItems().Entries.empty());
    EXPECT_TRUE(s.QueryEnvPathItems().Entries.empty());
    EXPECT_EQ(s.QueryBubbleHelp(), 1);
    EXPECT_FALSE(s.QueryPrintFont().HasFont());
    EXPECT_FALSE(s.QueryListboxFont().HasFont());
    EXPECT_EQ(s.QueryObjectBehaviour(), kObjectShadows);
    EXPECT_EQ(s.QueryFolderBehaviour(), kFolderDeleteOldObjects);
    // Joins the default of every meta character into one string. The comparison therefore also
    // fixes the order of keys::MetaChars, one character for each key.
    std::string metas;
    for (const BlockKey& k : keys::MetaChars)
        metas += s.QueryMetaChar(k.name);
    EXPECT_EQ(metas, "\\*?@#%!/>^$[]{}");
}

// The values are chosen at the edges of their forms: negative coordinates, a window number with
// its top bit set, and a history entry of full length. Everything is written in one profile and
// read by another, so it has to pass through the file.
TEST(Settings, EveryFormSurvivesARestartExactly) {
    test::TempDir dir;
    std::string path = dir.File("QOB.INI");
    WindowPos pos;
    pos.Flags = 0x8B;
    pos.X = -4;
    pos.Y = 12;
    pos.Cx = 800;
    pos.Cy = 600;
    pos.Window = 0x80000001u;
    // 259 characters is the longest entry that fits, as each has 260 bytes including the NUL.
    PathItems history{{"C:\\WORK", "D:\\", std::string(259, 'x')}, 1};
    PathItems envs{{"PATH", "LIBPATH"}, 0};
    FontAttrs font;
    font.RecordLength = 56;
    font.FaceName = "System VIO";
    font.MaxBaselineExt = 16;
    font.AveCharWidth = 8;
    font.FontUse = 0x18;
    {
        auto profile = Profile::Open(path);
        Settings s(*profile);
        for (const TextKey* k : kTextKeys)
            s.Write(*k, std::string("t-") + k->name);
        for (const IntKey* k : kIntKeys)
            s.Write(*k, -17);
        for (const BlockKey* k : kBlockKeys)
            s.Write(*k, "b");
        s.WriteWindowPos(pos);
        s.WritePathItems(history);
        s.WriteEnvPathItems(envs);
        s.WriteBubbleHelp(0);
        s.WritePrintFont(font);
        s.WriteListboxFont(font);
        s.WriteObjectBehaviour(kObjectCopies);
        s.WriteFolderBehaviour(kFolderCreateNew);
        s.WriteMetaChar("Joker", '&');
    }
    auto profile = Profile::Open(path);
    Settings s(*profile);
    for (const TextKey* k : kTextKeys) {
        // Some names are longer than the buffer their key is read with, so the expected text is
        // cut to the buffer size less one for the NUL.
        std::string expected = std::string("t-") + k->name;
        EXPECT_EQ(s.Query(*k), expected.substr(0, k->bufferSize - 1));
    }
    for (const IntKey* k : kIntKeys)
        EXPECT_EQ(s.Query(*k), -17) << k->name;
    for (const BlockKey* k : kBlockKeys) {
        EXPECT_EQ(s.Query(*k), "b");
        // A text of one letter still takes up the whole block.
        EXPECT_EQ(profile->Query(kSettingsApp, k->name)->size(), k->size); // written as a block
    }
    EXPECT_EQ(s.QueryWindowPos(), pos);
    EXPECT_EQ(s.QueryPathItems(), history);
    EXPECT_EQ(s.QueryEnvPathItems(), envs);
    EXPECT_EQ(s.QueryBubbleHelp(), 0);
    EXPECT_EQ(s.QueryPrintFont(), font);
    EXPECT_EQ(s.QueryListboxFont(), font);
    EXPECT_EQ(s.QueryObjectBehaviour(), kObjectCopies);
    EXPECT_EQ(s.QueryFolderBehaviour(), kFolderCreateNew);
    EXPECT_EQ(s.QueryMetaChar("Joker"), '&');
    // A single character is stored as two bytes.
    EXPECT_EQ(profile->Query(kSettingsApp, "Joker")->size(), 2u);
}

// Texts that are too long are cut, not refused, and one byte is always kept for the NUL. The limit
// differs by key: 29 characters for ContextLines, 12 for EditorName and 8 for DefBatchFileName.
TEST(Settings, LimitsOfBuffersAndBlocks) {
    auto profile = Profile::InMemory();
    Settings s(*profile);
    s.WriteContextLines(std::string(40, '7'));
    EXPECT_EQ(s.QueryContextLines(), std::string(29, '7')); // read buffer of 30
    s.WriteEditorName("AVERYLONGEDITORNAME.EXE");
    EXPECT_EQ(s.QueryEditorName(), "AVERYLONGEDI"); // 12 characters in a 13-byte block
    s.WriteDefBatchFileName("TOOLONGNAME");
    EXPECT_EQ(s.QueryDefBatchFileName(), "TOOLONGN");
    s.WriteSearchText(std::string(999, 's'));
    // Looks at the stored bytes and not at the accessor's result, which shows that the cut happens
    // on writing.
    EXPECT_EQ(profile->Query(kSettingsApp, "SearchText")->size(), 260u); // 259 and the NUL
    s.WriteDefBatchFileName("");
    EXPECT_EQ(s.QueryDefBatchFileName(), ""); // the plain reader gives what is stored
    s.WriteMetaChar("Escape", '\0');
    EXPECT_EQ(s.QueryMetaChar("Escape"), '\\'); // an empty character is no meta character
    // Only known meta character names are accepted, so a mistyped key cannot leave a stray value
    // in the profile.
    EXPECT_FALSE(s.WriteMetaChar("NoSuchKey", 'x'));
}

// Zero counts as not set for both behaviours, so a stored 0 cannot be told from a missing value.
TEST(Settings, BehavioursStoredAsZeroReadAsTheirDefaults) {
    auto profile = Profile::InMemory();
    Settings s(*profile);
    s.WriteObjectBehaviour(0);
    s.WriteFolderBehaviour(0);
    EXPECT_EQ(s.QueryObjectBehaviour(), kObjectShadows);
    EXPECT_EQ(s.QueryFolderBehaviour(), kFolderDeleteOldObjects);
    profile->Write(kSettingsApp, "ObjectBehaviour", Bytes{0x2C, 0x6D}); // short: rest cleared
    // The low byte comes first: 2C 6D reads as 0x6D2C, and the upper bytes that are missing count
    // as zero.
    EXPECT_EQ(s.QueryObjectBehaviour(), 0x6D2C);
}

// Other code may read profiles already written, so the offsets are checked as bytes; a round trip
// alone would still pass if encoder and decoder moved a field together.
TEST(SettingsLayout, BinaryValuesKeepTheirOffsets) {
    WindowPos pos;
    pos.Cy = 230;
    pos.Cx = -380;
    pos.Y = 5;
    pos.X = 7;
    Bytes b = EncodeWindowPos(pos);
    ASSERT_EQ(b.size(), 36u);
    EXPECT_EQ(b[4], 230);
    // -380 is 0xFFFFFE84 in 32 bits, stored with the low byte first.
    EXPECT_EQ((Bytes{b[8], b[9], b[10], b[11]}), (Bytes{0x84, 0xFE, 0xFF, 0xFF}));
    EXPECT_EQ(b[12], 5);
    EXPECT_EQ(b[16], 7);

    Bytes p = EncodePathItems({{"C:\\A", "D:\\B"}, -1});
    // 6 bytes of header and 100 entries of 260 bytes make 26006, however few entries are used. The
    // count is at offset 0 and the index at 4, where -1 shows as FF FF.
    ASSERT_EQ(p.size(), 26006u);
    EXPECT_EQ((Bytes{p[0], p[1], p[2], p[3], p[4], p[5]}), (Bytes{2, 0, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&p[6])), "C:\\A");
    // Entry n starts at 6 + n * 260: the second at 266 and the unused third at 526, which must be
    // empty.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&p[266])), "D:\\B");
    EXPECT_EQ(p[526], 0);

    Bytes counted(26006, 0);
    // 0x01F4 is 500, more than the block can hold, so the count is held at 100 and decoding stays
    // inside the data.
    counted[0] = 0xF4; // 500 entries claimed
    counted[1] = 0x01;
    EXPECT_EQ(DecodePathItems(counted).Entries.size(), 100u);
    // The count is a signed 16-bit number, so 0xFFF4 is -12 and gives no entries.
    counted[1] = 0xFF; // negative
    EXPECT_TRUE(DecodePathItems(counted).Entries.empty());
    // The value ends after its count of 1. The rest is taken as zeros, which makes that one entry
    // an empty string.
    EXPECT_EQ(DecodePathItems(Bytes{1, 0}).Entries, std::vector<std::string>{""}); // short value

    FontAttrs font;
    font.FaceName = "Courier";
    font.AveCharWidth = 9;
    font.FontUse = 2;
    Bytes f = EncodeFontAttrs(font);
    ASSERT_EQ(f.size(), 56u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&f[8])), "Courier");
    EXPECT_EQ(f[48], 9);
    EXPECT_EQ(f[54], 2);
    // The face name has 32 bytes including the NUL, so 40 characters are cut to 31 and cannot run
    // into the fields behind it.
    font.FaceName = std::string(40, 'F');
    EXPECT_EQ(DecodeFontAttrs(EncodeFontAttrs(font)).FaceName, std::string(31, 'F'));
}

} // namespace
} // namespace qob
