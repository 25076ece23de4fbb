// The walk over real trees: drives in list order, files before subdirectories, dot folders
// skipped, every filter, the count lines and the environment mode; a cross-check with find.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/file_status.h"
#include "platform/support/process_state.h"
#include "search/support/walk_fixture.h"
#include "search/walker.h"
#include "system/config_sys.h"
#include "system/national_formats.h"
#include "system/text_utils.h"

namespace qob::testing {
namespace {

// Each directory holds one file and at most one subdirectory that is walked, so the order of
// the result lines does not depend on the order the file system lists entries in.
class TreeWalk : public WalkFixture {
protected:
    // Drive D gets a chain of three files and drive E a chain of two, and each name, size and date
    // is picked so that some filter below separates it from the rest. MakeFile takes the path, the
    // size in bytes and then year, month and day. A change here moves the expected lines, counts
    // and dates of almost all the TreeWalk tests.
    void SetUp() override {
        WalkFixture::SetUp();
        MakeFile("d/readme", 6, 2020, 5, 1);
        // The file in the dot folder must not turn up in any expected list, nor in the EntriesSeen
        // totals checked below.
        MakeFile("d/.cfg/hidden.txt", 1);
        MakeFile("d/sub/Prog.EXE", 100, 2021, 1, 1);
        MakeFile("d/sub/deeper/LONGFILENAME.TXT", 1000, 2022, 3, 3);
        // The mode is changed after the file has been written. Without write permission it is the
        // one file that the read-only case can find.
        chmod(Host("d/sub/deeper/LONGFILENAME.TXT").c_str(), 0444);
        MakeFile("e/tool.com", 10, 2019, 1, 1);
        MakeFile("e/more/Notes.c", 0, 2023, 6, 6);
        MapDrive('D', "d");
        MapDrive('E', "e");
        SelectDrives("DE");
        // The star is the neutral pattern that lets every file through; the loop over the cases
        // goes back to it after each run.
        setup.inputs.Pattern = "*";
    }
    // Space on disk depends on the file system the test runs on, so it is asked for instead of
    // written down. st_blocks counts units of 512 bytes whatever the block size is: 8 blocks give
    // 4096, shown as "4,096".
    std::string AllocOf(const std::string& relative) {
        struct stat st {};
        stat(Host(relative).c_str(), &st);
        return GroupedNumber(static_cast<int64_t>(st.st_blocks) * 512, ',');
    }
    // MakeFile's date shows up in the last access and last write lines, but creation is whatever
    // the host reports, so the expected line is built from the host's own answer.
    std::string CreationLine(const std::string& relative) {
        platform::FileStatus status;
        platform::QueryHostPathInfo(Host(relative), status);
        return "  Creation:    " +
               FormatFileDateTime(NationalSettings{}, status.fdateCreation, status.ftimeCreation);
    }
};

// All cases run on the same tree and the same setup, and each changes only the fields it is about.
// The expected lines begin with the counts of all drives, followed by the files. LONGFILENAME has
// 12 characters before its dot, which makes it the only name that breaks the 8.3 rule; readme
// passes without an extension.
TEST_F(TreeWalk, CriteriaGiveTheExactLines) {
    const std::string d = "D:\\", e = "E:\\";
    const std::string count = "Files Found on each Drive...";
    struct Case {
        const char* name;
        std::function<void(SearchSetup&)> set;
        Lines expected;
    } cases[] = {
        {"everything, drives in list order, files before subdirectories",
         [](SearchSetup&) {},
         {count, "       3 Files found on Drive  D:", "       2 Files found on Drive  E:",
          d + "readme", d + "sub\\Prog.EXE", d + "sub\\deeper\\LONGFILENAME.TXT", e + "tool.com",
          e + "more\\Notes.c"}},
        {"no subdirs",
         [](SearchSetup& s) { s.inputs.NoSubdirs = 1; },
         {count, "       1 File  found on Drive  D:", "       1 File  found on Drive  E:",
          d + "readme", e + "tool.com"}},
        {"exclude",
         [](SearchSetup& s) {
             // Exclude turns the match round: the pattern hits Prog.EXE in spite of the different
             // case, so D drops from three files to two while E keeps both of its own.
             s.inputs.Pattern = "*.exe";
             s.inputs.Exclude = 1;
         },
         {count, "       2 Files found on Drive  D:", "       2 Files found on Drive  E:",
          d + "readme", d + "sub\\deeper\\LONGFILENAME.TXT", e + "tool.com", e + "more\\Notes.c"}},
        {"patterns 2-5, a drive without matches has no count line",
         [](SearchSetup& s) {
             // "*.C" must cover the whole extension, so it takes Notes.c but not tool.com. That
             // file comes in only through the extra pattern in slot 1, which shows that one
             // matching pattern is enough.
             s.inputs.Pattern = "*.C";
             s.patterns.Patterns[1] = "*.com";
             s.patterns.AcceptSelected = 1;
             RefreshUsePatterns(s.patterns);
         },
         {count, "       2 Files found on Drive  E:", e + "tool.com", e + "more\\Notes.c"}},
        {"verbose lists the drive without matches",
         [](SearchSetup& s) {
             // Only tool.com matches, so D reports zero. The singular "File " carries an extra
             // blank that keeps the text behind it in the same column as after "Files".
             s.inputs.Pattern = "*.COM";
             s.working.VerboseSearchResults = 1;
         },
         {count, "       0 Files found on Drive  D:", "       1 File  found on Drive  E:",
          e + "tool.com"}},
        {"read-only attribute",
         [](SearchSetup& s) {
             // Only the read-only flag is given a condition; the other attributes stay at their
             // defaults and do not keep the file out.
             s.attributes.UseAttributes = 1;
             s.attributes.ReadOnly = kAttrSet;
         },
         {count, "       1 File  found on Drive  D:", d + "sub\\deeper\\LONGFILENAME.TXT"}},
        {"8.3 rule",
         [](SearchSetup& s) { s.ext.Check83 = 1; },
         {count, "       1 File  found on Drive  D:",
          "Filename doesn't correspond to 8.3 Naming Convention",
          d + "sub\\deeper\\LONGFILENAME.TXT"}},
        {"search path below each root; a drive without it is skipped",
         [](SearchSetup& s) { s.inputs.SearchPath = "SUB"; },
         {count, "       2 Files found on Drive  D:", d + "sub\\Prog.EXE",
          d + "sub\\deeper\\LONGFILENAME.TXT"}},
    };
    // Each case starts from the state SetUp left. A case that sets a field outside the groups
    // restored at the end of this loop needs its own reset line there, or its filter leaks into
    // the cases after it.
    for (const Case& c : cases) {
        c.set(setup);
        EXPECT_EQ(Run(), c.expected) << c.name;
        setup.inputs.NoSubdirs = setup.inputs.Exclude = 0;
        setup.inputs.Pattern = "*";
        setup.inputs.SearchPath.clear();
        setup.patterns = FilePatternSet{};
        setup.attributes = AttributeFilter{};
        setup.ext = ExtSearchOptions{};
        setup.working = WorkingOptions{};
    }
    // Messages pile up over all the cases, so this one text also proves that the other seven runs
    // reported nothing. It comes from the last case: D has a folder "sub", found although the path
    // says "SUB", and E has none.
    EXPECT_EQ(messages.Texts(),
              Lines{"Unable to change to directory E:\\SUB ! Reason: Path not found."});
}

// A file has to pass the size check and the date check together. Turning the checks on also adds
// the size and date lines below each name.
TEST_F(TreeWalk, SizeAndDateLines) {
    setup.ext.SizeCheck = 1;
    setup.ext.SizeOperator = kSizeGreater;
    // With "greater than 99" the 100 bytes of Prog.EXE just pass, while the files of 6, 10 and 0
    // bytes fail.
    setup.ext.SizeValue = 99;
    setup.ext.DateCheck = 1;
    setup.ext.DateOperator = kDateFromTo;
    // A packed date holds the year since 1980 from bit 9 up, the month in bits 5 to 8 and the day
    // in the low five bits: 41 * 512 + 1 * 32 + 1 = 21025. Prog.EXE carries exactly this date, so
    // its presence shows that the lower end of the range is included.
    setup.ext.DateFrom = (41 << 9) | (1 << 5) | 1; // 2021-01-01
    setup.ext.DateTo = (42 << 9) | (12 << 5) | 31; // 2022-12-31
    setup.ext.DateKind = kDateLastAccess;
    const std::string prog = "d/sub/Prog.EXE", longName = "d/sub/deeper/LONGFILENAME.TXT";
    // The allocated size is right-aligned in 20 columns, so "4,096" gets 15 blanks in front. The
    // subtraction is unsigned and needs a text of at most 20 characters.
    Lines expected{"Files Found on each Drive...",
                   "       2 Files found on Drive  D:",
                   "D:\\sub\\Prog.EXE",
                   "File Size:                  100 / Allocated on Disk: " +
                       std::string(20 - AllocOf(prog).size(), ' ') + AllocOf(prog),
                   "  Last Access: 01.01.2021  12:00:00 ",
                   "  Last Write:  01.01.2021  12:00:00 ",
                   CreationLine(prog),
                   "D:\\sub\\deeper\\LONGFILENAME.TXT",
                   "File Size:                1,000 / Allocated on Disk: " +
                       std::string(20 - AllocOf(longName).size(), ' ') + AllocOf(longName),
                   "  Last Access: 03.03.2022  12:00:00 ",
                   "  Last Write:  03.03.2022  12:00:00 ",
                   CreationLine(longName)};
    EXPECT_EQ(Run(), expected);
    // EntriesSeen counts the five files met on both drives, before size and date are looked at;
    // FilesFound counts the two that passed.
    EXPECT_EQ(setup.run.EntriesSeen, 5);
    EXPECT_EQ(setup.run.FilesFound, 2);
}

// "sub" has no E in its name and is not listed, yet "deeper" below it is: a directory that fails
// the pattern is still walked.
TEST_F(TreeWalk, DirectoryNameSearch) {
    setup.inputs.Pattern = "*E*";
    setup.inputs.DirsOnly = 1;
    Lines expected{"       1 Directory   found on Drive  D:",
                   "       1 Directory   found on Drive  E:",
                   "search Subdirectories in Path:",
                   "      Root!",
                   "Matching Dos-Pattern:",
                   "      *E*",
                   "Directories Matching Search Criteria:",
                   "D:\\sub\\deeper",
                   "E:\\more"};
    EXPECT_EQ(RunDirectories(), expected);
    EXPECT_EQ(setup.results.ResultKind(), "Directories");
    // The three are sub, deeper and more. The dot folder is skipped before it is counted.
    EXPECT_EQ(setup.run.EntriesSeen, 3);
}

// The unfiltered run gives eight lines, so a list with room for five fills up midway. The search
// then has to stop itself, report this in one box rather than once for each line that no longer
// fits, and leave Running off.
TEST_F(TreeWalk, FullListStopsTheSearch) {
    setup.results.SetCapacity(5);
    Run();
    EXPECT_EQ(setup.results.Count(), 5);
    EXPECT_TRUE(setup.run.Stops.Search);
    EXPECT_EQ(messages.Boxes().size(), 1u);
    EXPECT_FALSE(setup.run.Running);
}

TEST_F(TreeWalk, EnvironmentDirectories) {
    // The value is in host form, with colons between the entries: two full paths, the current
    // directory and a relative name. The result lines show the full paths translated to the mapped
    // drives.
    auto variable = platform::testing::SetEnvironmentForScope(
        "QOB_TEST_PATH", (Host("d/sub") + ":.:relative:" + Host("e")).c_str());
    setup.inputs.Environment = 1;
    // The name is given in lower case although the variable is set in upper case, so the look-up
    // has to ignore case.
    setup.inputs.EnvName = "qob_test_path";
    Lines expected{"Files Found on each Drive...",
                   "       2 Files found on Path D:\\sub",
                   "  --->   Current directory not searched (path .;)",
                   "       2 Files found on Path E:\\",
                   "D:\\sub\\Prog.EXE",
                   "D:\\sub\\deeper\\LONGFILENAME.TXT",
                   "E:\\tool.com",
                   "E:\\more\\Notes.c"};
    EXPECT_EQ(Run(), expected);
    variable.Run();
    // The dot gets a box of its own and is named again in the second one, which gathers the
    // entries that are not full paths. Neither box keeps the entry behind them, E:\, from being
    // searched.
    Lines boxes{"Current dir was specified in LIBPATH  (.;) . Check it yourself since QOB V7.5a "
                "moves position in directory trees during search operations!",
                "You didn't specify a valid path in your CONFIG.SYS LIBPATH parameter!\n.Path  "
                "\nrelative\n  not found."};
    EXPECT_EQ(messages.Texts(), boxes);
}

TEST_F(TreeWalk, EnvironmentDirectoryThatCannotBeRead) {
    // "D:sub" is read relative to the drive's current directory, which the walk has just made
    // D:\sub itself: there is no D:\sub\sub to read.
    auto variable = platform::testing::SetEnvironmentForScope("QOB_TEST_PATH", "D:sub;E:\\");
    setup.inputs.Environment = 1;
    setup.inputs.EnvName = "QOB_TEST_PATH";
    // Without the verbose option an entry with no files has no count line, and the zero for D:sub
    // could not be checked.
    setup.working.VerboseSearchResults = 1;
    Lines counts;
    // Only the count lines matter here; the header and the files found on E are left out.
    for (const std::string& line : Run())
        if (line.find(" found on ") != std::string::npos) counts.push_back(line);
    variable.Run();
    EXPECT_EQ(counts,
              (Lines{"       0 Files found on Path D:sub", "       2 Files found on Path E:\\"}));
    EXPECT_EQ(messages.Texts(),
              Lines{"Path D:SUB\\ in environment QOB_TEST_PATH doesn't exist! \nDosFindNext "
                    "error=3"});
}

// WalkEnvironment is called directly here. With TestOnly set it answers whether TestPath is among
// the variable's directories, ignoring case ("e:\" against E:\), and puts nothing into the result
// list.
TEST_F(TreeWalk, EnvironmentLookUpAndMissingVariable) {
    auto variable = platform::testing::SetEnvironmentForScope(
        "QOB_TEST_PATH", (Host("d") + ":" + Host("e")).c_str());
    SearchServices services = setup.Services();
    SearchContext context;
    context.TestOnly = 1;
    context.EnvNameOverride = "QOB_TEST_PATH";
    context.TestPath = "e:\\";
    WalkEnvironment(services, context);
    EXPECT_EQ(context.TestFound, 1);
    EXPECT_EQ(setup.results.Count(), 0);
    // A null value removes the variable. This object is declared after the first one and therefore
    // destroyed before it.
    auto removed = platform::testing::SetEnvironmentForScope("QOB_TEST_PATH", nullptr);
    setup.run.EnvName = "QOB_TEST_PATH";
    // The assignment clears the test fields and the name override of the first call, so the name
    // now comes from setup.run.EnvName.
    WalkEnvironment(services, context = SearchContext{});
    EXPECT_EQ(messages.Texts(), Lines{"Environment QOB_TEST_PATH doesn't exist."});
}

TEST_F(TreeWalk, EmptyLibPathSearchesNothing) {
    // This creates the folder and an empty file; the statement after it fills in the text. The
    // temporary stream is closed at the end of that statement, so the content is on disk before
    // the walk reads it.
    MakeFile("c/CONFIG.SYS", 0);
    { std::ofstream(Host("c/CONFIG.SYS"), std::ios::binary) << "REM\r\nlibpath=\r\n"; }
    MapDrive('C', "c");
    // LIBPATH is cached, so a value read earlier has to go before this CONFIG.SYS counts. The same
    // call at the end keeps the empty value from reaching later tests.
    ForgetCachedLibPath();
    setup.inputs.Environment = 1;
    setup.inputs.EnvName = "libpath";
    EXPECT_EQ(Run(), Lines{"Files Found on each Drive..."});
    EXPECT_EQ(messages.Texts(), Lines{"No LIBPATH is specified in your CONFIG.SYS!"});
    ForgetCachedLibPath();
}

// The files a plain name search lists are exactly those find lists.
TEST_F(WalkFixture, NameSearchAgreesWithFind) {
    // Four of the seven names end in .txt in some mix of case. ".hidden.txt" is one of them,
    // because the directory number is put in front and "0.hidden.txt" no longer starts with a dot.
    const char* names[] = {"a.txt", "B.TXT", "c.Txt", "notes", "x.txt.bak", ".hidden.txt", "y.tx"};
    for (int dir = 0; dir < 6; ++dir) {
        std::string base = "t";
        // The six branches are one to three levels deep: number 5 gives 5 % 3 = 2 and so
        // t/L0_5/L1_5/L2_5.
        for (int depth = 0; depth <= dir % 3; ++depth)
            base += "/L" + std::to_string(depth) + "_" + std::to_string(dir);
        for (int k = 0; k < 7; ++k)
            MakeFile(base + "/" + std::to_string(dir) + names[k], 1);
        // This name matches the pattern, so only the skipping of dot folders keeps it out of both
        // lists.
        MakeFile(base + "/.git/inside.txt", 1);
    }
    MapDrive('F', "t");
    SelectDrives("F");
    setup.inputs.Pattern = "*.txt";
    Lines found;
    // Lines without the drive prefix are headers and counts. For the others the three characters
    // "F:\" are replaced by the host folder and the slashes turned, so F:\L0_0\0a.txt can be
    // compared with what find prints.
    for (const std::string& line : Run()) {
        if (line.rfind("F:\\", 0) != 0) continue;
        std::string host = Host("t") + "/" + line.substr(3);
        std::replace(host.begin(), host.end(), '\\', '/');
        found.push_back(host);
    }
    Lines expected =
        CommandLines("find '" + Host("t") +
                     "' -mindepth 1 -name '.*' -type d -prune -o -type f -iname '*.txt' -print");
    // Both sides are sorted because neither the walk nor find promises an order for the entries of
    // one directory.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    // The fixed number, six directories with four matches each, keeps two equally empty or short
    // lists from passing as agreement.
    EXPECT_EQ(found.size(), 6u * 4u);
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace qob::testing

namespace qob::testing {
namespace {

// The path of the deepest file has 3 + 400 * 2 + 10 = 813 characters, so a limit on path length or
// on nesting depth would lose bottom.txt. top.txt comes first because files precede
// subdirectories.
TEST_F(WalkFixture, DeepTreeIsWalkedWhole) {
    std::string relative = "t";
    for (int depth = 0; depth < 400; ++depth)
        relative += "/d";
    MakeFile(relative + "/bottom.txt", 1);
    MakeFile("t/top.txt", 1);
    MapDrive('G', "t");
    SelectDrives("G");
    setup.inputs.Pattern = "*.TXT";
    Lines lines = Run();
    std::string deep = "G:\\";
    for (int depth = 0; depth < 400; ++depth)
        deep += "d\\";
    EXPECT_EQ(lines, (Lines{"Files Found on each Drive...", "       2 Files found on Drive  G:",
                            "G:\\top.txt", deep + "bottom.txt"}));
}

} // namespace
} // namespace qob::testing
