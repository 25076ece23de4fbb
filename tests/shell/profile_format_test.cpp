// Reading and writing the binary profile layout: a profile assembled byte by byte from the
// format's description, round trips of every kind of value, and damaged images.
#include "shell/profile_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qob {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, so 0x1234 becomes 34 12. The helpers write into an image that already
// has its full size; they neither grow it nor check the offset.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}
// The closing zero is not written. The image is filled with zeros beforehand, and the layout
// leaves one byte free behind each text that needs it.
void PutText(Bytes& b, std::size_t at, const char* text) {
    for (std::size_t i = 0; text[i]; ++i)
        b[at + i] = static_cast<std::uint8_t>(text[i]);
}

// Offsets of the hand-made profile below; records and names deliberately out of the order in
// which our writer places them, with a gap, so the reader must follow the offsets.
constexpr std::size_t kApp1 = 88, kApp2 = 121, kKey1 = 40, kKey2 = 64, kKey3 = 141;

// The header takes 20 bytes, an application record 20 and a key record 24. Records are linked by
// offsets from the start of the image, and a link of 0 ends a list. The fields not set here, such
// as the next link of the last key, stay 0 on purpose. Bytes 108 to 111 are the gap.
Bytes HandMadeProfile() {
    Bytes b(177, 0);
    Put32(b, 0, 0xFFFFFFFF);
    Put32(b, 4, kApp1);
    // The header repeats the size of the image. The last text starts at 171 and takes 6 bytes with
    // its zero, which gives 177.
    Put32(b, 8, 177);
    PutText(b, 20, "PM_Test");
    PutText(b, 28, "Colour");
    PutText(b, 35, "blue");
    // key "Colour" = "blue\0"
    Put32(b, kKey1, kKey2);
    // Each length is stored twice, and a name's length includes the closing zero: "Colour" has six
    // letters and is entered as 7.
    Put16(b, kKey1 + 8, 7);
    Put16(b, kKey1 + 10, 7);
    Put32(b, kKey1 + 12, 28);
    // The zero behind "blue" belongs to the value, so it counts: four letters give 5.
    Put16(b, kKey1 + 16, 5);
    Put16(b, kKey1 + 18, 5);
    Put32(b, kKey1 + 20, 35);
    // key "Bytes" = 01 00 FF
    Put16(b, kKey2 + 8, 6);
    Put16(b, kKey2 + 10, 6);
    Put32(b, kKey2 + 12, 112);
    // A binary value has no closing zero; its length is just the three bytes at 118, one of which
    // is itself 0.
    Put16(b, kKey2 + 16, 3);
    Put16(b, kKey2 + 18, 3);
    Put32(b, kKey2 + 20, 118);
    // application "PM_Test"
    Put32(b, kApp1, kApp2);
    Put32(b, kApp1 + 4, kKey1);
    Put16(b, kApp1 + 12, 8);
    Put16(b, kApp1 + 14, 8);
    Put32(b, kApp1 + 16, 20);
    PutText(b, 112, "Bytes");
    b[118] = 0x01;
    b[119] = 0x00;
    b[120] = 0xFF;
    // application "QOB.0" with the empty value "Empty"
    Put32(b, kApp2 + 4, kKey3);
    Put16(b, kApp2 + 12, 6);
    Put16(b, kApp2 + 14, 6);
    Put32(b, kApp2 + 16, 165);
    // Only the name is filled in. Value length and value offset stay 0, which is how an empty
    // value is stored.
    Put16(b, kKey3 + 8, 6);
    Put16(b, kKey3 + 10, 6);
    Put32(b, kKey3 + 12, 171);
    PutText(b, 165, "QOB.0");
    PutText(b, 171, "Empty");
    return b;
}

// Keeps the order of the store, so comparing against a list checks the sequence of applications
// and keys as well as their presence.
std::vector<std::string> Listing(const ProfileStore& store) {
    std::vector<std::string> out;
    for (const ProfileApp& a : store.Apps())
        for (const ProfileKey& k : a.keys)
            out.push_back(a.name + "/" + k.name);
    return out;
}

TEST(ProfileFormat, ReadsProfileAssembledFromTheFormatDescription) {
    ProfileParseResult r = ParseProfileImage(HandMadeProfile());
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(Listing(r.store),
              (std::vector<std::string>{"PM_Test/Colour", "PM_Test/Bytes", "QOB.0/Empty"}));
    EXPECT_EQ(*r.store.Find("PM_Test", "Colour"), (Bytes{'b', 'l', 'u', 'e', 0}));
    EXPECT_EQ(*r.store.Find("PM_Test", "Bytes"), (Bytes{0x01, 0x00, 0xFF}));
    // An empty value is found and has no bytes, whereas an unknown name gives a null pointer, as
    // the next line shows.
    EXPECT_TRUE(r.store.Find("QOB.0", "Empty")->empty());
    EXPECT_EQ(r.store.Find("qob.0", "Empty"), nullptr); // names are compared exactly
}

TEST(ProfileFormat, WrittenImageFollowsTheLayoutAndReadsBack) {
    ProfileStore store;
    Bytes big(26006);
    // The cast keeps the low eight bits, so i = 37 gives 259 and is stored as 3. As 7 is odd, all
    // 256 byte values occur, zero included.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(store.Set("QOB.0", "ContextLines", Bytes{'3', 0}));
    ASSERT_TRUE(store.Set("QOB.0", "PathItems", big));
    ASSERT_TRUE(store.Set("QOB.0", "Nothing", Bytes{}));
    ASSERT_TRUE(store.Set("QOB.Drives", "D", Bytes{'/', 'm', 'n', 't', 0}));
    ASSERT_TRUE(store.Set("QOB.0", "ContextLines", Bytes{'5', 0})); // replaces in place

    Bytes image = BuildProfileImage(store);
    std::uint32_t first = image[4] | image[5] << 8;
    std::uint32_t size = image[8] | image[9] << 8 | image[10] << 16 | image[11] << 24;
    // The result is 0xFF only if all four signature bytes are.
    EXPECT_EQ(image[0] & image[1] & image[2] & image[3], 0xFF);
    EXPECT_EQ(first, 20u);
    EXPECT_EQ(size, image.size());
    // The first application record names "QOB.0": length 6 twice, name right after the record.
    EXPECT_EQ(image[20 + 12], 6);
    EXPECT_EQ(image[20 + 14], 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[40])), "QOB.0");
    // Its first key record follows the name: "ContextLines" = "5\0".
    auto get16 = [&](std::size_t at) { return image[at] | image[at + 1] << 8; };
    auto get32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(get16(at) | get16(at + 2) << 16);
    };
    // The keys start at 40 + 6 = 46, right behind the name and its zero.
    EXPECT_EQ(get32(20 + 4), 46u);
    // A key record is followed by its name and then its value, so the next one starts at 46 + 24 +
    // 13 + 2 = 85. The name is therefore at 70 and the value at 83.
    EXPECT_EQ(get32(46), 46u + 24 + 13 + 2); // the next key follows the value
    EXPECT_EQ(get32(46 + 4), 0u);
    EXPECT_EQ(get16(46 + 8), 13);
    EXPECT_EQ(get16(46 + 10), 13);
    EXPECT_EQ(get32(46 + 12), 70u);
    EXPECT_EQ(get16(46 + 16), 2);
    EXPECT_EQ(get16(46 + 18), 2);
    EXPECT_EQ(get32(46 + 20), 83u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[70])), "ContextLines");
    EXPECT_EQ(image[83], '5');

    ProfileParseResult r = ParseProfileImage(image);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.store, store);
    // ContextLines is still first although it was set again last: replacing a value does not move
    // its key.
    EXPECT_EQ(Listing(r.store), (std::vector<std::string>{"QOB.0/ContextLines", "QOB.0/PathItems",
                                                          "QOB.0/Nothing", "QOB.Drives/D"}));

    ProfileStore empty;
    ProfileParseResult e = ParseProfileImage(BuildProfileImage(empty));
    // Without applications only the 20 bytes of the header are left.
    EXPECT_EQ(BuildProfileImage(empty).size(), 20u);
    EXPECT_FALSE(e.damaged);
    EXPECT_TRUE(e.store.Empty());
}

// Lengths are 16-bit, so a value may have 0xFFFF bytes. A name's length includes its closing zero,
// which leaves 0xFFFE characters for the name itself. A name with a zero inside is refused, since
// it would end early when read as text.
TEST(ProfileFormat, LimitsOfTheSixteenBitLengths) {
    ProfileStore store;
    EXPECT_TRUE(store.Set("A", "Max", Bytes(0xFFFF, 'x')));
    EXPECT_FALSE(store.Set("A", "TooLong", Bytes(0x10000, 'x')));
    EXPECT_TRUE(store.Set(std::string(0xFFFE, 'n'), "K", Bytes{}));
    EXPECT_FALSE(store.Set(std::string(0xFFFF, 'n'), "K", Bytes{}));
    EXPECT_FALSE(store.Set("A", std::string_view("a\0b", 3), Bytes{}));
    // A refused Set leaves no entry behind, not even a shortened one.
    EXPECT_EQ(store.Find("A", "TooLong"), nullptr);
    EXPECT_EQ(ParseProfileImage(BuildProfileImage(store)).store, store);
}

// An application exists only as long as it has a key. Removing a key that is already gone returns
// false and changes nothing.
TEST(ProfileFormat, DeletingTheLastKeyRemovesTheApplication) {
    ProfileStore store;
    store.Set("A", "K1", Bytes{1});
    store.Set("A", "K2", Bytes{2});
    EXPECT_TRUE(store.Remove("A", "K1"));
    EXPECT_FALSE(store.Remove("A", "K1"));
    EXPECT_NE(store.FindApp("A"), nullptr);
    EXPECT_TRUE(store.Remove("A", "K2"));
    EXPECT_EQ(store.FindApp("A"), nullptr);
}

// damage alters a fresh copy of the hand-made image, and kept lists what the reader still has to
// deliver, in order.
struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::vector<std::string> kept;
};

// A broken link costs nothing, but a record whose own name or value does not fit is dropped, and
// an application without a readable key disappears from the listing. When two applications share
// keys, the first one reached keeps them and the other is left with none.
TEST(ProfileFormat, DamagedImagesKeepWhatCanBeRead) {
    const std::vector<DamageCase> cases = {
        {"wrong signature", [](Bytes& b) { b[1] = 0x00; }, {}},
        {"too short for a header", [](Bytes& b) { b.resize(12); }, {}},
        // A broken link loses nothing behind it that is intact: the records are looked for.
        {"first application inside the header",
         [](Bytes& b) { Put32(b, 4, 5); },
         {"PM_Test/Colour", "PM_Test/Bytes", "QOB.0/Empty"}},
        {"first application past the end",
         [](Bytes& b) { Put32(b, 4, 5000); },
         {"PM_Test/Colour", "PM_Test/Bytes", "QOB.0/Empty"}},
        {"no first application in front of the records",
         [](Bytes& b) { Put32(b, 4, 0); },
         {"PM_Test/Colour", "PM_Test/Bytes", "QOB.0/Empty"}},
        {"next application inside the header",
         [](Bytes& b) { Put32(b, kApp1, 3); },
         {"PM_Test/Colour", "PM_Test/Bytes", "QOB.0/Empty"}},
        {"application list points back at itself",
         [](Bytes& b) { Put32(b, kApp1, kApp1); },
         {"PM_Test/Colour", "PM_Test/Bytes", "QOB.0/Empty"}},
        {"first application inside the header and its name damaged",
         [](Bytes& b) {
             Put32(b, 4, 5);
             // With the first link broken the records have to be looked for, and this one no
             // longer has a usable name, so its two keys are lost with it.
             Put16(b, kApp1 + 12, 0xFFFF);
         },
         {"QOB.0/Empty"}},
        {"key list loops",
         [](Bytes& b) { Put32(b, kKey2, kKey1); },
         {"PM_Test/Colour", "PM_Test/Bytes", "QOB.0/Empty"}},
        {"keys of two applications shared",
         [](Bytes& b) { Put32(b, kApp2 + 4, kKey1); },
         {"PM_Test/Colour", "PM_Test/Bytes"}},
        {"value offset past the end",
         [](Bytes& b) { Put32(b, kKey1 + 20, 1000); },
         {"PM_Test/Bytes", "QOB.0/Empty"}},
        {"value length past the end",
         [](Bytes& b) { Put16(b, kKey2 + 16, 0xFFFF); },
         {"PM_Test/Colour", "QOB.0/Empty"}},
        {"name length that does not fit",
         [](Bytes& b) { Put16(b, kApp2 + 12, 0xFFFF); },
         {"PM_Test/Colour", "PM_Test/Bytes"}},
        {"zero name length",
         [](Bytes& b) { Put16(b, kKey3 + 8, 0); },
         {"PM_Test/Colour", "PM_Test/Bytes"}},
        {"cut after the first application",
         [](Bytes& b) { b.resize(kApp2 + 20); },
         {"PM_Test/Colour", "PM_Test/Bytes"}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is rebuilt for each case because the damage is done in place.
        Bytes image = HandMadeProfile();
        c.damage(image);
        ProfileParseResult r = ParseProfileImage(image);
        EXPECT_TRUE(r.damaged);
        EXPECT_EQ(Listing(r.store), c.kept);
    }
}

// Cuts the 177-byte image at each length from 1 to 176. Whatever is still read must exist in the
// original with the same value, so a value cut short may be left out but not returned in part.
TEST(ProfileFormat, EveryTruncationReadsAPartOfTheOriginal) {
    const Bytes whole = HandMadeProfile();
    const ProfileStore original = ParseProfileImage(whole).store;
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        ProfileParseResult r = ParseProfileImage(std::span(whole).first(cut));
        EXPECT_TRUE(r.damaged);
        for (const ProfileApp& a : r.store.Apps())
            for (const ProfileKey& k : a.keys)
                EXPECT_EQ(*original.Find(a.name, k.name), k.value);
    }
}

} // namespace
} // namespace qob
