// The container view's records: the feed takes them only while the view is open, a new search
// empties it, and the store finds and removes a record by its whole path.
#include "search/search_setup.h"
#include "system/message_service.h"
#include "tools/container_records.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

ContainerRecord Record(std::string path, std::uint64_t size = 0) {
    return {std::move(path), size, size, {}};
}

std::vector<std::string> Paths(const ContainerRecordStore& store) {
    std::vector<std::string> paths;
    for (int row = 0; row < store.Count(); ++row)
        paths.push_back(*store.At(row).path);
    return paths;
}

TEST(ContainerRecordStoreTest, PathsAreMatchedWhole) {
    ContainerRecordStore store;
    store.Append(
        {Record("C:\\X\\A.BAK"), Record("C:\\X\\A"), Record("C:\\X\\AB"), Record("C:\\Y\\A", 7)});
    EXPECT_EQ(store.FindPath("C:\\X\\A"), 1);
    EXPECT_EQ(store.FindPath("C:\\Y\\A"), 3);
    EXPECT_EQ(store.At(3).size, 7u);
    EXPECT_EQ(store.FindPath("C:\\X\\"), -1);
    EXPECT_EQ(store.FindPath("c:\\x\\a"), -1);

    EXPECT_EQ(store.RemovePath("C:\\X\\A"), std::vector<int>{1});
    EXPECT_EQ(Paths(store), (std::vector<std::string>{"C:\\X\\A.BAK", "C:\\X\\AB", "C:\\Y\\A"}));
    EXPECT_EQ(store.FindPath("C:\\Y\\A"), 2);
    EXPECT_TRUE(store.RemovePath("C:\\X\\A").empty());

    // A path listed twice loses both records.
    store.Append({Record("C:\\Y\\A"), Record("C:\\Z")});
    EXPECT_EQ(store.FindPath("C:\\Y\\A"), 2);
    EXPECT_EQ(store.RemovePath("C:\\Y\\A"), (std::vector<int>{3, 2}));
    EXPECT_EQ(Paths(store), (std::vector<std::string>{"C:\\X\\A.BAK", "C:\\X\\AB", "C:\\Z"}));
    EXPECT_EQ(store.FindPath("C:\\Z"), 2);
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.FindPath("C:\\Z"), -1);
}

TEST(ContainerFeedTest, RecordsComeOnlyWhileTheViewIsOpen) {
    RecordingMessageService messages;
    SearchSetup setup(messages);
    SearchServices s = setup.Services();
    ContainerFeed feed;
    FoundFile file;
    file.Size = 1234;
    file.Alloc = 4096;
    file.Dates.fdateLastWrite = 0x5021;

    EXPECT_FALSE(feed.WantsRecords(s));
    feed.FileReported(s, "C:\\CLOSED", &file);
    feed.SetOpen(true);
    EXPECT_TRUE(feed.WantsRecords(s));
    EXPECT_FALSE(feed.Pending());
    feed.FileReported(s, "C:\\DIR", nullptr); // a directory: no record
    feed.FileReported(s, "C:\\ONE", &file);
    setup.run.Stops.Search = true;
    feed.FileReported(s, "C:\\STOPPING", &file);
    setup.run.Stops.Search = false;
    feed.Add(Record("C:\\TWO"));
    feed.Add(Record("C:\\THREE"));

    ContainerFeed::Batch batch = feed.Take(2);
    EXPECT_FALSE(batch.cleared);
    ASSERT_EQ(batch.records.size(), 2u);
    EXPECT_EQ(batch.records[0].path, "C:\\ONE");
    EXPECT_EQ(batch.records[0].size, 1234u);
    EXPECT_EQ(batch.records[0].alloc, 4096u);
    EXPECT_EQ(batch.records[0].dates.fdateLastWrite, 0x5021);
    EXPECT_EQ(batch.records[1].path, "C:\\TWO");
    EXPECT_TRUE(feed.Pending());

    // A new search: what was not taken is forgotten and the view is emptied first.
    feed.SearchStarted(s);
    feed.FileReported(s, "C:\\NEXT", &file);
    batch = feed.Take(100);
    EXPECT_TRUE(batch.cleared);
    ASSERT_EQ(batch.records.size(), 1u);
    EXPECT_EQ(batch.records[0].path, "C:\\NEXT");
    EXPECT_FALSE(feed.Pending());

    // Closing drops everything; a closed view is not emptied by a search either.
    feed.FileReported(s, "C:\\LATE", &file);
    feed.SetOpen(false);
    feed.SearchStarted(s);
    EXPECT_FALSE(feed.Pending());
    EXPECT_TRUE(feed.Take(100).records.empty());
}

} // namespace
} // namespace qob
