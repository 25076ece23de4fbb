// The result list: regions, stop flags, list-full handling, reverse, block deletion, the hit
// look-up and the line and found-file lists.
#include "search/result_list.h"

#include <gtest/gtest.h>

#include <thread>

#include "search/found_file_list.h"
#include "search/line_list.h"
#include "system/message_service.h"

namespace qob {
namespace {

using Lines = std::vector<std::string>;

// Drives a ResultList through real stop flags and a message service that records its boxes, then
// compares the complete list text with the expected lines. The list holds report lines on top and
// result lines below. Reversing, deleting and the hit look-ups work on the result part, while
// indexes count from the top of the whole list. Fill builds the starting state where a test needs
// both parts. The later tests leave the fixture and exercise the LineList that is written into
// such a list, and the sorted FoundFileList with its bands.
struct ListFixture : ::testing::Test {
    StopFlags stops;
    RecordingMessageService messages;
    // Members are initialised in declaration order, so the flags and the message service must stay
    // declared above the list that is built on them.
    ResultList list{stops, messages};
    // Results go in first on purpose: the report lines still end up above them, in their own
    // order. Filling {"r1", "r2"} and {"C:\\A"} gives r1, r2, C:\A.
    void Fill(const Lines& report, const Lines& results) {
        for (const auto& line : results)
            list.AddResultLine(line);
        for (const auto& line : report)
            list.AddReportLine(line);
    }
};

TEST_F(ListFixture, ReportLinesGoAboveResults) {
    list.AddReportLine("title");
    list.AddResultLine("C:\\A");
    list.AddReportLine("start");
    list.AddResultLine("C:\\B");
    // Moves the border between the two parts up. The list is title, start, C:\A, C:\B with two
    // report lines; with the count at 1 the next report line goes in at index 1, above "start",
    // and the count becomes 2 again. "start" then belongs to the result part.
    list.SetReportLineCount(1);
    list.AddReportLine("summary");
    EXPECT_EQ(list.Lines(), (Lines{"title", "summary", "start", "C:\\A", "C:\\B"}));
    EXPECT_EQ(list.ReportLineCount(), 2);
}

TEST_F(ListFixture, StopFlagsAndFullListRefuseLines) {
    // One flag is enough to refuse a line, and a refusal caused by a flag shows no box.
    stops.Deleter = true;
    EXPECT_FALSE(list.AddResultLine("x"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(messages.Boxes().empty());
    stops.ClearAll();
    // The capacity covers both parts together: one result and one report line fill it.
    list.SetCapacity(2);
    EXPECT_TRUE(list.AddResultLine("a"));
    EXPECT_TRUE(list.AddReportLine("b"));
    // The first line that does not fit sets all four flags and shows the box. The next one meets
    // the flags already set, so the text is recorded only once.
    EXPECT_FALSE(list.AddResultLine("c"));
    EXPECT_FALSE(list.AddResultLine("d"));
    EXPECT_TRUE(stops.Search && stops.DirSearch && stops.DirReport && stops.Deleter);
    ASSERT_EQ(messages.Texts(),
              Lines{"Not enough memory to store all found items in the output listbox.This is a "
                    "limitation of the listbox control.\nSearching every drive alone!"});
    EXPECT_EQ(list.Lines(), (Lines{"b", "a"}));
}

TEST_F(ListFixture, ReverseKeepsReportAndRestoresOnSecondUse) {
    Fill({"r1", "r2"}, {"C:\\A", "  size", "C:\\B"});
    // Index 3 is "  size", the middle one of the three result lines at 2 to 4, so it has the same
    // index before and after reversing.
    list.Select(3);
    // Reversing has to work after a stopped search, and it leaves the flags cleared.
    stops.Search = true;
    list.ReverseResults();
    EXPECT_FALSE(stops.Any());
    EXPECT_TRUE(list.Reversed());
    EXPECT_EQ(list.Lines(), (Lines{"r1", "r2", "C:\\B", "  size", "C:\\A"}));
    EXPECT_EQ(list.Selected(), 3);
    list.ReverseResults();
    EXPECT_EQ(list.Lines(), (Lines{"r1", "r2", "C:\\A", "  size", "C:\\B"}));
    EXPECT_FALSE(list.Reversed());
}

TEST_F(ListFixture, ReverseRefusals) {
    // An empty list and a list with report lines only get different messages. Neither call changes
    // the Reversed state, which would otherwise no longer match the order of the lines.
    list.ReverseResults();
    list.AddReportLine("r1");
    list.ReverseResults();
    EXPECT_EQ(messages.Texts(), (Lines{"No output to reverse. Perform a search!",
                                       "Informational only. Nothing to reverse!"}));
    EXPECT_EQ(list.Lines(), Lines{"r1"});
    EXPECT_FALSE(list.Reversed());
}

TEST_F(ListFixture, DeleteFileBlock) {
    struct Case {
        const char* name;
        // For reversed cases the results are written as they stand on the list, with each name
        // line below its own details.
        bool reversed;
        Lines results;
        int index; // in the whole list (one report line above)
        Lines left;
        int selected;
    } cases[] = {
        {"middle", false, {"C:\\A", "d1", "d2", "C:\\B", "e1"}, 1, {"C:\\B", "e1"}, 1},
        {"stops at empty line", false, {"C:\\A", "d1", "", "C:\\B"}, 1, {"", "C:\\B"}, 1},
        {"last selects previous name",
         false,
         {"C:\\A", "d1", "C:\\B", "e1"},
         3,
         {"C:\\A", "d1"},
         1},
        {"reversed last", true, {"e1", "C:\\B", "d2", "d1", "C:\\A"}, 5, {"e1", "C:\\B"}, 2},
        {"reversed middle", true, {"e1", "C:\\B", "d1", "C:\\A"}, 2, {"d1", "C:\\A"}, 2},
        {"reversed reaches report", true, {"d1", "C:\\A", "e1", "C:\\B"}, 2, {"e1", "C:\\B"}, 2},
    };
    for (const Case& c : cases) {
        // Clear must also take back the reversed state. Reversed cases follow one another here,
        // and ReverseResults would otherwise switch the second one back to normal order.
        list.Clear();
        // Filling backwards and then reversing gives the order written in the case and sets the
        // reversed state as well.
        Lines backwards(c.results.rbegin(), c.results.rend());
        Fill({"report"}, c.reversed ? backwards : c.results);
        if (c.reversed) list.ReverseResults();
        ASSERT_EQ(list.Reversed(), c.reversed);
        list.DeleteFileBlock(c.index);
        Lines expected{"report"};
        expected.insert(expected.end(), c.left.begin(), c.left.end());
        EXPECT_EQ(list.Lines(), expected) << c.name;
        EXPECT_EQ(list.Selected(), c.selected) << c.name;
    }
}

TEST_F(ListFixture, FindHitLineNumber) {
    // Indexes: 0 report, 1 C:\A.TXT, 2 the numbered search string, 3 "Line: 12", 4 its hit, 5 a
    // context line, 6 "Line: 14", 7 its hit, 8 C:\B.TXT.
    Fill({"report"},
         {"C:\\A.TXT", "  1: NEEDLE", "Line:   12  at Offset (DEC/HEX):   100 /     64",
          "=>  3  9 a NEEDLE b", "+   0  0 next", "Line:   14  at Offset (DEC/HEX):   200 /     C8",
          "=>  5 11 NEEDLE again", "C:\\B.TXT"});
    struct Case {
        int selection, mode;
        bool disp;
        int line;
        // With disp on, the text is the "=>" line without its marker; with disp off, it is the
        // search string from the "  1: " line.
        const char* text;
    } cases[] = {
        {1, 1, true, 12, "3  9 a NEEDLE b"},   // name line: first hit below
        {7, 2, true, 14, "5 11 NEEDLE again"}, // inside the block: nearest hit above
        {5, 2, true, 12, "3  9 a NEEDLE b"},
        {5, 2, false, 14, "NEEDLE"}, // without found lines mode 1 is used
    };
    for (const Case& c : cases) {
        auto hit = list.FindHitLineNumber(c.selection, c.mode, c.disp, false);
        ASSERT_TRUE(hit) << c.selection;
        EXPECT_EQ(hit->lineNumber, c.line) << c.selection;
        EXPECT_EQ(hit->searchString, c.text) << c.selection;
    }
    EXPECT_FALSE(list.FindHitLineNumber(0, 2, true, false));
    // The last line is looked up upwards, but a file's own block ends at its name line: the
    // hits above belong to another file.
    EXPECT_FALSE(list.FindHitLineNumber(8, 2, false, false));
    // C:\B.TXT is the last line and has no hits of its own, so neither direction may return one
    // from C:\A.TXT.
    EXPECT_FALSE(list.FindHitLineNumber(8, 1, true, false));
    list.DeleteLine(8);
    // Index 7 is now the last line. Mode 1 has nothing below it, so the look-up goes up and finds
    // "Line: 14" at index 6.
    auto last = list.FindHitLineNumber(7, 1, true, false);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->lineNumber, 14);
}

TEST_F(ListFixture, HitLookUpsFollowReversedOrder) {
    // Two blocks, reversed: each block's lines stand above its name line, bottom up.
    Fill({"report"}, {"C:\\A.TXT", "  1: NEEDLE", "Line:   12  at x", "=>  3  9 first",
                      "+   0  0 after", "Line:   14  at y", "=>  5 11 second", "C:\\B.TXT",
                      "  1: NEEDLE", "Line:   30  at z", "=>  1  7 third"});
    // With eleven result lines below one report line, index i moves to 12 - i: B's name goes from
    // 8 to 4 and A's name from 1 to 11.
    list.ReverseResults();
    // These two checks pin the numbering that the cases below rely on.
    ASSERT_EQ(list.Line(1), "=>  1  7 third");
    ASSERT_EQ(list.Line(5), "=>  5 11 second");
    struct Case {
        int selection, mode;
        bool disp;
        int fileLine; // FileLineOf
        int line;     // 0: no hit
        const char* text;
    } cases[] = {
        {1, 2, true, 4, 30, "1  7 third"},   // the top line: its own block, not the one below
        {4, 1, true, 4, 30, "1  7 third"},   // B's name line: its hits above it
        {11, 1, true, 11, 12, "3  9 first"}, // A's name line, last of the list
        {5, 2, true, 11, 14, "5 11 second"},
        {7, 2, true, 11, 12, "3  9 first"}, // a context line after the first hit
        {6, 2, false, 11, 14, "NEEDLE"},
        {0, 2, true, -1, 0, ""}, // the report line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.FileLineOf(c.selection), c.fileLine) << c.selection;
        auto hit = list.FindHitLineNumber(c.selection, c.mode, c.disp, false);
        // The report line belongs to no file, so its file line is -1 and there is no hit to
        // compare.
        if (c.line == 0) {
            EXPECT_FALSE(hit) << c.selection;
            continue;
        }
        ASSERT_TRUE(hit) << c.selection;
        EXPECT_EQ(hit->lineNumber, c.line) << c.selection;
        EXPECT_EQ(hit->searchString, c.text) << c.selection;
    }
    list.ReverseResults();
    // Back in normal order the name line is above its details again: 10 lies in B's block, which
    // starts at 8, and 7 in A's, which starts at 1.
    EXPECT_EQ(list.FileLineOf(10), 8);
    EXPECT_EQ(list.FileLineOf(7), 1);
}

TEST_F(ListFixture, FindHitWithReplacementLines) {
    // There is no report line, so C:\A.TXT is index 0 and C:\B.TXT is index 5. Only B's block has
    // a "<=" line, which holds the text after replacing.
    Fill({}, {"C:\\A.TXT", "  1: OLD", "     NEW !!! NOT REPLACED !!!", "Line:    2  at x",
              "=>  3  6 OLD", "C:\\B.TXT", "  1: OLD", "     NEW", "Line:    4  at y",
              "=>  3  6 OLD", "<=  3  6 NEW", "C:\\C"});
    // The last argument asks for the replaced text. A's replacement is marked as not done and has
    // no "<=" line, so the text of the "=>" line is returned.
    auto notWritten = list.FindHitLineNumber(0, 1, true, true);
    ASSERT_TRUE(notWritten);
    EXPECT_EQ(notWritten->searchString, "3  6 OLD");
    auto written = list.FindHitLineNumber(5, 1, true, true);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->lineNumber, 4);
    EXPECT_EQ(written->searchString, "3  6 NEW");
    // With disp off the search string is returned, even for B, where the replacement was made.
    auto plain = list.FindHitLineNumber(0, 1, false, true);
    EXPECT_EQ(plain->searchString, "OLD");
    EXPECT_EQ(list.FindHitLineNumber(5, 1, false, true)->searchString, "OLD");
}

struct RecordingObserver : ResultListObserver {
    std::vector<std::string> events;
    void LinesInserted(int first, int count) override {
        events.push_back("+" + std::to_string(first) + "," + std::to_string(count));
    }
    void LinesRemoved(int first, int count) override {
        events.push_back("-" + std::to_string(first) + "," + std::to_string(count));
    }
    void LineChanged(int index) override { events.push_back("~" + std::to_string(index)); }
    void ListReset() override { events.push_back("reset"); }
    void LineSelected(int index, bool enter) override {
        events.push_back("sel" + std::to_string(index) + (enter ? "!" : ""));
    }
};

TEST_F(ListFixture, ObserversSeeEveryChangeAndSelectByText) {
    RecordingObserver observer;
    list.AddObserver(&observer);
    list.AddResultLine("C:\\A");
    // The report line goes in above the result, so the second event is again "+0,1", and C:\A
    // moves to index 1.
    list.AddReportLine("r");
    list.SetLine(0, "title");
    EXPECT_TRUE(list.SelectLineByText("C:\\A", true));
    // The text is compared with regard to case, and a failed look-up sends no event.
    EXPECT_FALSE(list.SelectLineByText("c:\\a", false));
    list.DeleteLine(0);
    // Clearing sends a single reset instead of a removal for the remaining line.
    list.Clear();
    // The observer is a local of this test while the list belongs to the fixture and lives longer,
    // so it has to be taken off before it goes out of scope.
    list.RemoveObserver(&observer);
    list.AddResultLine("x");
    EXPECT_EQ(observer.events, (Lines{"+0,1", "+0,1", "~0", "sel1!", "-0,1", "reset"}));
}

TEST_F(ListFixture, ConcurrentWritersLoseNoLine) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([this, t] {
            // Each thread writes its own range, for example 5000 to 9999 for t = 1. An unguarded
            // insertion could lose lines or damage the list.
            for (int k = 0; k < 5000; ++k)
                list.AddResultLine("C:\\" + std::to_string(t * 5000 + k));
        });
    // A std::thread that is still joinable when destroyed ends the program, and the count is final
    // only after the joins.
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(list.Count(), 20000);
}

TEST(LineListOps, HitInsertionAndDrop) {
    LineList lines;
    lines.AppendLine("Line: 1");
    lines.AppendLine("=> a");
    lines.AppendLine("+  b");
    // The changed line goes directly below the last "=>" line, not at the end, so "+  b" moves
    // down one place.
    lines.InsertAfterLastHit("<= A");
    lines.AppendLine("=> c");
    lines.InsertAfterLastHit("<= C");
    EXPECT_EQ(lines.Lines(), (Lines{"Line: 1", "=> a", "<= A", "+  b", "=> c", "<= C"}));
    lines.DropChangedLines();
    EXPECT_EQ(lines.Lines(), (Lines{"Line: 1", "=> a", "+  b", "=> c"}));
    StopFlags stops;
    RecordingMessageService messages;
    ResultList list(stops, messages);
    list.SetCapacity(2);
    // Four lines meet room for two: writing reports failure, and the two lines that fitted stay in
    // the list.
    EXPECT_FALSE(lines.WriteLines(list));
    EXPECT_EQ(list.Count(), 2);
}

FoundNode Node(std::string name, uint64_t size, uint16_t date = 0, uint16_t time = 0) {
    FoundNode node;
    node.LineText = std::move(name);
    node.NodeSize = size;
    node.NodeDates.fdateLastWrite = date;
    node.NodeDates.ftimeLastWrite = time;
    return node;
}

// Walking backwards gives the descending order, so the list itself needs to be kept in one order
// only.
Lines Names(const FoundFileList& list, bool descending = false) {
    Lines names;
    if (descending)
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            names.push_back(it->LineText);
    else
        for (const FoundNode& node : list)
            names.push_back(node.LineText);
    return names;
}

TEST(FoundFiles, OrdersAndBands) {
    FoundFileList byName(FoundOrder::ByName);
    // The sort key is the file name behind the path or drive colon, which puts D:\A.TXT ahead of
    // E:B.TXT. The byte \xe9 must sort after the ASCII letters; compared as a signed char it would
    // come first.
    for (auto n : {Node("C:\\X\\B.TXT", 5), Node("D:\\A.TXT", 9), Node("C:\\A.TXT", 3),
                   Node("E:B.TXT", 1), Node("C:\\Z\\\xe9.TXT", 1)})
        byName.InsertFound(n);
    EXPECT_EQ(Names(byName),
              (Lines{"C:\\A.TXT", "D:\\A.TXT", "E:B.TXT", "C:\\X\\B.TXT", "C:\\Z\\\xe9.TXT"}));
    EXPECT_EQ(byName.BandFirst('B')->LineText, "E:B.TXT");
    // A band without entries gives end(), not the start of the next band.
    EXPECT_EQ(byName.BandFirst('Q'), byName.end());

    FoundFileList bySize(FoundOrder::BySize);
    // Equal sizes are ordered by name: C:\A comes before C:\B although it is inserted later.
    for (auto n :
         {Node("C:\\40", 40), Node("C:\\B", 20), Node("C:\\A", 20), Node("C:\\BIG", 9000000)})
        bySize.InsertFound(n);
    EXPECT_EQ(Names(bySize), (Lines{"C:\\A", "C:\\B", "C:\\40", "C:\\BIG"}));
    EXPECT_EQ(bySize.BandFirst(255)->LineText, "C:\\BIG");

    FoundFileList byDate(FoundOrder::ByDate, 0);
    // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below:
    // 8192 + 96 + 7 = 8295 is 7 March 1996. Taking off 512 goes back exactly one year.
    uint16_t day = (16 << 9) | (3 << 5) | 7;
    for (auto n : {Node("C:\\LATE", 0, day, 200), Node("C:\\EARLY", 0, day, 100),
                   Node("C:\\B", 0, day, 200), Node("C:\\OLD", 0, day - 512, 900)})
        byDate.InsertFound(n);
    EXPECT_EQ(Names(byDate, true), (Lines{"C:\\LATE", "C:\\B", "C:\\EARLY", "C:\\OLD"}));
    // Date bands follow the year field. Band 16 starts at C:\EARLY, the earliest time of that day,
    // while C:\OLD has year 15.
    EXPECT_EQ(byDate.BandFirst(16)->LineText, "C:\\EARLY");
}

TEST(FoundFiles, DroppingEndsKeepsTheBands) {
    FoundFileList bySize(FoundOrder::BySize);
    // Two entries in band 0, one in band 1, one far above 4 GB in the last band.
    for (auto n : {Node("C:\\B", 20), Node("C:\\A", 10), Node("C:\\MID", 19530),
                   Node("C:\\HUGE", uint64_t{5} << 30)})
        bySize.InsertFound(n);
    // The size must stay 64 bits wide: cut to 32 bits, 5 GB would read as 1 GB.
    EXPECT_EQ(bySize.rbegin()->NodeSize, uint64_t{5} << 30);
    // Removes C:\A, the first entry of band 0, so the band's start has to move on to C:\B.
    bySize.PopFront();
    EXPECT_EQ(bySize.BandFirst(0)->LineText, "C:\\B");
    bySize.PopFront();
    // With its last entry gone, band 0 must be empty and not point at a removed node or at C:\MID.
    EXPECT_EQ(bySize.BandFirst(0), bySize.end());
    EXPECT_EQ(bySize.BandFirst(1)->LineText, "C:\\MID");
    bySize.PopBack();
    EXPECT_EQ(bySize.BandFirst(255), bySize.end());
    // An emptied band must accept entries again.
    bySize.InsertFound(Node("C:\\SMALL", 1));
    EXPECT_EQ(bySize.BandFirst(0)->LineText, "C:\\SMALL");
    EXPECT_EQ(Names(bySize), (Lines{"C:\\SMALL", "C:\\MID"}));
    EXPECT_TRUE(bySize.Before(Node("C:\\X", 1), Node("C:\\Y", 1)));
    // Two equal nodes are not before each other, as a strict ordering requires.
    EXPECT_FALSE(bySize.Before(Node("C:\\X", 1), Node("C:\\X", 1)));
}

} // namespace
} // namespace qob
