// The profile file and the Prf calls: creation, atomic saving, damaged and unreadable files,
// the location rules, and the read behaviour the settings code relies on.
#include "shell/profile.h"
#include "shell/profile_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "platform/support/process_state.h"
#include "shell/support/temp_dir.h"

namespace qob {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Takes a profile through create, change, close and reopen. The second open must see exactly what
// the first one wrote, so the checks after it run against the file and not against values still
// held in memory.
TEST(Profile, OpeningCreatesAnEmptyProfileAndChangesSurviveReopening) {
    TempDir dir;
    std::string path = dir.File("QOB.INI");
    ProfileOpenResult result;
    auto ini = PrfOpenProfile(path, &result);
    EXPECT_EQ(result.status, ProfileStatus::Created);
    // A new profile is on disk as soon as it is opened: 20 bytes with no application in it. The
    // batch test below uses the same size to tell that nothing has been written yet.
    EXPECT_EQ(ReadBytes(path).size(), 20u);

    EXPECT_TRUE(PrfWriteProfileString(ini.get(), "QOB.0", "DosPattern", "*.CPP"));
    Bytes data{1, 0, 2, 0};
    // The length decides, not the array: 2 of the 4 bytes are passed, so {1, 0} is what comes back
    // after reopening.
    EXPECT_TRUE(PrfWriteProfileData(ini.get(), "QOB.0", "BubbleHelp", data.data(), 2));
    EXPECT_TRUE(PrfWriteProfileString(ini.get(), "QOB.Drives", "D", "/mnt"));
    // A null key removes the whole application with its keys, which is why AppNames lists only
    // QOB.0 afterwards.
    EXPECT_TRUE(PrfWriteProfileString(ini.get(), "QOB.Drives", nullptr, nullptr));
    ini.reset();

    auto again = PrfOpenProfile(path, &result);
    EXPECT_EQ(result.status, ProfileStatus::Opened);
    // A string is stored with its terminating NUL, so the five characters of *.CPP come back as
    // six bytes.
    EXPECT_EQ(*again->Query("QOB.0", "DosPattern"), (Bytes{'*', '.', 'C', 'P', 'P', 0}));
    EXPECT_EQ(*again->Query("QOB.0", "BubbleHelp"), (Bytes{1, 0}));
    EXPECT_EQ(again->AppNames(), std::vector<std::string>{"QOB.0"});
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"QOB.INI"}); // no temporary left behind
}

// While a WriteBatch lives, changes stay in memory, and its destructor writes them out. The inner
// braces therefore matter: they end the batch before the file is looked at again.
TEST(Profile, WriteBatchWritesTheFileOnceAtTheEnd) {
    TempDir dir;
    std::string path = dir.File("QOB.INI");
    auto ini = Profile::Open(path);
    {
        Profile::WriteBatch batch(*ini);
        ini->WriteText("QOB.0", "Icons", "1");
        ini->WriteText("QOB.0", "WPSFolder", "0");
        // Two values are already set, but the file still has the size of an empty profile.
        EXPECT_EQ(ReadBytes(path).size(), 20u);
    }
    // The first profile is still open here, so the keys seen by this second one were written when
    // the batch ended, not when the profile was closed.
    EXPECT_EQ(Profile::Open(path)->KeyNames("QOB.0"),
              (std::vector<std::string>{"Icons", "WPSFolder"}));
}

// Covers two kinds of damage. A cut at the end loses just the value it hits, while a broken
// signature loses everything. Either way the damaged bytes are kept in a copy and the path itself
// holds a valid profile again.
TEST(Profile, DamagedFileIsKeptAsideAndReportedOnce) {
    TempDir dir;
    std::string path = dir.File("QOB.INI");
    {
        auto ini = Profile::Open(path);
        ini->WriteText("QOB.0", "SearchText", "hello");
        ini->WriteText("QOB.0", "DosPattern", "*.TXT");
    }
    Bytes good = ReadBytes(path);
    Bytes damaged = good;
    // DosPattern was written last and its value takes six bytes with the NUL, so removing three
    // leaves it incomplete while SearchText before it stays whole.
    damaged.resize(good.size() - 3); // the last value is cut
    WriteBytes(path, damaged);

    ProfileOpenResult result;
    auto ini = Profile::Open(path, &result);
    EXPECT_EQ(result.status, ProfileStatus::Damaged);
    EXPECT_EQ(result.damagedCopyPath, path + ".damaged");
    EXPECT_EQ(ReadBytes(path + ".damaged"), damaged);
    EXPECT_EQ(*ini->Query("QOB.0", "SearchText"), (Bytes{'h', 'e', 'l', 'l', 'o', 0}));
    // A value that is cut is dropped altogether; no shortened text is handed out.
    EXPECT_FALSE(ini->Query("QOB.0", "DosPattern"));
    EXPECT_NE(ProfileDamageMessage(path, result).find(path + ".damaged"), std::string::npos);
    ini.reset();

    auto next = Profile::Open(path, &result); // the repaired file opens without complaint
    EXPECT_EQ(result.status, ProfileStatus::Opened);
    EXPECT_TRUE(next->Query("QOB.0", "SearchText"));
    next.reset();

    // Damaged again, and again: every damaged file is kept, none overwritten, as private as
    // the file was.
    ::chmod(path.c_str(), 0600);
    // The name .damaged is taken by the first part of the test, so the copies go on with .2 and
    // .3. Each pass damages the file that the open before it repaired.
    for (const char* copy : {".damaged.2", ".damaged.3"}) {
        SCOPED_TRACE(copy);
        Bytes again = ReadBytes(path);
        again[1] = 0; // the signature
        WriteBytes(path, again);
        // With the signature wrong no key is read, unlike the cut file above, where the keys
        // before the cut survived.
        EXPECT_EQ(Profile::Open(path, &result)->Query("QOB.0", "SearchText"), std::nullopt);
        EXPECT_EQ(result.status, ProfileStatus::Damaged);
        EXPECT_EQ(result.damagedCopyPath, path + copy);
        EXPECT_EQ(ReadBytes(path + copy), again);
        struct stat st {};
        // An assertion that stops the test, because the mode checked next means nothing when stat
        // has failed.
        ASSERT_EQ(::stat((path + copy).c_str(), &st), 0);
        // The mask drops the file type, which st_mode holds together with the permission bits.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(ReadBytes(path + ".damaged"), damaged);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"QOB.INI", "QOB.INI.damaged",
                                                     "QOB.INI.damaged.2", "QOB.INI.damaged.3"}));
}

// Two ways a profile can fail to reach the disk, with different results for the caller. If the
// existing file cannot be read, writes still succeed in memory; if the file cannot be created,
// they report failure.
TEST(Profile, UnreadableFileIsNeverOverwritten) {
    TempDir dir;
    std::string path = dir.File("QOB.INI");
    // A directory at the path exists but cannot be read as a file, so opening must not mistake it
    // for a missing profile and create a new one over it.
    std::filesystem::create_directory(path); // not a file we can read
    ProfileOpenResult result;
    auto ini = Profile::Open(path, &result);
    EXPECT_EQ(result.status, ProfileStatus::CannotRead);
    EXPECT_TRUE(ini->WriteText("QOB.0", "Icons", "1")); // works in memory
    EXPECT_TRUE(ini->Query("QOB.0", "Icons"));
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // The parent directory does not exist and is not created by opening, so there is nowhere to
    // put the file.
    auto nowhere = Profile::Open(dir.File("missing/QOB.INI"), &result);
    EXPECT_EQ(result.status, ProfileStatus::CannotWrite);
    EXPECT_FALSE(nowhere->WriteText("QOB.0", "Icons", "1"));
}

// Replacing a file by renaming a new one over it would replace the link itself and leave its
// target stale. The save has to go to the file the link points to.
TEST(Profile, WritingThroughASymbolicLinkKeepsTheLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    // The target does not exist yet, so opening the profile must also create it through a dangling
    // link.
    std::filesystem::create_symlink(dir.File("real/QOB.INI"), dir.File("QOB.INI"));
    auto ini = Profile::Open(dir.File("QOB.INI"));
    ini->WriteText("QOB.0", "Icons", "1");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("QOB.INI")));
    EXPECT_TRUE(Profile::Open(dir.File("real/QOB.INI"))->Query("QOB.0", "Icons"));
}

TEST(Profile, LocationBesideTheProgramElseInTheConfigDirectory) {
    TempDir dir;
    // An existing directory the program can write to wins, and the profile sits directly in it.
    EXPECT_EQ(ProfileLocation(dir.Path()), dir.Path() + "/QOB.INI");

    {
        const auto config = platform::testing::SetEnvironmentForScope("XDG_CONFIG_HOME",
                                                                      dir.File("config").c_str());
        EXPECT_EQ(ProfileLocation(dir.File("no/such/dir")), dir.File("config/qob/QOB.INI"));
        // Asking for the location also creates the directory: neither config nor config/qob
        // existed before the call.
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("config/qob")));
    }
    EXPECT_FALSE(ProgramHostDirectory().empty());
}

// Gives each test a fresh in-memory profile with three values: a normal string, data without a
// terminator, and 40 bytes that are too long for the 8-byte buffer used below.
class PrfCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ini = Profile::InMemory();
        ini->WriteText("A", "Text", "hello world");
        ini->Write("A", "Raw", Bytes{'a', 'b', 'c'}); // data without a NUL
        ini->Write("A", "Long", Bytes(40, 0x55));
    }
    std::unique_ptr<Profile> ini;
};

TEST_F(PrfCalls, QueryStringCutsToTheBufferAndFallsBackToTheDefault) {
    // The returned length counts the NUL: "hello world" gives 11 + 1 = 12. A size of 6 leaves room
    // for five characters and the NUL. Raw has no NUL of its own and gets one, so three bytes
    // return 4. The default is cut in the same way, "100" to "10" with size 3. A null default
    // gives an empty string and returns 0, not 1.
    struct Case {
        const char* key;
        const char* def;
        std::uint32_t size;
        const char* expected;
        std::uint32_t returned;
    } cases[] = {
        {"Text", "x", 30, "hello world", 12}, {"Text", "x", 6, "hello", 6},
        {"Raw", "x", 30, "abc", 4},           {"Missing", "3", 30, "3", 2},
        {"Missing", "100", 3, "10", 3},       {"Missing", nullptr, 30, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        char buffer[64];
        // Filling the buffer first means that the terminator the comparison finds was put there by
        // the call.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(PrfQueryProfileString(ini.get(), "A", c.key, c.def, buffer, c.size), c.returned);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST_F(PrfCalls, QueryIntReadsTheLeadingDecimal) {
    // The default of 1234 is for a missing key only: text without a leading number, and even an
    // empty string, reads as 0. Leading blanks and a minus sign are accepted, reading stops at the
    // first other character, and a number too large is held at 2147483647.
    struct Case {
        const char* stored; // nullptr: key missing
        std::int32_t expected;
    } cases[] = {
        {"1", 1},
        {"42abc", 42},
        {"abc", 0},
        {"", 0},
        {"-7", -7},
        {" 12", 12},
        {"99999999999", 2147483647},
        {nullptr, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // All cases share one key. The null in the last case deletes what the case before it
        // stored, which makes the key missing.
        PrfWriteProfileString(ini.get(), "B", "Int", c.stored);
        EXPECT_EQ(PrfQueryProfileInt(ini.get(), "B", "Int", 1234), c.expected);
    }
}

// Callers may preset a buffer with their defaults and ignore the result, so a missing key must
// leave the buffer as it was.
TEST_F(PrfCalls, QueryDataLeavesThePresetBufferWhereNothingIsStored) {
    std::uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    std::uint32_t size = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(ini.get(), "A", "Missing", buffer, &size));
    EXPECT_EQ(buffer[0], 0xEE);

    // The size goes in as the capacity and comes out as the number of bytes copied, so it must be
    // set again before each call.
    size = sizeof buffer;
    EXPECT_TRUE(PrfQueryProfileData(ini.get(), "A", "Raw", buffer, &size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(buffer[2], 'c');
    // Nothing is written past the three stored bytes.
    EXPECT_EQ(buffer[3], 0xEE);

    size = sizeof buffer;
    // False does not mean that the buffer is untouched: the first 8 of the 40 bytes are copied,
    // and the result only tells that the value did not fit.
    EXPECT_FALSE(PrfQueryProfileData(ini.get(), "A", "Long", buffer, &size)); // cut to fit
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(buffer[7], 0x55);

    std::uint32_t stored = 0;
    EXPECT_TRUE(PrfQueryProfileSize(ini.get(), "A", "Long", &stored));
    EXPECT_EQ(stored, 40u);
    // Null data deletes the key, so the size query after it fails.
    EXPECT_TRUE(PrfWriteProfileData(ini.get(), "A", "Long", nullptr, 0));
    EXPECT_FALSE(PrfQueryProfileSize(ini.get(), "A", "Long", &stored));
    // The length is refused before the data is read; the buffer holds only 8 bytes, far fewer than
    // the 65536 claimed.
    EXPECT_FALSE(PrfWriteProfileData(ini.get(), "A", "Huge", buffer, 0x10000));
}

} // namespace
} // namespace qob
