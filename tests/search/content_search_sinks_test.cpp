// Whole content searches through the search driver on real trees: the files found agree with
// grep, and the summary counts hits per drive.
#include "search/content_search_sinks.h"
#include "search/search_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include <sched.h>

#include "support/walk_fixture.h"

namespace qob {
namespace {

// Runs complete searches over real files under mapped drive letters, then compares the result
// lines and the run's counters with what the files hold. A test writes its files, maps and selects
// drives, fills slot 0 through SetString and calls Run, which hands back the lines; the last test
// starts a SearchThread on the same setup instead. The content sinks are attached once, in SetUp.
// FoundFiles turns result lines back into host paths so that they can be held against grep's.
class ContentSearchRun : public testing::WalkFixture {
protected:
    void SetUp() override {
        WalkFixture::SetUp();
        content.AttachTo(setup.sinks);
        setup.working.ContextLines = 1;
        setup.inputs.Pattern = "*";
    }
    void Write(const std::string& relative, const std::string& contents) {
        std::ofstream(Host(relative), std::ios::binary) << contents;
    }
    // RefreshSlotText works from the stored slot, so it comes last; a caller that changes another
    // field, such as All, does so before calling this.
    void SetString(int slot, const std::string& text, bool caseOn) {
        StringSlot& s = setup.spec.Slots[static_cast<size_t>(slot)];
        s.Case = caseOn;
        s.Text = text;
        RefreshSlotText(setup.spec, slot, setup.meta);
    }
    // Host paths of the file name lines, sorted.
    testing::Lines FoundFiles(const testing::Lines& lines) {
        testing::Lines files;
        for (const auto& line : lines) {
            // A file name line is known by its drive colon: "D:\a\f30.txt" loses its first three
            // characters and becomes a/f30.txt below the tree. This fits only a drive mapped to
            // the tree's root, and found text must not have a colon as its second character.
            if (line.size() < 3 || line[1] != ':') continue;
            std::string relative = line.substr(3);
            std::replace(relative.begin(), relative.end(), '\\', '/');
            files.push_back(Host(relative));
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The lines without the run-time stamps, sorted.
    static testing::Lines WithoutRuntime(testing::Lines lines) {
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("Runtime"); });
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    ContentSearchSinks content;
};

TEST_F(ContentSearchRun, FilesFoundAreThoseGrepFinds) {
    std::mt19937 random(11);
    const char* words[] = {"alpha", "Beta", "gamma", "DELTA", "beta gamma", "eps", "Alpha"};
    const char* breaks[] = {"\n", "\r\n", " "};
    for (const char* dir : {"a", "a/b", "c"})
        MakeDir(dir);
    int n = 0;
    for (const char* dir : {"", "a", "a/b", "c"}) {
        for (int k = 0; k < 25; ++k) {
            std::string text;
            const int count = static_cast<int>(random() % 40);
            for (int w = 0; w < count; ++w)
                text += std::string(words[random() % std::size(words)]) + breaks[random() % 3];
            Write(std::string(dir) + (*dir ? "/" : "") + "f" + std::to_string(n++) + ".txt", text);
        }
    }
    MapDrive('D', "");
    SelectDrives("D");
    struct Query {
        const char* text;
        bool caseOn;
    };
    // "a\r" is found where a word ending in a stands before "\r\n", so the carriage return must
    // count as part of the text; with case off DELTA matches as well. "zeta" is in no file, so
    // both lists must be empty.
    for (const Query& q :
         {Query{"alpha", true}, Query{"alpha", false}, Query{"beta gamma", false},
          Query{"Beta", true}, Query{"DELTA", true}, Query{"a\r", false}, Query{"zeta", false}}) {
        SetString(0, q.text, q.caseOn);
        const testing::Lines all = Run();
        const testing::Lines found = FoundFiles(all);
        {
            // On one core the walk opens the files as it reads their directories: the result
            // lines are the same (the files' blocks come in the order their searches end).
            cpu_set_t saved;
            ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
            cpu_set_t one;
            CPU_ZERO(&one);
            // Takes the first core this thread may use; core 0 might not be among them, and then
            // setting the mask would fail.
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &saved)) {
                    CPU_SET(cpu, &one);
                    break;
                }
            ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
            const testing::Lines pinned = Run();
            // Threads started from here inherit the mask, so it is put back before the next
            // search.
            sched_setaffinity(0, sizeof saved, &saved);
            EXPECT_EQ(WithoutRuntime(pinned), WithoutRuntime(all)) << q.text;
        }
        // Single quotes carry the blank and the carriage return through the shell unchanged; a
        // query must therefore hold no single quote itself.
        const std::string quoted = "'" + std::string(q.text) + "'";
        testing::Lines grep =
            testing::CommandLines(std::string("LC_ALL=C grep -rlF") + (q.caseOn ? "" : "i") +
                                  " -e " + quoted + " " + Host(""));
        for (auto& line : grep) { // grep names them below "root/"
            const auto at = line.find("//");
            if (at != std::string::npos) line.erase(at, 1);
        }
        std::sort(grep.begin(), grep.end());
        EXPECT_EQ(found, grep) << q.text << (q.caseOn ? " (case)" : "");
        EXPECT_TRUE(messages.Texts().empty());
    }
}

TEST_F(ContentSearchRun, SummaryOfHitsOnTwoDrives) {
    MakeDir("d");
    MakeDir("e");
    Write("d/one.txt", "find me\r\nand find me again\r\n");
    Write("d/two.txt", "nothing\r\n");
    Write("e/three.txt", "find\r\n");
    MapDrive('D', "d");
    MapDrive('E', "e");
    SelectDrives("DE");
    StringSlot& s = setup.spec.Slots[0];
    s.All = 1;
    SetString(0, "find", false);
    const testing::Lines lines = Run();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Summary   String1   String2   String3   String4   String5   Drive");
    // one.txt holds the text twice and two.txt not at all, so D: has 2 hits in 1 of its 2 files,
    // against 1 hit in 1 file for E:. The last eight numbers stay 0 because String2 to String5 are
    // unset.
    EXPECT_EQ(lines[2], "   1    2    2    1    0    0    0    0    0    0    0    0 D:");
    EXPECT_EQ(lines[3], "   1    1    1    1    0    0    0    0    0    0    0    0 E:");
    EXPECT_EQ(setup.run.FilesFound, 2);
    EXPECT_EQ(setup.run.FilesDone, 3);
    EXPECT_FALSE(setup.run.Running);
    testing::Lines names;
    for (const auto& line : lines)
        if (line.size() > 2 && line[1] == ':') names.push_back(line);
    EXPECT_EQ(names, (testing::Lines{"D:\\one.txt", "E:\\three.txt"}));
}

TEST_F(ContentSearchRun, CancelledGoAheadDoesNotWalk) {
    Write("x.txt", "old");
    MapDrive('D', "");
    SelectDrives("D");
    SetString(0, "old", false);
    setup.spec.Slots[0].ReplaceText = "new";
    RefreshSlotReplace(setup.spec, 0);
    // Queued before Run, because the question comes up while Run is under way.
    messages.QueueAnswer(MessageButton::Cancel);
    const testing::Lines lines = Run();
    std::ifstream in(Host("x.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_TRUE(FoundFiles(lines).empty());
    // Zero files counted shows that the cancel took effect before the walk, not after a file was
    // read.
    EXPECT_EQ(setup.run.ContentFiles, 0);
}

TEST_F(ContentSearchRun, SearchRunsOnItsOwnThread) {
    Write("x.txt", "a needle here");
    MapDrive('D', "");
    SelectDrives("D");
    SetString(0, "needle", false);
    setup.run.Stops.Search = true; // left over from the last search: cleared by the start
    SearchServices services = setup.Services();
    SearchThread thread;
    ASSERT_TRUE(thread.StartSearch(services));
    // The search fills run and results on its own thread, so they are read only after Wait.
    thread.Wait();
    EXPECT_FALSE(thread.Active());
    EXPECT_FALSE(setup.run.Running);
    EXPECT_EQ(setup.run.FilesFound, 1);
    EXPECT_NE(setup.results.FindLineStartingWith("D:\\x.txt"), -1);
}

} // namespace
} // namespace qob
