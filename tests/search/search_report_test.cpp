// The search report: title lines, summary table and box, display form of the strings and the
// options report.
#include "search/search_report.h"

#include <gtest/gtest.h>

#include "search/result_list.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {
namespace {

using Lines = std::vector<std::string>;

// The box as it stands in the result list, including the two empty lines that set it off from the
// table heading. The tests append it whole, so one changed blank here breaks the comparison.
const Lines kBox = {"",
                    "",
                    "       *******************************************",
                    "       ***                                     ***",
                    "       **                                       **",
                    "       *   Nothing has been found matching your  *",
                    "       *   search specifications.                *",
                    "       **                                       **",
                    "       ***                                     ***",
                    "       *******************************************"};

struct ReportFixture {
    SearchRun run;
    RecordingMessageService messages;
    // Members are constructed in the order they are declared, and this initializer names run and
    // messages, so both have to stay above it.
    ResultList results{run.Stops, messages};
    SummaryTable summary;

    // Ends the search the way a finished run does. The inputs only point to the fixture's own
    // members, and the fixed end time keeps the "Runtime End" line predictable.
    void End(std::vector<char> drives, bool verbose = false) {
        EndSearchInputs in;
        in.Results = &results;
        in.Run = &run;
        in.Summary = &summary;
        in.Verbose = verbose;
        in.SelectedDrives = std::move(drives);
        in.DateTime = "Date: 02.01.2027 Time: 10:00:05";
        EndSearch(in);
    }
};

// Walks through a whole report with no hit: start, one result line, end. The heading of the
// summary appears even though it has no rows, and the box follows it.
TEST(SearchReport, ContentSearchWithoutHitShowsTheBox) {
    ReportFixture f;
    f.run.ContentMode = true;
    f.run.Running = true;
    StartReport(f.results, "Date: 02.01.2027 Time: 10:00:00");
    f.summary.Reset(1);
    // This line is added before the search ends, yet is expected last: the end time, the summary
    // and the box are put in above the results already listed.
    f.results.AddResultLine("ignored by nobody");
    f.End({'C', 'D'});
    Lines expected = {"+++  QOB V7.5a Search Report        +++",
                      "Runtime Start: Date: 02.01.2027 Time: 10:00:00",
                      "Runtime End:   Date: 02.01.2027 Time: 10:00:05",
                      "Summary   String1   String2   String3   String4   String5   Drive",
                      "File Tot  Tot  File Tot  File Tot  File Tot  File Tot  File"};
    expected.insert(expected.end(), kBox.begin(), kBox.end());
    expected.push_back("ignored by nobody");
    EXPECT_EQ(f.results.Lines(), expected);
    EXPECT_FALSE(f.run.Running);
    // Verbose: the drive rows with no hit are shown, the box still follows.
    const Lines verbose = SummaryLines(f.summary, false, true, {'C'});
    // The 3 are two heading lines and one row for drive C, which has only zeros.
    ASSERT_EQ(verbose.size(), 3u + kBox.size());
    // A row holds twelve numbers: files and total over all strings, then total and files for each
    // of the five strings.
    EXPECT_EQ(verbose[2], "   0    0    0    0    0    0    0    0    0    0    0    0 C:");
}

TEST(SearchReport, SummaryRowsForHitsOnTwoDrives) {
    ReportFixture f;
    f.run.ContentMode = true;
    StartReport(f.results, "Date: x");
    f.summary.Reset(2);
    // The first list says in which strings the file had a hit, the second how many hits each had.
    // Drive C gets 3 + 2 = 5 hits of string 1 in 2 files and 1 hit of string 2 in 1 file, so its
    // row starts with 2 files and 6 hits.
    AddCountsToSummary(f.summary, "C:\\A.TXT", false, 2, {1, 1, 0, 0, 0}, {3, 1, 0, 0, 0});
    AddCountsToSummary(f.summary, "C:\\DIR\\C.TXT", false, 2, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0});
    AddCountsToSummary(f.summary, "D:\\B.TXT", false, 2, {0, 1, 0, 0, 0}, {0, 4, 0, 0, 0});
    // Drive E is selected but has no hit, and the report is not verbose, so E gets no row.
    f.End({'C', 'D', 'E'});
    const Lines lines = f.results.Lines();
    // Seven lines are three title lines, two heading lines and the rows of C and D. With hits in
    // the table the box is left out.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "   2    6    5    2    1    1    0    0    0    0    0    0 C:");
    EXPECT_EQ(lines[6], "   1    4    0    0    4    1    0    0    0    0    0    0 D:");
}

// With the environment flag set, counts are gathered by directory instead of by drive. The two
// files in C:\OS2 share one row although a file from D:\BIN came between them, and the rows keep
// the order in which the directories were first met.
TEST(SearchReport, EnvironmentRowsByDirectory) {
    SummaryTable table;
    table.Reset(1);
    AddCountsToSummary(table, "C:\\OS2\\A.EXE", true, 1, {1}, {1});
    AddCountsToSummary(table, "D:\\BIN\\B.EXE", true, 1, {1}, {2});
    AddCountsToSummary(table, "C:\\OS2\\C.EXE", true, 1, {1}, {1});
    const Lines lines = SummaryLines(table, true, false, {});
    ASSERT_EQ(lines.size(), 4u);
    // The last heading reads Path here, where the drive table has Drive.
    EXPECT_EQ(lines[0], "Summary   String1   String2   String3   String4   String5   Path");
    EXPECT_EQ(lines[2], "   2    2    2    2    0    0    0    0    0    0    0    0 C:\\OS2");
    EXPECT_EQ(lines[3], "   1    2    2    1    0    0    0    0    0    0    0    0 D:\\BIN");
    // A reset has to forget the directory rows: the row count goes back to the drive rows and the
    // name in row 26 is empty, so the next search does not show old paths.
    table.Reset(1);
    EXPECT_EQ(table.SummaryRows, SummaryTable::kDriveRows);
    EXPECT_TRUE(table.Rows[26].RowName.empty());
}

// The display form has a length limit that depends on the slot: the first slot shows up to 43
// characters in full, the later slots tested here show 50. Longer text is cut to 40 characters and
// followed by " ... ".
TEST(SearchReport, DisplayFormOfTheStrings) {
    struct Case {
        int slot;
        std::string text;
        std::string replace;
        std::string line;
        std::string replaceLine;
    };
    // Each pair of lengths sits on both sides of a limit: 43 and 44 for the first slot, 50 and 51
    // for the others.
    const std::string t43(43, 'a'), t44(44, 'b'), t50(50, 'c'), t51(51, 'd');
    // A cut text in the first slot also loses its number, five blanks taking the place of "  1: ",
    // while slot 3 keeps "  4: " when cut. Carriage return and line feed become one blank each, so
    // "a\r\nb" is shown as "a  b". Replacement lines start with five blanks.
    const Case cases[] = {
        {0, t43, "", "  1: " + t43, ""},
        {0, t44, "", "     " + t44.substr(0, 40) + " ... ", ""},
        {0, "a\r\nb", "x", "  1: a  b", "     x"},
        {1, t50, t50, "  2: " + t50, "     " + t50},
        {3, t51, t51, "  4: " + t51.substr(0, 40) + " ... ", "     " + t51.substr(0, 40) + " ... "},
    };
    for (const Case& c : cases) {
        TextSearchSpec spec;
        StringSlot& s = spec.Slots[static_cast<size_t>(c.slot)];
        s.InUse = 1;
        s.SavedText = c.text;
        s.TextLength = static_cast<uint16_t>(c.text.size());
        s.ReplaceOn = !c.replace.empty();
        s.SavedReplaceText = c.replace;
        // The texts are formatted in place, so the raw form is lost from the slot afterwards. The
        // count of 5 covers every slot the cases use.
        FormatSavedTexts(spec, 5);
        EXPECT_EQ(s.SavedText, c.line);
        if (s.ReplaceOn) {
            EXPECT_EQ(s.SavedReplaceText, c.replaceLine);
        }
    }
}

TEST(SearchReport, OptionsReportLines) {
    TextSearchSpec spec;
    const char* texts[] = {"ONE", "TWO", "THREE"};
    for (int i = 0; i < 3; ++i) {
        StringSlot& s = spec.Slots[static_cast<size_t>(i)];
        s.InUse = 1;
        s.Text = texts[i];
        s.TextLength = static_cast<uint16_t>(s.Text.size());
        // The report expects the display form here, number included: "String     " followed by "
        // 1: ONE" gives the expected line.
        s.SavedText = FormatText("  %d: %s", i + 1, texts[i]);
    }
    spec.Slots[0].Not = 1;
    // A link belongs to the join with the string before it: set in the second slot it gives AND
    // between strings 1 and 2, and unset in the third it gives OR between 2 and 3.
    spec.Slots[1].Link = 1;
    spec.Slots[1].Case = 1;
    spec.Slots[2].ReplaceOn = 1;
    // Only this slot has its replacement switched on, so the other two print "change to: " with
    // nothing after it.
    spec.Slots[2].SavedReplaceText = "     3";
    SearchRun run;
    run.ContentMode = true;
    run.StringCount = 3;
    run.Pattern = "*.TXT";
    // Exclusion applies to the main pattern and the extra ones alike, hence "Not" before both.
    // Empty patterns get no line.
    run.Exclude = true;
    SearchInputs inputs;
    FilePatternSet patterns;
    patterns.UsePatterns = 1;
    patterns.Patterns[2] = "*.H";
    AttributeFilter attributes;
    attributes.UseAttributes = 1;
    // Set is reported as YES and clear as NO. System and Archive keep their default and come out
    // as Y/N.
    attributes.ReadOnly = kAttrSet;
    attributes.Hidden = kAttrClear;
    ExtSearchOptions ext;
    ext.DateCheck = 1;
    ext.DateOperator = kDateFromTo;
    ext.DateFrom = static_cast<uint16_t>((45 << 9) | (3 << 5) | 7); // 7 March 2025
    // The year counts from 1980 above bit 9, the month sits in bits 5 to 8 and the day in the low
    // 5 bits: 45, 12 and 24 give 23040 + 384 + 24 = 23448, shown as 24.12.2025.
    ext.DateTo = static_cast<uint16_t>((45 << 9) | (12 << 5) | 24);
    OptionsReportInputs in{&spec, &run, &inputs, &patterns, &attributes, &ext};
    const Lines expected = {
        "The following Search Option(s) where Specified...",
        "Search Subdirectories in Path:",
        "      Root!",
        "Matching Dos-Patterns:",
        "    Not  *.TXT",
        "    Not  *.H",
        "Text string condition satisfied to be true:",
        "  NOT String 1 AND   String 2 OR   String 3 ",
        "Text Strings within a File are:",
        "String       1: ONE",
        "change to: ",
        "Case Sensitive? NO Word? NO All? NO Spez? NO Hex? NO",
        "String       2: TWO",
        "change to: ",
        "Case Sensitive? YES Word? NO All? NO Spez? NO Hex? NO",
        "String       3: THREE",
        "change to:      3",
        "Case Sensitive? NO Word? NO All? NO Spez? NO Hex? NO",
        "Criterias: Attributes ON / Date ON",
        "Read Only  YES  Hidden  NO  System  Y/N  Archive  Y/N",
        "  Last Write:  >=  7. 3.2025 <= 24.12.2025",
        "Files Matching Search Criteria:",
    };
    EXPECT_EQ(OptionsReportLines(in), expected);
    // The inputs hold the addresses of run and inputs, so these changes show in the next report
    // without building it again. An empty search path was reported as "Root!".
    run.NoSubdirs = true;
    inputs.SearchPath = "OS2\\DLL";
    const Lines lines = OptionsReportLines(in);
    EXPECT_EQ(lines[1], "Don't search Subdirectories in Path:");
    EXPECT_EQ(lines[2], "      OS2\\DLL");
}

TEST(SearchReport, DuplicateSearchOptionLine) {
    // Comparing always means the same size, so the compare line is the one shown then.
    struct Case {
        bool sameSize, compare;
        const char* line;
    };
    const Case cases[] = {
        {false, false, "Search for files with same names."},
        {true, false, "Search for identical files. Respect file size."},
        {true, true, "Search for identical files and compare them."},
    };
    TextSearchSpec spec;
    SearchRun run;
    SearchInputs inputs;
    FilePatternSet patterns;
    AttributeFilter attributes;
    ExtSearchOptions ext;
    for (const Case& c : cases) {
        // Built anew for each case, so that no flag of the case before carries over.
        OptionsReportInputs in{&spec, &run, &inputs, &patterns, &attributes, &ext};
        in.Duplicates = true;
        in.DuplicatesSameSize = c.sameSize;
        in.DuplicatesCompare = c.compare;
        const Lines lines = OptionsReportLines(in);
        ASSERT_GE(lines.size(), 2u);
        // The line is found from the end, since the closing line always follows it and the lines
        // before it do not matter here. The size check above keeps this index valid.
        EXPECT_EQ(lines[lines.size() - 2], c.line);
        EXPECT_EQ(lines.back(), "Files Matching Search Criteria:");
    }
}

} // namespace
} // namespace qob
