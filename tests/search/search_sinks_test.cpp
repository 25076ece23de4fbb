// Sinks attached to a run from outside the search code: what they are told, in which order,
// for file, duplicate, content and directory-name searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "search/content_search_sinks.h"
#include "search/support/walk_fixture.h"

namespace qob::testing {
namespace {

// Every sink at once, writing down what it is told.
class RecordingSink : public FoundFileSink, public ReportedFileSink, public SearchStageSink {
public:
    // Decides whether FileReported is given a record. The size in a note shows that one came.
    bool wantRecords = false;
    bool mayWalk = true;

    // A collector has to put the file into the context's list itself. That insertion is what
    // WalkEnded later counts.
    void CollectFound(SearchServices&, const FoundFile& file, SearchContext& context) override {
        Note("kept " + file.FullName + (context.SortedList ? "" : " without a list"));
        InsertFound(*context.SortedList, file);
    }
    bool WantsRecords(SearchServices&) override { return wantRecords; }
    // The record may be null, so the name comes separately and the size is added only when there
    // is a record.
    void FileReported(SearchServices&, std::string_view name, const FoundFile* record) override {
        std::string note = "listed " + std::string(name);
        if (record) note += " size " + record->SizeText;
        Note(note);
    }
    void SearchStarted(SearchServices&) override { Note("started"); }
    bool MayWalk(SearchServices&) override {
        Note("may walk");
        return mayWalk;
    }
    void DriveEnded(SearchServices&, std::string_view where, int32_t count) override {
        Note("end of " + std::string(where) + " " + std::to_string(count));
    }
    // A search without a sorted list counts as having kept 0.
    void WalkEnded(SearchServices&, SearchContext& context) override {
        Note("walked, kept " +
             std::to_string(context.SortedList ? context.SortedList->Size() : size_t{0}));
    }
    // The running flag is read at the moment of the call, which tells a driver run, still marked
    // as running, from a directory-name search.
    void SearchEnded(SearchServices& s) override {
        Note(std::string("ended") + (s.run.Running ? " while running" : ""));
    }

    // Returns a copy made under the mutex, so later notes do not change what a test compares.
    Lines Notes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return notes_;
    }

private:
    void Note(std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        notes_.push_back(std::move(text));
    }
    std::mutex mutex_;
    Lines notes_;
};

class AttachedSinks : public WalkFixture {
protected:
    // The base set-up makes the temporary root first, since files and mapping go below it. The
    // sink is attached for listed files and stages only; a test that wants it as collector sets
    // that itself.
    void SetUp() override {
        WalkFixture::SetUp();
        MakeFile("d/a.txt", 1200);
        MakeFile("d/sub/b.txt", 5);
        MapDrive('D', "d");
        SelectDrives("D");
        setup.inputs.Pattern = "*.TXT";
        setup.sinks.reported.push_back(&sink);
        setup.sinks.stages.push_back(&sink);
    }
    RecordingSink sink;
};

TEST_F(AttachedSinks, FileSearchTellsEveryStageAndEveryListedFile) {
    sink.wantRecords = true;
    const Lines lines = Run();
    EXPECT_EQ(sink.Notes(), (Lines{"started", "may walk", "listed D:\\a.txt size 1,200",
                                   "listed D:\\sub\\b.txt size 5", "end of D: 2", "walked, kept 0",
                                   "ended while running"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "D:\\a.txt"), lines.end());
}

// A refusal skips the drives, so there is no end-of-drive note and no entry is seen, but the
// closing stages are still told.
TEST_F(AttachedSinks, RefusedWalkStillEndsTheSearch) {
    sink.mayWalk = false;
    Run();
    EXPECT_EQ(sink.Notes(),
              (Lines{"started", "may walk", "walked, kept 0", "ended while running"}));
    EXPECT_EQ(setup.run.EntriesSeen, 0);
}

// With a collector the matches go to it alone: no "listed" notes, and no file line among the
// results.
TEST_F(AttachedSinks, DuplicateCollectorKeepsTheMatchesInsteadOfListingThem) {
    setup.sinks.duplicates = &sink;
    const Lines lines = Run();
    EXPECT_EQ(sink.Notes(), (Lines{"started", "may walk", "kept D:\\a.txt", "kept D:\\sub\\b.txt",
                                   "end of D: 2", "walked, kept 2", "ended while running"}));
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "D:\\a.txt"), lines.end());
}

// One sub-directory file is rewritten to contain the 6 bytes of "needle", so it alone matches. The
// drive count stays 0, although a file is listed.
TEST_F(AttachedSinks, ContentSearchReportsTheFilesItLists) {
    { std::ofstream(Host("d/sub/b.txt")) << "needle"; }
    ContentSearchSinks content;
    content.AttachTo(setup.sinks);
    setup.spec.Slots[0].Text = "needle";
    RefreshSlotText(setup.spec, 0, setup.meta);
    Run();
    EXPECT_EQ(sink.Notes(), (Lines{"started", "may walk", "listed D:\\sub\\b.txt", "end of D: 0",
                                   "walked, kept 0", "ended while running"}));
    sink.wantRecords = true;
    Run();
    // The first run left six notes, at 0 to 5. The second starts at 6, so its "listed" note is at
    // 6 + 2 = 8.
    EXPECT_EQ(sink.Notes().at(8), "listed D:\\sub\\b.txt size 6");
}

// Here the walk stages are not told and no size is given, even though records are wanted. "S*"
// finds "sub" whatever the case.
TEST_F(AttachedSinks, DirectoryNameSearchListsDirectoriesWithoutRecords) {
    sink.wantRecords = true;
    setup.inputs.Pattern = "S*";
    RunDirectories();
    EXPECT_EQ(sink.Notes(), (Lines{"started", "listed D:\\sub", "end of D: 1", "ended"}));
}

} // namespace
} // namespace qob::testing
