// The extremes search: which files are listed from which end in which order, with their size
// and date lines, and that only as many matches as will be listed are ever kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "search/result_list.h"
#include "system/text_utils.h"
#include "tools/extremes_search.h"
#include "tools/support/found_tools_fixture.h"

namespace qob::testing {
namespace {

// 12:00 local time on a day of 2021.
std::time_t Noon(int month, int day, int hour = 12) {
    tm when{};
    // The year counts from 1900, so 121 is 2021, and months count from 0, so March is passed as 3
    // and stored as 2.
    when.tm_year = 121;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    // A negative value lets mktime find out whether daylight saving applies on that day; a fixed 0
    // could shift summer times by an hour.
    when.tm_isdst = -1;
    return mktime(&when);
}

class ExtremesSearchTest : public FoundToolsFixture {
protected:
    // Sets exactly one of the four choices, named by a pointer to its field. Oldest is cleared
    // before the choice is set, as the other order would wipe out a choice of Oldest. The date
    // kind lies outside these options and keeps its value from call to call.
    void Use(int16_t ExtremesOptions::*choice, int32_t count) {
        ExtremesOptions& x = setup.extremes;
        x = ExtremesOptions{};
        x.Oldest = 0;
        x.*choice = 1;
        x.Count = count;
        x.UseExtremes = 1;
    }
    // The file name lines of the listing.
    Lines Names() {
        Lines names;
        for (const std::string& line : Run())
            if (IsFileNameLine(line)) names.push_back(line);
        return names;
    }
    // The system call expects the access time first and the write time second.
    void SetTimes(const std::string& relative, std::time_t access, std::time_t write) {
        const timespec times[2] = {{access, 0}, {write, 0}};
        utimensat(AT_FDCWD, Host(relative).c_str(), times, 0);
    }
};

// The files are written in neither size nor date order, so the order of finding cannot pass for a
// sorted result. Size and date rise together, which lets one tree serve all four choices.
TEST_F(ExtremesSearchTest, ListsCountFilesFromTheChosenEnd) {
    Write("s30", std::string(30, 'x'), Noon(3, 1));
    Write("s10", std::string(10, 'x'), Noon(1, 1));
    Write("s40", std::string(40, 'x'), Noon(4, 1));
    Write("s20", std::string(20, 'x'), Noon(2, 1));
    struct Case {
        int16_t ExtremesOptions::*choice;
        int32_t count;
        const char* reportLine;
        Lines names;
    };
    // A count above the number of files lists all of them, and a count of 0 lists none. In both
    // cases all four files still count as found; only the done counter follows the listing.
    const Case cases[] = {
        {&ExtremesOptions::Smallest,
         3,
         "Search the 3 smallest files",
         {"C:\\s10", "C:\\s20", "C:\\s30"}},
        {&ExtremesOptions::Largest, 2, "Search the 2 largest files", {"C:\\s40", "C:\\s30"}},
        {&ExtremesOptions::Oldest,
         10,
         "Search the 10 oldest files",
         {"C:\\s10", "C:\\s20", "C:\\s30", "C:\\s40"}},
        {&ExtremesOptions::MostRecent, 1, "Search the 1 most recent files", {"C:\\s40"}},
        {&ExtremesOptions::Largest, 0, "Search the 0 largest files", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportLine);
        Use(c.choice, c.count);
        EXPECT_EQ(Names(), c.names);
        const Lines report = ReportLines();
        EXPECT_EQ(report.back(), c.reportLine);
        EXPECT_EQ(setup.run.FilesDone, static_cast<int32_t>(c.names.size()));
        EXPECT_EQ(setup.run.FilesFound, 4);
    }
}

TEST_F(ExtremesSearchTest, SizeAndDateLinesFollowEachFile) {
    Write("one", "12345", Noon(5, 6, 7));
    Use(&ExtremesOptions::Largest, 5);
    const Lines bySize = Run();
    // Each file takes five lines: its name, its size and three dates.
    ASSERT_EQ(bySize.size(), 5u);
    EXPECT_EQ(bySize[0], "C:\\one");
    EXPECT_TRUE(bySize[1].starts_with(FormatText("  File Size/Alloc: %16s / ", "5"))) << bySize[1];
    // Both numbers fill fields of 16 places with " / " between them. Only the length is checked,
    // since the allocated size depends on the file system.
    EXPECT_EQ(bySize[1].size(), std::string("  File Size/Alloc: ").size() + 16 + 3 + 16);
    EXPECT_TRUE(bySize[2].starts_with("  Last Write:  ")) << bySize[2];
    EXPECT_TRUE(bySize[3].starts_with("  Last Access: "));
    EXPECT_TRUE(bySize[4].starts_with("  Creation:    "));
    // By date the dates come first, the chosen kind leading.
    Use(&ExtremesOptions::Oldest, 5);
    // Moves the last access line to the front of the dates; the size line drops to the end.
    setup.ext.DateKind = kDateLastAccess;
    const Lines byDate = Run();
    ASSERT_EQ(byDate.size(), 5u);
    EXPECT_TRUE(byDate[1].starts_with("  Last Access: "));
    EXPECT_TRUE(byDate[2].starts_with("  Last Write:  "));
    EXPECT_TRUE(byDate[4].starts_with("  File Size/Alloc: "));
}

TEST_F(ExtremesSearchTest, SizesBeyondFourGigabytes) {
    // The sizes are chosen so that 32 bits would not do: 5 GiB reduced to 32 bits leaves exactly 1
    // GiB, the size of the second file, and the two could no longer be told apart.
    for (auto [name, size] :
         {std::pair{"five", uint64_t{5} << 30}, std::pair{"one", uint64_t{1} << 30},
          std::pair{"small", uint64_t{10}}}) {
        Write(name, "");
        ASSERT_EQ(truncate(Host(name).c_str(), static_cast<off_t>(size)), 0); // sparse
    }
    Use(&ExtremesOptions::Largest, 2);
    const Lines lines = Run();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "C:\\five");
    EXPECT_TRUE(lines[1].starts_with(FormatText("  File Size/Alloc: %16s / ", "5.368.709.120")))
        << lines[1];
    // With five lines to a file, index 5 is the name line of the second one.
    EXPECT_EQ(lines[5], "C:\\one");
}

TEST_F(ExtremesSearchTest, NewestFirstAndTheDateKindDecides) {
    // Two files of one moment are ordered by name; from the newest end the later name comes
    // first.
    Write("old", "1", Noon(1, 1));
    Write("a", "1", Noon(6, 1));
    Write("b", "1", Noon(6, 1));
    // The same day as a and b but three hours earlier, so the time of day has to count as well as
    // the date.
    Write("mid", "1", Noon(6, 1, 9));
    Use(&ExtremesOptions::MostRecent, 10);
    EXPECT_EQ(Names(), (Lines{"C:\\b", "C:\\a", "C:\\mid", "C:\\old"}));
    // Last access in the other order than last write.
    SetTimes("old", Noon(12, 1), Noon(1, 1));
    // By last access the order is now a, b, mid, old, while the write times stay as they were.
    SetTimes("a", Noon(2, 1), Noon(6, 1));
    SetTimes("b", Noon(3, 1), Noon(6, 1));
    SetTimes("mid", Noon(4, 1), Noon(6, 1, 9));
    setup.ext.DateKind = kDateLastAccess;
    Use(&ExtremesOptions::Oldest, 2);
    EXPECT_EQ(Names(), (Lines{"C:\\a", "C:\\b"}));
    // Only the date kind changes here; choice and count remain, so the different pair of files
    // comes from the date compared.
    setup.ext.DateKind = kDateLastWrite;
    EXPECT_EQ(Names(), (Lines{"C:\\old", "C:\\mid"}));
}

// Fed straight into the collector: the list never holds more than Count entries, and keeps
// exactly the ones a full list would list, ties in the order found.
TEST(ExtremesCollector, KeepsOnlyWhatWillBeListed) {
    RecordingMessageService messages;
    SearchSetup setup(messages);
    std::mt19937 random(10);
    std::vector<FoundFile> files;
    for (int k = 0; k < 300; ++k) {
        FoundFile f;
        f.FullName = FormatText("C:\\D%03d\\N%u", k, static_cast<unsigned>(random() % 3));
        // Twelve sizes for 300 files make long runs of ties, so the limit of seven is likely to
        // cut through one.
        f.Size = random() % 12;
        // Packs a DOS date: years since 1980 from bit 9, the month from bit 5 and the day below.
        // 41 is 2021, so the days are 1 to 3 January. With two possible times this leaves six
        // moments for all files.
        f.Dates.fdateLastWrite = static_cast<uint16_t>((41 << 9) | (1 << 5) | (1 + random() % 3));
        f.Dates.ftimeLastWrite = static_cast<uint16_t>(random() % 2);
        files.push_back(f);
    }
    for (auto choice : {&ExtremesOptions::Smallest, &ExtremesOptions::Largest,
                        &ExtremesOptions::Oldest, &ExtremesOptions::MostRecent}) {
        ExtremesOptions& x = setup.extremes;
        x = ExtremesOptions{};
        x.Oldest = 0;
        x.*choice = 1;
        x.UseExtremes = 1;
        x.Count = 7;
        const FoundOrder order = x.Smallest || x.Largest ? FoundOrder::BySize : FoundOrder::ByDate;
        // The collector fills kept, while all receives each file without a limit and serves as the
        // reference.
        FoundFileList kept(order), all(order);
        SearchContext context;
        context.SortedList = &kept;
        SearchServices s = setup.Services();
        ExtremesSearch collector;
        for (const FoundFile& f : files) {
            collector.CollectFound(s, f, context);
            // Checked after each file, because a list cut down only at the end would pass a single
            // check there.
            ASSERT_LE(kept.Size(), 7u);
            InsertFound(all, f);
        }
        Lines keptNames, expected;
        for (const FoundNode& node : kept)
            keptNames.push_back(node.LineText);
        const bool fromHead = x.Smallest || x.Oldest;
        auto from = all.begin();
        // Both lists run upwards, so the largest or newest seven are the tail of the full one:
        // with 300 entries the comparison starts at index 293.
        if (!fromHead) std::advance(from, all.Size() - 7);
        for (int k = 0; k < 7; ++k, ++from)
            expected.push_back(from->LineText);
        EXPECT_EQ(keptNames, expected);
    }
}

} // namespace
} // namespace qob::testing
