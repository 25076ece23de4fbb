// The memory overview's figures: kilobytes from 64-bit byte counts, the texts, the interval the
// user types, and the swap file's failure told once until it is found again.
#include "system/message_service.h"
#include "tools/memory_overview.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

TEST(MemoryOverviewTest, FiguresInKilobytes) {
    MemorySources sources;
    sources.memory = [](platform::MemoryFigures& f) {
        f.totalPhysical = 16ull << 20;        // 16 MB
        f.totalResident = 5000 * 1024 + 1023; // rounded down
        f.totalAvailable = 9ull << 40;        // more kilobytes than 32 bits hold
        f.maxPrivate = 1ull << 32;            // beyond 32 bits as bytes, not as kilobytes
        f.maxShared = 0;
        return platform::NO_ERROR;
    };
    RecordingMessageService messages;
    MemoryKB kb{};
    ASSERT_EQ(QueryMemoryKB(sources, kb, messages), platform::NO_ERROR);
    EXPECT_EQ(kb, (MemoryKB{16384, 5000, 0xFFFFFFFFu, 4194304, 0}));
    EXPECT_EQ(DottedNumber(kb[0]), "16.384");
    EXPECT_EQ(DottedNumber(kb[3]), "4.194.304");
    EXPECT_EQ(DottedNumber(0), "0");
    EXPECT_TRUE(messages.Texts().empty());

    sources.memory = [](platform::MemoryFigures&) { return platform::ERROR_INVALID_PARAMETER; };
    EXPECT_EQ(QueryMemoryKB(sources, kb, messages), platform::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Error asking system values. Returncode is 87\n"});
}

TEST(MemoryOverviewTest, TextsAndTheHostsFigures) {
    EXPECT_EQ(VersionText({20, 45, 0}), "2.45 - 0");
    EXPECT_EQ(VersionText({40, 5, 14}), "4.05 - 14");
    const MemorySources host = HostMemorySources();
    EXPECT_EQ(VersionText(host.version()), "2.45 - 0");
    EXPECT_GT(host.pageSize(), 0u);
    RecordingMessageService messages;
    MemoryKB kb{};
    ASSERT_EQ(QueryMemoryKB(host, kb, messages), platform::NO_ERROR);
    EXPECT_GT(kb[0], 0u);
    EXPECT_LE(kb[1], kb[0]);
}

TEST(MemoryOverviewTest, UpdateIntervals) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"500", 500},         {"1000", 1000},        {" 250 ", 250},
        {"99999", 99999},     {"0", std::nullopt},   {"", std::nullopt},
        {"-5", std::nullopt}, {"12a", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& [text, interval] : cases)
        EXPECT_EQ(ParseUpdateInterval(text), interval) << text;
}

// A swap file that comes and goes: the failure is told once until it is found again.
TEST(MemoryOverviewTest, SwapFailuresAreToldOnceUntilFound) {
    std::optional<std::string> configured; // what CONFIG.SYS says
    std::optional<std::uint64_t> size;     // what a look-up finds
    int pathReads = 0;
    MemorySources sources;
    sources.swapPath = [&](std::string& path, int, MessageService& messages) {
        ++pathReads;
        if (!configured) {
            ShowError(messages, "Can't find the SWAPPATH statement in your CONFIG.SYS.");
            return false;
        }
        path = *configured;
        return true;
    };
    sources.swapSize = [&](const std::string&) { return size; };
    RecordingMessageService messages;
    SwapFileWatch watch(sources);

    EXPECT_FALSE(watch.Start(messages));
    EXPECT_FALSE(watch.Start(messages)); // the window opened again
    EXPECT_FALSE(watch.SizeKB(messages));
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Can't find the SWAPPATH statement in your CONFIG.SYS.",
                                        "Error retrieving SWAPPER.DAT path."}));

    messages.Clear();
    configured = "C:\\SWAPPER.DAT";
    size = 2048 * 1024 + 1;
    EXPECT_EQ(watch.SizeKB(messages), 2048u);
    EXPECT_EQ(watch.Path(), "C:\\SWAPPER.DAT");
    size.reset();
    EXPECT_FALSE(watch.SizeKB(messages));
    EXPECT_FALSE(watch.SizeKB(messages));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"DosFindFirst error retrieving file C:\\SWAPPER.DAT. "
                                       "Enter it in the configuration menu!"});
    EXPECT_GT(pathReads, 3);
}

} // namespace
} // namespace qob
