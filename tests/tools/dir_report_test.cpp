// The directory size report over real trees: every line of both modes, the order of the
// blocks, what is neither entered nor counted, the totals of consecutive runs, a stop, the
// missing-path message, and what the run does to the main window and the folder.
#include "platform/current_directory.h"
#include "system/text_utils.h"
#include "tools/dir_report.h"
#include "tools/support/dir_tool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace qob {
namespace {

using testing::RecordingFolder;
using testing::ToolRig;
using testing::ToolTree;
using Lines = std::vector<std::string>;

// Digits are grouped in threes with commas, so 5368709243 becomes "5,368,709,243". Expected lines
// go through the same formatter that is used here for every byte count, and one literal check in
// the size mode test pins its result.
std::string Grouped(std::uint64_t value) {
    std::string out;
    return UtMakeNumber(out, value, ',', '.');
}

// The result lines split into blocks, each starting with its directory's path.
std::vector<Lines> Blocks(const Lines& lines) {
    std::vector<Lines> blocks;
    for (const std::string& line : lines) {
        if (line.rfind("C:\\", 0) == 0) blocks.emplace_back();
        if (!blocks.empty()) blocks.back().push_back(line);
    }
    return blocks;
}

// Each directory's block comes after the blocks of every directory below it.
void ExpectChildrenFirst(const std::vector<Lines>& blocks) {
    // Compares each block with every later one. The backslash added to the earlier path keeps a
    // sibling such as C:\top2 from passing as a child of C:\top. Siblings may come in either
    // order.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j)
            EXPECT_NE(blocks[j][0].rfind(blocks[i][0] + "\\", 0), 0u)
                << blocks[j][0] << " is below " << blocks[i][0] << " but comes later";
}

// Keyed by path because the order of siblings is not fixed. A directory listed twice would
// collapse into one entry here, so the tests that check the complete list also compare the number
// of blocks.
std::map<std::string, Lines> ByPath(const std::vector<Lines>& blocks) {
    std::map<std::string, Lines> map;
    for (const Lines& block : blocks)
        map[block[0]] = block;
    return map;
}

// One tree serves all tests. Below top there are six directories that count (empty, holder,
// holder/inner, zeros, nest, nest/sub) and eight files (five directly in top, two in zeros, one in
// nest/sub). A change to SetUp shifts the literal totals in nearly every test.
class DirReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Dir("top");
        tree.File("top/f10", "0123456789");
        tree.File("top/z0");
        // A dot file counts like any other file, while the dot directory next to it is neither
        // entered nor counted. Its 5 bytes must show up in no total.
        tree.File("top/.hidden", "abc");
        tree.Dir("top/.dotdir");
        tree.File("top/.dotdir/inside", "12345");
        tree.Dir("top/empty");
        tree.Dir("top/holder");
        // Gives holder a subdirectory but no file, so holder is not empty while inner is.
        tree.Dir("top/holder/inner");
        tree.Dir("top/zeros");
        tree.File("top/zeros/a");
        tree.File("top/zeros/b");
        tree.Dir("top/nest");
        tree.Dir("top/nest/sub");
        tree.File("top/nest/sub/deep.txt", std::string(100, 'x'));
        tree.Dir("outside");
        tree.File("outside/big", std::string(1000, 'y'));
        // The link text is 10 characters long, and that is the size the report must show.
        // Following the link would add the 1000 bytes of outside/big.
        tree.Link("top/outlink", "../outside");
        // 5 GiB is more than 32 bits can hold, so a sum cut to 32 bits would fail the comparison.
        // Being sparse, the file keeps its size far apart from its allocation.
        tree.Sparse("top/sparse", std::uint64_t{5} << 30);
        tree.MapDrives({{'C', ""}});
    }

    std::uint64_t Bytes(std::initializer_list<const char*> names) const {
        std::uint64_t sum = 0;
        for (const char* name : names)
            sum += tree.Size(name);
        return sum;
    }
    // Allocation depends on the file system under the test, so the expected value is asked from
    // the tree and not written as a literal.
    std::uint64_t Alloc(std::initializer_list<const char*> names) const {
        std::uint64_t sum = 0;
        for (const char* name : names)
            sum += tree.Allocated(name);
        return sum;
    }

    // Builds the five lines of one size mode block; index 4 is the directory count that later
    // tests pick out. The file count comes in as ready text, since it is padded to eight
    // characters and a zero is printed as blanks.
    static Lines SizeBlock(const std::string& path, const char* files, std::uint64_t bytes,
                           std::uint64_t alloc, int dirs) {
        return {path, std::string("Number of Files     ") + files,
                FormatText("Size         %15s Bytes.", Grouped(bytes).c_str()),
                FormatText("Allocated    %15s Bytes.", Grouped(alloc).c_str()),
                FormatText("having                     %i Directories", dirs)};
    }

    ToolTree tree;
    ToolRig rig;
};

TEST_F(DirReportTest, SizeModeListsEveryDirectoryAfterItsSubdirectoriesWithItsOwnFiles) {
    RecordingFolder folder;
    rig.folder = &folder;
    DirToolServices s = rig.Services();
    RunDirReport(s, "C:\\top", false);

    const std::initializer_list<const char*> topFiles = {"top/f10", "top/z0", "top/.hidden",
                                                         "top/outlink", "top/sparse"};
    // The sum is 10 + 0 + 3 + 10 bytes plus the sparse file, which makes 5,368,709,143.
    const std::uint64_t topBytes = Bytes(topFiles);
    // A link counts with its own size (the length of its text), never what it leads to.
    EXPECT_EQ(topBytes, 10u + 3u + 10u + (std::uint64_t{5} << 30));
    const std::uint64_t allBytes = topBytes + 100;
    const std::uint64_t allAlloc =
        Alloc(topFiles) + Alloc({"top/zeros/a", "top/zeros/b"}) + Alloc({"top/nest/sub/deep.txt"});
    // The starting directory has a block of its own but is left out of the directory total: seven
    // blocks, six directories.
    EXPECT_EQ(
        rig.ReportLines(),
        (Lines{"Get the Size of all Directories and Number of Files", "within below Directory...",
               "    C:\\top",
               FormatText("Total        8 Files having %15s Bytes.", Grouped(allBytes).c_str()),
               FormatText("Total USED on DISK:         %15s Bytes", Grouped(allAlloc).c_str()),
               "Total Dirs within C:\\top:        6"}));
    EXPECT_EQ(Grouped(allBytes), "5,368,709,243");

    const std::vector<Lines> blocks = Blocks(rig.ResultLines());
    ExpectChildrenFirst(blocks);
    std::map<std::string, Lines> expected;
    // The last argument counts direct subdirectories, not all levels: top has 4 (empty, holder,
    // zeros, nest) although six lie below it.
    for (Lines block :
         {SizeBlock("C:\\top", "       5", topBytes, Alloc(topFiles), 4),
          SizeBlock("C:\\top\\empty", "        ", 0, 0, 0),
          SizeBlock("C:\\top\\holder", "        ", 0, 0, 1),
          SizeBlock("C:\\top\\holder\\inner", "        ", 0, 0, 0),
          SizeBlock("C:\\top\\zeros", "       2", 0, Alloc({"top/zeros/a", "top/zeros/b"}), 0),
          SizeBlock("C:\\top\\nest", "        ", 0, 0, 1),
          SizeBlock("C:\\top\\nest\\sub", "       1", 100, Alloc({"top/nest/sub/deep.txt"}), 0)})
        expected[block[0]] = block;
    EXPECT_EQ(ByPath(blocks), expected);
    EXPECT_EQ(blocks.size(), expected.size());

    // Each reported directory goes into the folder.
    ASSERT_EQ(folder.calls.size(), 9u);
    EXPECT_EQ(folder.calls.front(), "Prepare");
    EXPECT_EQ(folder.calls.back(), "Finish");
    EXPECT_EQ(folder.calls[1], "Add " + blocks[0][0]);
    EXPECT_EQ(rig.window.counters[1], 8);
    EXPECT_EQ(rig.window.counters[2], 6);
    // In this mode EntriesSeen ends up with the file total and FilesFound with the directory
    // total, the same two numbers as the window counters above.
    EXPECT_EQ(rig.run.EntriesSeen, 8);
    EXPECT_EQ(rig.run.FilesFound, 6);
    EXPECT_TRUE(rig.messages.Texts().empty());
}

TEST_F(DirReportTest, EmptyModeListsDirectoriesWithoutSubdirectoriesAndNonEmptyFiles) {
    RecordingFolder folder;
    rig.folder = &folder;
    DirToolServices s = rig.Services();
    RunDirReport(s, "C:\\top", true);

    EXPECT_EQ(rig.ReportLines(),
              (Lines{"Get all Empty Directories (empty or Files with Size 0 only)",
                     "within below Directory...", "    C:\\top",
                     "Total Empty Dirs within C:\\top        3"}));
    // The zeros block has a varying length, so it is built before the expected map: two lines, or
    // four when its files take up disk space.
    Lines zeros = {"C:\\top\\zeros", "E M P T Y  Directory containing 0-Byte Size Files!"};
    // The allocation and count only when the file system gives the 0-byte files space.
    if (const std::uint64_t alloc = Alloc({"top/zeros/a", "top/zeros/b"}); alloc != 0) {
        zeros.push_back(FormatText("Allocated on Disk    %15s Bytes.", Grouped(alloc).c_str()));
        zeros.push_back("Number of Files            2");
    }
    const std::map<std::string, Lines> expected = {
        {"C:\\top\\empty",
         {"C:\\top\\empty", "E M P T Y  Directory!", "Number of Files             "}},
        // A directory whose only content is an empty directory is not empty; that one is.
        {"C:\\top\\holder\\inner",
         {"C:\\top\\holder\\inner", "E M P T Y  Directory!", "Number of Files             "}},
        {"C:\\top\\zeros", zeros}};
    const std::vector<Lines> blocks = Blocks(rig.ResultLines());
    EXPECT_EQ(ByPath(blocks), expected);
    EXPECT_EQ(blocks.size(), expected.size());
    // The folder is set up and finished, but gets nothing in this mode.
    EXPECT_EQ(folder.calls, (std::vector<std::string>{"Prepare", "Finish"}));
}

TEST_F(DirReportTest, EmptyModeWithNothingEmptySaysNone) {
    DirToolServices s = rig.Services();
    // nest fails the empty test because it has a subdirectory, and sub because its file has 100
    // bytes. The zero count is printed as blanks, followed by the NONE line.
    RunDirReport(s, "C:\\top\\nest", true);
    EXPECT_EQ(
        rig.ReportLines(),
        (Lines{"Get all Empty Directories (empty or Files with Size 0 only)",
               "within below Directory...", "    C:\\top\\nest",
               "Total Empty Dirs within C:\\top\\nest         ", "            **** NONE ****"}));
    EXPECT_TRUE(rig.ResultLines().empty());
}

// All three runs share one rig, so a counter that is not reset would carry the 6 of the first run
// into the 1 of the second. The last run has no subdirectories and must show blanks.
TEST_F(DirReportTest, RunsInARowCountTheirOwnDirectories) {
    for (const auto& [path, total] : std::vector<std::pair<std::string, std::string>>{
             {"C:\\top", "Total Dirs within C:\\top:        6"},
             {"C:\\top\\nest", "Total Dirs within C:\\top\\nest:        1"},
             {"C:\\top\\empty", "Total Dirs within C:\\top\\empty:         "}}) {
        DirToolServices s = rig.Services();
        // A stop flag left set would end the walk before the total line is written.
        rig.run.Stops.ClearAll();
        RunDirReport(s, path, false);
        ASSERT_FALSE(rig.ReportLines().empty());
        EXPECT_EQ(rig.ReportLines().back(), total);
    }
}

TEST_F(DirReportTest, PathIsTakenAsTypedInTheFileSystemsSpelling) {
    // Upper-casing first would name this sibling instead.
    tree.Dir("TOP");
    tree.File("TOP/other");
    DirToolServices s = rig.Services();
    RunDirReport(s, "c:\\top\\NEST", false);
    EXPECT_EQ(rig.ReportLines()[2], "    C:\\top\\nest");
    EXPECT_EQ(rig.ReportLines().back(), "Total Dirs within C:\\top\\nest:        1");
    DirToolServices again = rig.Services();
    // TOP has no subdirectories, so landing there by mistake would print blanks where the 6 is
    // expected.
    RunDirReport(again, "C:\\top", false);
    EXPECT_EQ(rig.ReportLines().back(), "Total Dirs within C:\\top:        6");
}

TEST_F(DirReportTest, RunPreparesAndGivesBackTheMainWindow) {
    rig.clipboard.useEnabled = 1;
    // Set by hand because RunDirReport is called directly here; the check for false below then
    // shows that the run itself gives the flag back.
    rig.run.Running = true;
    DirToolServices s = rig.Services();
    RunDirReport(s, "C:\\top\\nest", false);
    EXPECT_EQ(rig.window.calls,
              (std::vector<std::string>{
                  "ResetStatus", "Labels Files:|Dirs :", "EnableSearchControls 0",
                  "DisableLineActions", "DirectoryListing", "Drive C:", "EnableSearchControls 1",
                  "EnableSearchMenus 1", "FocusResults", "EnableBatchAndPrint 0"}));
    EXPECT_FALSE(rig.run.Running);
    EXPECT_EQ(rig.results.ResultKind(), "Directories");
    EXPECT_EQ(rig.results.Line(0), "+++  QOB V7.5a Search Report        +++");
    EXPECT_EQ(rig.results.Line(2).rfind("Runtime End:   Date: ", 0), 0u);
    EXPECT_EQ(rig.clipboard.useEnabled, 1);
    // The switches are compared as one ordered list: the clipboard buttons go off first and come
    // back on, and the report dialog's own controls follow. The run does not switch those dialog
    // controls off, it just turns them on at its end.
    std::vector<std::string> switched;
    for (const auto& sw : rig.windows.Switches())
        switched.push_back(sw.dialogTitle + "/" + sw.controlText + (sw.on ? " on" : " off"));
    EXPECT_EQ(switched,
              (std::vector<std::string>{
                  "QOB V7.5a Clipboard/Use+Quit! off", "QOB V7.5a Clipboard/Use! off",
                  "QOB V7.5a Clipboard/Use+Quit! on", "QOB V7.5a Clipboard/Use! on",
                  "QOB V7.5a Directory Report/Run on", "QOB V7.5a Directory Report/Clear on",
                  "QOB V7.5a Directory Report/Only empty directories on"}));
    // The walk made the drive's root the current directory.
    std::string current;
    // Drive numbers count from 1 for A:, so 3 is C:.
    ASSERT_EQ(platform::QueryCurrentDirPath(3, current), platform::NO_ERROR);
    EXPECT_EQ(current, "C:\\");
}

TEST_F(DirReportTest, StopLeavesNoTotalsAndGivesRunBack) {
    DirToolServices s = rig.Services();
    // The stop is raised from inside the run, at its first status line. That is after the heading
    // is written and before any block or total, so the report ends with the path line.
    rig.window.onStatus = [this](std::string_view) { rig.run.Stops.DirReport = true; };
    RunDirReport(s, "C:\\top", false);
    EXPECT_EQ(rig.ReportLines(), (Lines{"Get the Size of all Directories and Number of Files",
                                        "within below Directory...", "    C:\\top"}));
    EXPECT_TRUE(rig.ResultLines().empty());
    EXPECT_EQ(rig.window.statusLines, (Lines{"C:\\top\\*.*"}));
    // Even a stopped run must reach the code that enables the dialog controls, or the user could
    // not start another.
    EXPECT_TRUE(rig.windows.Switches().back().on);
    EXPECT_EQ(rig.windows.Switches().back().controlText, "Only empty directories");
    EXPECT_FALSE(rig.run.Running);
}

TEST_F(DirReportTest, TooLongPathsAreReportedOnceAndNeverCut) {
    // With C:\top in front, the path down to b has 208 characters and is still walked. The next
    // level has 310 and is refused with error 206, the code for a name that is too long.
    const std::string a(100, 'a'), b(100, 'b'), c(100, 'c');
    tree.Dir("top/" + a);
    tree.Dir("top/" + a + "/" + b);
    for (const char* last : {"1", "2"})
        tree.Dir("top/" + a + "/" + b + "/" + c + last);
    DirToolServices s = rig.Services();
    RunDirReport(s, "C:\\top", false);
    const std::vector<std::string> texts = rig.messages.Texts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string start = "Path C:\\top\\" + a + "\\" + b + "\\" + c;
    EXPECT_EQ(texts[0].rfind(start, 0), 0u);
    // Skips one character after the common part, the 1 or 2, because either directory may be met
    // first.
    EXPECT_EQ(texts[0].substr(start.size() + 1),
              " doesn't exist on drive C:!\nQOB V7.5a will continue without any further "
              "messages.\nDosFindFirst error=206");
    // Both are counted below their parent; neither has a block of its own.
    const std::map<std::string, Lines> blocks = ByPath(Blocks(rig.ResultLines()));
    EXPECT_EQ(blocks.at("C:\\top\\" + a + "\\" + b)[4], "having                     2 Directories");
    EXPECT_EQ(blocks.count(start + "1"), 0u);
    // The six directories of the fixture plus a, b and the two that could not be entered make 10.
    EXPECT_EQ(rig.ReportLines().back(), "Total Dirs within C:\\top:       10");
}

TEST_F(DirReportTest, MissingPathIsAFindError) {
    DirToolServices s = rig.Services();
    RunDirReport(s, "C:\\gone", false);
    EXPECT_EQ(rig.messages.Texts(),
              (std::vector<std::string>{
                  "Path C:\\gone doesn't exist on drive C:!\nQOB V7.5a will continue without any "
                  "further messages.\nDosFindFirst error=3"}));
    EXPECT_TRUE(rig.ResultLines().empty());
    // Unlike a stop, a missing path still gets its closing total, with blanks for zero.
    EXPECT_EQ(rig.ReportLines().back(), "Total Dirs within C:\\gone:         ");
}

TEST_F(DirReportTest, AnotherMountIsNeitherEnteredNorCounted) {
    tree.Dir("top/nest/mounted");
    // Bind mounts usually need special rights, so the test is skipped where they are refused.
    if (!tree.BindMount("outside", "top/nest/mounted")) GTEST_SKIP() << "no bind mounts here";
    DirToolServices s = rig.Services();
    RunDirReport(s, "C:\\top\\nest", false);
    EXPECT_EQ(ByPath(Blocks(rig.ResultLines())).at("C:\\top\\nest")[4],
              "having                     1 Directories");
    // Compares just the file count: the 1 is deep.txt, and entering the mount would add
    // outside/big and make it 2.
    EXPECT_EQ(rig.ReportLines()[3].substr(0, 16), "Total        1 F");
}

} // namespace
} // namespace qob
