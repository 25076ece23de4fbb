// The duplicate search over real trees: the lines each mode lists with and without path
// marking, files that are never identical, the 500-file cap, the totals and the confirmation,
// and a generated tree checked against an independent grouping.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "platform/scoped_seam.h"
#include "search/result_list.h"
#include "system/text_utils.h"
#include "tools/duplicate_search.h"
#include "tools/support/found_tools_fixture.h"

namespace qob::testing {
namespace {

// Use turns these into two flags: kByName clears both sameSize and compareContents, kBySize sets
// only sameSize, and kByContents sets both, because a contents search first needs files of equal
// name and size.
enum Mode { kByName, kBySize, kByContents };

// Right-aligns text by putting blanks in front: Pad("f", 30) is 29 blanks and the letter. Both
// sizes are unsigned, so the comparison has to come before the subtraction; a text wider than the
// field would otherwise ask for a huge string. Such a text comes back whole, not cut.
std::string Pad(std::string_view text, size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}
std::string NameHeading(const char* name) {
    return "  Identical (name): " + Pad(name, 30);
}
// The size is text already in its printed form, with dots between the thousands, so 65536 is
// passed as "65.536".
std::string SizeHeading(const char* name, const char* size) {
    return "  Identical (size): " + Pad(name, 30) + " Size: " + size;
}
// The group number is padded to two places, so group 1 prints as "[ 1]". The number counts content
// groups across the whole listing, not per name.
std::string ContentsHeading(int group, const char* name, const char* size) {
    return FormatText("  Identical (contents): [%2i] ", group) + Pad(name, 30) + " Size: " + size;
}

// An environment variable set for one test, put back however the test ends.
ScopeExit SetEnv(const char* name, const std::string& value) {
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // no longer be valid after the variable changes. An empty optional means the variable was not
    // set, which differs from set but empty.
    const char* old = std::getenv(name);
    std::optional<std::string> previous = old ? std::optional<std::string>(old) : std::nullopt;
    setenv(name, value.c_str(), 1);
    // The lambda outlives this function, so it captures by value. The name is kept only as a
    // pointer and must therefore live as long as the returned guard; the callers pass string
    // literals.
    return ScopeExit([name, previous] {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    });
}

class DuplicateSearchTest : public FoundToolsFixture {
protected:
    // Can be called several times in one test: the state is rebuilt from its defaults each time,
    // so path marking or chosen names from an earlier call do not carry over into the next run.
    void Use(Mode mode, bool mark = false, std::vector<std::string> chosen = {}) {
        dups = DuplicateSearchState{};
        dups.enabled = 1;
        dups.sameSize = mode != kByName;
        dups.compareContents = mode == kByContents;
        dups.markInPaths = mark;
        for (size_t k = 0; k < chosen.size(); ++k)
            dups.pathItems[k] = chosen[k];
        dups.pathItemCount = static_cast<int16_t>(chosen.size());
    }
};

// The path is relative to the test tree and uses forward slashes; the listing shows the same file
// as a DOS path, so "a/f" appears as C:\a\f.
struct File {
    const char* path;
    std::string bytes;
};

// One tree, one way of searching it and the complete listing expected. The chosen strings are
// names of environment variables, not directories. An empty expected list means that not even a
// heading may appear.
struct OutputCase {
    const char* what;
    std::vector<File> files;
    Mode mode;
    bool mark;
    std::vector<std::string> chosen;
    Lines expected;
};

// Each group in the expected lines starts with an empty line, then its heading, then its members
// by path. With marking on, the members are split under an included and a not included heading,
// and a heading without members is left out.
TEST_F(DuplicateSearchTest, ListsEachModesGroupsExactly) {
    // The two large bodies put the differing byte in places where a comparison working in pieces
    // could miss it: at the very end of 65536 bytes, and at the end of 200000, which is three
    // times 65536 plus a remainder of 3392.
    const std::string block(65536, 'x');
    const std::string blocks(200000, 'q');
    // Files are nested where the walk order decides the numbering of content groups: a
    // directory's files come before its subdirectories.
    const std::vector<OutputCase> cases = {
        {"a name found once", {{"a/one.txt", "1"}}, kByName, false, {}, {}},
        {"same name, other size: a name group",
         {{"a/X.TXT", "12345"}, {"b/X.TXT", "123456"}},
         kByName,
         false,
         {},
         {"", NameHeading("X.TXT"), "C:\\a\\X.TXT", "C:\\b\\X.TXT"}},
        {"same name, other size: nothing by size",
         {{"a/X.TXT", "12345"}, {"b/X.TXT", "123456"}},
         kBySize,
         false,
         {},
         {}},
        {"names differing in case differ",
         {{"a/readme.txt", "1"}, {"b/README.TXT", "1"}},
         kByName,
         false,
         {},
         {}},
        {"one size group, members by path",
         {{"c/f", "abc"}, {"a/f", "abd"}, {"b/f", "abe"}},
         kBySize,
         false,
         {},
         {"", SizeHeading("f", "3"), "C:\\a\\f", "C:\\b\\f", "C:\\c\\f"}},
        {"three of a size where two are equal",
         {{"f", "abc"}, {"d/f", "abc"}, {"d/e/f", "abd"}},
         kByContents,
         false,
         {},
         {"", ContentsHeading(1, "f", "3"), "C:\\d\\f", "C:\\f"}},
        {"two content groups of one name",
         {{"g", "AAAA"}, {"x/g", "BBBB"}, {"x/y/g", "AAAA"}, {"x/y/z/g", "BBBB"}},
         kByContents,
         false,
         {},
         {"", ContentsHeading(1, "g", "4"), "C:\\g", "C:\\x\\y\\g", "",
          ContentsHeading(2, "g", "4"), "C:\\x\\g", "C:\\x\\y\\z\\g"}},
        {"empty files are identical",
         {{"a/e", ""}, {"b/e", ""}},
         kByContents,
         false,
         {},
         {"", ContentsHeading(1, "e", "0"), "C:\\a\\e", "C:\\b\\e"}},
        {"65536 bytes equal",
         {{"a/big", block}, {"b/big", block}},
         kByContents,
         false,
         {},
         {"", ContentsHeading(1, "big", "65.536"), "C:\\a\\big", "C:\\b\\big"}},
        {"65536 bytes, the last differing",
         {{"a/big", block}, {"b/big", block.substr(0, 65535) + "y"}},
         kByContents,
         false,
         {},
         {}},
        {"several blocks, the last byte differing",
         {{"a/big", blocks}, {"b/big", blocks.substr(0, 199999) + "r"}},
         kByContents,
         false,
         {},
         {}},
        {"marking: one in, one not",
         {{"in/f", "1"}, {"out/f", "2"}},
         kByName,
         true,
         {"QOBDUPPATH"},
         {"", NameHeading("f"), "?? File   IS included in a search path.", "C:\\in\\f",
          "!! File  NOT included in a search path.", "C:\\out\\f"}},
        {"marking: two settings, the plural headings",
         {{"in/f", "1"}, {"in2/f", "1"}, {"out/f", "1"}, {"out2/f", "1"}},
         kBySize,
         true,
         {"qobduppath", "QOBDUPPATH2", "NOT_IN_THE_ENVIRONMENT"},
         // By path, bytes as unsigned values: "2" comes before "\\".
         {"", SizeHeading("f", "1"), "?? Files ARE included in a search path.", "C:\\in2\\f",
          "C:\\in\\f", "!! Files NOT included in a search path.", "C:\\out2\\f", "C:\\out\\f"}},
        {"marking without chosen names",
         {{"in/f", "1"}, {"out/f", "1"}},
         kByName,
         true,
         {},
         {"", NameHeading("f"), "!! Files NOT included in a search path.", "C:\\in\\f",
          "C:\\out\\f"}},
        {"marking: a trailing backslash does not match",
         {{"in/f", "1"}, {"out/f", "1"}},
         kByName,
         true,
         {"QOBDUPSLASH"},
         {"", NameHeading("f"), "!! Files NOT included in a search path.", "C:\\in\\f",
          "C:\\out\\f"}},
        {"marking: LIBPATH comes from CONFIG.SYS",
         {{"CONFIG.SYS", "REM nothing\r\nLIBPATH=.;C:\\LIB;\r\n"},
          {"lib/f", "1"},
          {"other/f", "1"}},
         kByName,
         true,
         {"LIBPATH"},
         {"", NameHeading("f"), "?? File   IS included in a search path.", "C:\\lib\\f",
          "!! File  NOT included in a search path.", "C:\\other\\f"}},
        {"marking under a content group",
         {{"in/f", "z"}, {"out/f", "z"}},
         kByContents,
         true,
         {"QOBDUPPATH"},
         {"", ContentsHeading(1, "f", "1"), "?? File   IS included in a search path.", "C:\\in\\f",
          "!! File  NOT included in a search path.", "C:\\out\\f"}},
    };
    // The guards must live until the loop is done, since the marking reads the variables during
    // each run. LIBPATH is deliberately set to the directory "other" here: the LIBPATH case
    // expects other\f to be listed as not included, which shows that the environment value is not
    // used for that name.
    const ScopeExit envs[] = {SetEnv("QOBDUPPATH", Host("in")), SetEnv("QOBDUPPATH2", Host("in2")),
                              SetEnv("QOBDUPSLASH", "C:\\in\\"), SetEnv("LIBPATH", Host("other"))};
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one tree, and files left from the previous case would join the groups of
        // this one or shift their numbers.
        ClearTree();
        for (const File& f : c.files)
            Write(f.path, f.bytes);
        Use(c.mode, c.mark, c.chosen);
        // A duplicate search asks for confirmation before it walks, so without an Ok the listing
        // would stay empty.
        messages.SetDefaultAnswer(MessageButton::Ok);
        EXPECT_EQ(Run(), c.expected);
    }
}

// The two files named x form the only group. The file y is taken but has no partner, so it counts
// neither as identical nor on either side of the path marking: three taken, two identical, one in
// a path and one outside.
TEST_F(DuplicateSearchTest, CountsAndTotals) {
    Write("a/x", "1");
    Write("b/x", "1");
    Write("c/y", "2");
    const ScopeExit env = SetEnv("QOBDUPPATH", Host("a"));
    Use(kBySize, true, {"QOBDUPPATH"});
    Run();
    EXPECT_EQ(setup.run.TakenCount, 3);
    EXPECT_EQ(setup.run.SameCount, 2);
    EXPECT_EQ(setup.run.InPathCount, 1);
    EXPECT_EQ(setup.run.OutPathCount, 1);
    const Lines report = ReportLines();
    // The totals close the report, so they are compared from its end and whatever the report holds
    // before them does not matter. The share is cut, not rounded: 2 * 100 / 3 gives 66.
    const Lines totals(report.end() - 3, report.end());
    EXPECT_EQ(totals, (Lines{"  There are 2 identical files among 3 searched files. (66 %)",
                             "  " + Pad("1", 20) + " file are not in a search path.",
                             "  " + Pad("1", 20) + " file are     in a search path."}));
    // The walk's labels, and the list released at its end.
    ASSERT_FALSE(window.labels.empty());
    // Only the last set of labels is checked, as the search may have shown other sets before the
    // duplicate walk began.
    EXPECT_EQ(window.labels.back(), (Lines{"Files:", "Found:", "Done:", "Same:"}));
    // The empty text clears status field 2 after the release message, so the message has to be the
    // entry just before it.
    EXPECT_EQ(window.statusLines.back(), (std::pair<int, std::string>{2, ""}));
    EXPECT_EQ(window.statusLines[window.statusLines.size() - 2],
              (std::pair<int, std::string>{2, "Freeing linked list..."}));

    // The options report names the mode, the compare line first.
    setup.working.VerboseSearchResults = 1;
    // This call also switches path marking off again, because Use starts from a fresh state.
    Use(kByContents);
    Run();
    const Lines verbose = ReportLines();
    EXPECT_NE(
        std::find(verbose.begin(), verbose.end(), "Search for identical files and compare them."),
        verbose.end());
}

TEST(DuplicateTotals, LinesAndShares) {
    // The out count stands before the in count, in the order of the function's parameters and of
    // the printed lines. Both fields are int32_t, so swapping them would compile without a word.
    struct Case {
        int32_t same, taken;
        bool marking;
        int32_t out, in;
        Lines expected;
    };
    // The cases fix three rules. The singular is used for exactly 1, so 0 takes the plural. The
    // share is a whole number cut downwards: 1500 of 2000000 is 0.075 percent and prints as 0. The
    // two path lines appear only with marking on, and then even for a count of 0.
    const Case cases[] = {
        {2, 3, false, 0, 0, {"  There are 2 identical files among 3 searched files. (66 %)"}},
        {1, 1, false, 0, 0, {"  There are 1 identical file among 1 searched file. (100 %)"}},
        // Nothing taken, as after a Cancel: no division by zero.
        {0, 0, false, 0, 0, {"  There are 0 identical files among 0 searched files. (0 %)"}},
        {1500,
         2000000,
         false,
         0,
         0,
         {"  There are 1.500 identical files among 2.000.000 searched files. (0 %)"}},
        {3,
         4,
         true,
         1,
         2,
         {"  There are 3 identical files among 4 searched files. (75 %)",
          "  " + Pad("1", 20) + " file are not in a search path.",
          "  " + Pad("2", 20) + " files are     in a search path."}},
        {1200,
         1200,
         true,
         1200,
         0,
         {"  There are 1.200 identical files among 1.200 searched files. (100 %)",
          "  " + Pad("1.200", 20) + " files are not in a search path.",
          "  " + Pad("0", 20) + " files are     in a search path."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DuplicateTotalsLines(c.same, c.taken, c.marking, c.out, c.in), c.expected);
}

TEST_F(DuplicateSearchTest, ConfirmationAndCancel) {
    Write("a/x", "1");
    Write("b/x", "1");
    Use(kByContents);
    // The answer is queued for the one box this run shows. Cancel must leave no listing, but the
    // report still gets its totals line, with zeros.
    messages.QueueAnswer(MessageButton::Cancel);
    EXPECT_TRUE(Run().empty());
    ASSERT_EQ(messages.Boxes().size(), 1u);
    const MessageBox box = messages.Boxes()[0];
    // A contents search adds the last sentence about comparing files; the other modes show the
    // text without it, as the call with false further down checks.
    EXPECT_EQ(box.text, "You are searching for duplicate files now. QOB V7.5a will search all "
                        "files on the specified drives and sort them. This will take a while. "
                        "After this search files with same names and sizes will be compared "
                        "against each other. ");
    EXPECT_EQ(box.buttons, MessageButtons::OkCancel);
    EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    EXPECT_EQ(setup.run.EntriesSeen, 0); // nothing was walked
    EXPECT_EQ(ReportLines().back(), "  There are 0 identical files among 0 searched files. (0 %)");

    EXPECT_EQ(DuplicateConfirmationText(false),
              "You are searching for duplicate files now. QOB V7.5a will search all files on "
              "the specified drives and sort them. This will take a while. ");
    // Ok walks.
    messages.Clear();
    messages.QueueAnswer(MessageButton::Ok);
    // Four lines are the empty line, the heading and the two paths. The tree and the mode are
    // unchanged since the cancelled run, so only the answer makes the difference.
    EXPECT_EQ(Run().size(), 4u);
}

// A hard link and a symbolic link give one file three names with equal size and bytes. A
// comparison of bytes alone would call them duplicates, although deleting one of them would not
// remove a second copy.
TEST_F(DuplicateSearchTest, TwoNamesOfOneFileAreNeverIdentical) {
    Write("a/f", "data");
    MakeDir("b");
    MakeDir("c");
    MakeDir("d");
    ASSERT_EQ(link(Host("a/f").c_str(), Host("b/f").c_str()), 0);
    ASSERT_EQ(symlink(Host("a/f").c_str(), Host("c/f").c_str()), 0);
    Use(kByContents);
    EXPECT_EQ(Run(), Lines{});
    // A real copy beside them is identical to the first of them; the other names of that
    // file are not identical to it either.
    Write("d/f", "data");
    // The listing now pairs the copy with just one of the three names. Which one depends on the
    // order in which the walk met them, so the third line is left unchecked; d\f comes last
    // because members are sorted by path.
    const Lines lines = Run();
    // An assertion that ends the test is needed here, since the next check reads the second line
    // and would run past the end of a shorter listing.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], ContentsHeading(1, "f", "4"));
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "C:\\d\\f");
    // By name they are all listed.
    Use(kByName);
    // Six lines are the empty line, the heading and all four paths, because a search by name does
    // not look at whether two names lead to the same file.
    EXPECT_EQ(Run().size(), 6u);
}

// The two pipes share a name and have nothing to tell them apart by size, so they reach the
// contents comparison. Opening a pipe for reading normally waits until someone opens it for
// writing, which nobody does here.
TEST_F(DuplicateSearchTest, SpecialFilesAreNeverOpenedAsIdentical) {
    MakeDir("a");
    MakeDir("b");
    ASSERT_EQ(mkfifo(Host("a/p").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Host("b/p").c_str(), 0644), 0);
    setup.working.WarnOnAccessDenied = 1;
    Use(kByContents);
    EXPECT_EQ(Run(), Lines{}); // and it did not hang on an open
    const std::vector<std::string> texts = messages.Texts();
    // The first one the walk met could not be opened; the other had nothing left to be compared
    // with.
    ASSERT_EQ(texts.size(), 2u);
    // The order in which a directory walk returns entries is not fixed, so either pipe may be the
    // one reported. The first text is the confirmation.
    EXPECT_TRUE(texts[1] == "Can't open file C:\\a\\p: \nacces denied." ||
                texts[1] == "Can't open file C:\\b\\p: \nacces denied.")
        << texts[1];
}

// Opens through the host, except for the paths told to fail (with their code); can stop the
// search at an open.
class FailingOpener : public ComparedFileOpener {
public:
    // Each open is noted before anything is decided, so opened also holds the paths that failed.
    // Setting the stop flag does not make the open itself fail: the call goes on to the failure
    // table and then to the host, so the search has to notice the flag by itself.
    platform::ReturnCode Open(const std::string& path,
                              std::unique_ptr<ComparedFile>& file) override {
        opened.push_back(path);
        if (stopAt == path && stop) stop->store(true);
        if (auto f = failures.find(path); f != failures.end()) return f->second;
        return HostFileOpener().Open(path, file);
    }
    // The keys are DOS paths as the search passes them, such as C:\b\f, not paths of the host.
    std::map<std::string, platform::ReturnCode> failures;
    std::vector<std::string> opened;
    std::string stopAt;
    // Points to a flag owned by the test's setup. While it is null, reaching stopAt has no effect.
    std::atomic<bool>* stop = nullptr;
};

TEST_F(DuplicateSearchTest, UnreadableFilesAreNotIdenticalAndSaySoWhenAsked) {
    struct Case {
        platform::ReturnCode rc;
        const char* text;
    };
    // Codes 5, 32 and 110 each have their own wording after the path; 87 stands for a code without
    // one and is printed as a number in a general message.
    const Case cases[] = {
        {5, "Can't open file C:\\b\\f: \nacces denied."},
        {32, "Can't open file C:\\b\\f: \nsharing violation - File used by another process."},
        {110, "Can't open file C:\\b\\f: \nfile does not exist."},
        {87, "File Open Error: 87 File: C:\\b\\f."},
    };
    Write("a/f", "same");
    // Both files hold the same bytes, so the failed open is the only thing that can keep them from
    // being listed as a group.
    Write("b/f", "same");
    FailingOpener failing;
    opener = &failing;
    Use(kByContents);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        // Assigning a new map drops the code of the previous case; inserting would have kept the
        // old one, since the path is the same.
        failing.failures = {{"C:\\b\\f", c.rc}};
        // The listing must be empty either way: the setting decides only whether the failure is
        // shown, not how the file is treated.
        for (int warn : {0, 1}) {
            setup.working.WarnOnAccessDenied = static_cast<int16_t>(warn);
            messages.Clear();
            EXPECT_EQ(Run(), Lines{});
            const std::vector<std::string> texts = messages.Texts();
            // The confirmation, and the open failure only when asked for.
            ASSERT_EQ(texts.size(), warn ? 2u : 1u);
            if (warn) {
                EXPECT_EQ(texts[1], c.text);
            }
        }
    }
}

TEST_F(DuplicateSearchTest, StopDuringComparisonsEndsTheWalkAndFreesTheList) {
    Write("a/f", "1");
    Write("b/f", "1");
    Write("a/g", "2");
    Write("b/g", "2");
    FailingOpener stopping;
    // The groups are walked in name order, so f comes before g, and the stop arrives while the
    // first group is being compared. That group is not listed either, although its two files are
    // equal.
    stopping.stopAt = "C:\\a\\f";
    stopping.stop = &setup.run.Stops.Search;
    opener = &stopping;
    Use(kByContents);
    EXPECT_EQ(Run(), Lines{});
    // The group of g was never compared, and the list was released all the same.
    for (const std::string& path : stopping.opened)
        EXPECT_EQ(FoundName(path), "f");
    EXPECT_EQ(window.statusLines.back(), (std::pair<int, std::string>{2, ""}));
}

// The kept matches come out in the found-file list's name order: bytes as unsigned values,
// then size, full ties in the order found.
TEST(KeptFilesOrder, EqualsTheFoundFileListsNameOrder) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(3);
    // The names probe the edges of a byte comparison: upper against lower case, a name that is the
    // beginning of another, names that agree in their first seven or eight bytes, and one starting
    // with a byte above 127, which would sort to the front if bytes were taken as signed.
    const std::vector<std::string> names = {"a",         "A",        "ab",       "abcdefgh",
                                            "abcdefgh1", "abcdefgi", "\xe9.TXT", "b"};
    KeptFiles kept;
    FoundFileList reference(FoundOrder::ByName);
    for (int k = 0; k < 400; ++k) {
        FoundFile file;
        // Seven files in a row share a directory number, so equal names mostly come with different
        // directories. That makes the order among ties visible in the compared lines.
        file.FullName =
            FormatText("C:\\D%u\\", static_cast<unsigned>(k / 7)) + names[random() % names.size()];
        // Eight names and three sizes allow just 24 different keys for 400 files, so full ties are
        // certain.
        file.Size = random() % 3;
        kept.Add(file);
        InsertFound(reference, file);
    }
    kept.SortByName();
    // The size is added to each line because the path alone would not show two entries with the
    // same path and different sizes in the wrong order.
    Lines sorted, expected;
    for (size_t k = 0; k < kept.Size(); ++k)
        sorted.push_back(kept.Path(k) +
                         FormatText(" %llu", static_cast<unsigned long long>(kept.FileSize(k))));
    for (const FoundNode& node : reference)
        expected.push_back(node.LineText +
                           FormatText(" %llu", static_cast<unsigned long long>(node.NodeSize)));
    EXPECT_EQ(sorted, expected);
}

// The walk over a list made in memory: the cap of 500 files a group.
class DuplicateWalkTest : public ::testing::Test {
protected:
    DuplicateWalkTest() { setup.window = &window; }

    // count files "X" of one size, then one "Y" (added first: the sort puts it last).
    void Fill(int count) {
        FoundFile other;
        other.FullName = "C:\\Y";
        kept.Add(other);
        for (int k = 0; k < count; ++k) {
            FoundFile file;
            // Three digits with leading zeros make the text order of the paths equal to the order
            // of their numbers, which the checks on the first and last listed file rely on.
            file.FullName = FormatText("C:\\D%03d\\X", k);
            file.Size = 1;
            kept.Add(file);
        }
    }
    // Sorts first, because the walk expects files of the same name and size next to each other.
    // The walk empties the kept list, while the results are only added to, so a caller that walks
    // twice has to clear the results in between.
    Lines Walk() {
        DuplicateSearchState state;
        state.enabled = state.sameSize = 1;
        SearchServices s = setup.Services();
        kept.SortByName();
        RunDuplicateWalk(s, state, kept);
        return setup.results.Lines();
    }

    RecordingMessageService messages;
    RecordingSearchWindow window;
    // The setup is built from the message service, so messages has to be declared before it.
    SearchSetup setup{messages};
    KeptFiles kept;
};

TEST_F(DuplicateWalkTest, AGroupHoldsAtMost500Files) {
    const std::string message =
        "Only 500 identical files with the name X have been listed.There are more files with "
        "that name!";
    // The lines count an empty line and a heading for each group. 500 files give 2 + 500 = 502.
    // With 502 files a second group of two follows: 502 + 2 + 2 = 506. With 501 the single file
    // left over adds neither lines nor to the identical count, but the message still appears.
    struct Case {
        int files;
        size_t lines;
        bool message;
        int same;
    };
    // 501: a group of 500 and a group of one, which lists nothing; 502: the rest is a group.
    const Case cases[] = {{500, 502, false, 500}, {501, 502, true, 500}, {502, 506, true, 502}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Results and counters add up over several walks and are set back for each case. The kept
        // list needs no clearing, as the previous walk has released it.
        setup.results.Clear();
        setup.run.ZeroCounters();
        messages.Clear();
        Fill(c.files);
        const Lines lines = Walk();
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[1], SizeHeading("X", "1"));
        EXPECT_EQ(lines[2], "C:\\D000\\X");
        // The paths start at index 2, so the last place of a full group is 2 + 499 = 501.
        EXPECT_EQ(lines[501], "C:\\D499\\X");
        EXPECT_EQ(messages.Texts(),
                  c.message ? std::vector<std::string>{message} : std::vector<std::string>{});
        EXPECT_EQ(setup.run.SameCount, c.same);
        // The extra one is the file Y, which is taken like the others but belongs to no group.
        EXPECT_EQ(setup.run.TakenCount, c.files + 1);
        EXPECT_EQ(kept.Size(), 0u);
    }
}

TEST_F(DuplicateWalkTest, AnEmptyOrStoppedListListsNothing) {
    EXPECT_EQ(Walk(), Lines{});
    EXPECT_EQ(setup.run.TakenCount, 0);
    Fill(3);
    // The flag is set before the walk begins, so three files that would form a group produce no
    // lines, and the list must be released nevertheless.
    setup.run.Stops.Search = true;
    EXPECT_EQ(Walk(), Lines{});
    EXPECT_EQ(kept.Size(), 0u);
}

// The contents groups of a generated tree equal those of a plain grouping by name, size and
// bytes.
TEST_F(DuplicateSearchTest, GroupsOfAGeneratedTreeEqualAReference) {
    std::mt19937 random(18);
    // E.TXT and e.txt differ only in case and must stay apart, even when their bytes are equal.
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.dat", "d", "E.TXT", "e.txt"};
    // The bodies include pairs of equal size with different bytes: xy and xz, and two of 70000
    // bytes that differ only in the last one. Size alone would put each pair into one group.
    const std::vector<std::string> bodies = {
        "", "x", "xy", "xz", std::string(70000, 'm'), std::string(69999, 'm') + "n"};
    std::map<std::string, std::string> written; // DOS path -> bytes
    for (int k = 0; k < 240; ++k) {
        std::string dir;
        // The loop runs once more than the number drawn, so a file lies one to three directories
        // deep and never in the root.
        for (int depth = static_cast<int>(random() % 3); depth >= 0; --depth)
            dir += FormatText("d%u/", static_cast<unsigned>(random() % 4));
        const std::string& name = names[random() % names.size()];
        const std::string path = dir + name;
        std::string dos = "C:\\" + path;
        for (char& ch : dos)
            if (ch == '/') ch = '\\';
        // The same path can be drawn again. It is skipped before a body is chosen, so the file on
        // disk and its entry in the map stay the first ones written.
        if (written.count(dos)) continue;
        const std::string& body = bodies[random() % bodies.size()];
        Write(path, body);
        written[dos] = body;
    }
    // Reference: by name and size, then by the bytes; every class of two or more.
    std::map<std::tuple<std::string, size_t, std::string>, std::set<std::string>> classes;
    for (const auto& [dos, body] : written)
        classes[{std::string(FoundName(dos)), body.size(), body}].insert(dos);
    // Sets of sets compare the groups without regard to their numbering or sequence, which the
    // reference does not model.
    std::set<std::set<std::string>> expected;
    for (const auto& [key, members] : classes)
        if (members.size() > 1) expected.insert(members);

    Use(kByContents);
    std::set<std::set<std::string>> found;
    std::vector<std::string> order;
    std::set<std::string> group;
    const Lines lines = Run();
    // A heading closes the group collected so far and starts a new one; empty lines are passed
    // over. The last group has no heading after it and is therefore added once the loop is done.
    for (const std::string& line : lines) {
        if (line.starts_with("  Identical (contents): ")) {
            if (!group.empty()) found.insert(group);
            group.clear();
            order.clear();
        } else if (!line.empty()) {
            EXPECT_TRUE(order.empty() || order.back() < line) << "members by path";
            order.push_back(line);
            group.insert(line);
        }
    }
    if (!group.empty()) found.insert(group);
    // Guards against a tree without duplicates, for which two empty sets would agree and prove
    // nothing.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace qob::testing
