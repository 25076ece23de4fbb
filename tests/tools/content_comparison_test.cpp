// The content comparison over files that misbehave: short reads, sizes that changed after the
// walk, files that end early or go on, read errors, two names of one file; and the groups it
// forms, whatever number of files it compares at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "system/message_service.h"
#include "tools/content_comparison.h"

namespace qob {
namespace {

// A file in memory: its bytes, the size its open tells, the most bytes one read hands out, and
// a read error at an offset.
struct FakeFile {
    std::string bytes;
    // Setting this apart from the real length imitates a file that changed around its opening.
    std::optional<uint64_t> openSize; // the bytes' size unless given
    size_t chunk = 1 << 20;
    // Only a read that starts at or after this offset fails; one that starts before it may run
    // across it and succeed.
    std::optional<size_t> errorAt;
    uint64_t inode = 0; // 0: a file of its own
};

FakeFile Fake(std::string bytes, std::optional<uint64_t> openSize = std::nullopt,
              size_t chunk = size_t{1} << 20, std::optional<size_t> errorAt = std::nullopt,
              uint64_t inode = 0) {
    FakeFile f;
    f.bytes = std::move(bytes);
    f.openSize = openSize;
    f.chunk = chunk;
    f.errorAt = errorAt;
    f.inode = inode;
    return f;
}

class FakeOpener : public ComparedFileOpener {
public:
    class Open_ : public ComparedFile {
    public:
        explicit Open_(const FakeFile& f) : file_(f) {}
        platform::ReturnCode Read(void* buffer, size_t length, size_t& got) override {
            if (file_.errorAt && at_ >= *file_.errorAt) return 23;
            // At the end of the bytes this gives 0 together with NO_ERROR, which is how the end of
            // a file shows. A chunk of 0 would look the same, so chunks must be at least 1.
            got = std::min({length, file_.chunk, file_.bytes.size() - at_});
            std::memcpy(buffer, file_.bytes.data() + at_, got);
            at_ += got;
            return platform::NO_ERROR;
        }

    private:
        // This refers to the entry in the opener's map, so the map must not be replaced or the
        // entry erased while the file is open.
        const FakeFile& file_;
        size_t at_ = 0;
    };

    platform::ReturnCode Open(const std::string& path,
                              std::unique_ptr<ComparedFile>& file) override {
        // Failed attempts are counted too, so a count of 0 proves that no open was even tried.
        ++opens;
        const auto found = files.find(path);
        if (found == files.end()) return platform::ERROR_OPEN_FAILED;
        auto opened = std::make_unique<Open_>(found->second);
        opened->size = found->second.openSize.value_or(found->second.bytes.size());
        opened->device = 1;
        // Files without an inode of their own get 1000 plus their place in the map, which keeps
        // them distinct. Inodes given by a test should stay below 1000 so that they cannot collide
        // with these.
        opened->inode = found->second.inode
                            ? found->second.inode
                            : 1000 + static_cast<uint64_t>(std::distance(files.begin(), found));
        file = std::move(opened);
        return platform::NO_ERROR;
    }

    std::map<std::string, FakeFile> files;
    int opens = 0;
};

class ContentComparisonTest : public ::testing::Test {
protected:
    // Each result is the index in the paths of the first member of that file's group, or -1 for a
    // file that is identical to no other. The batch is the number of files compared at once.
    std::vector<int16_t> Compare(const std::vector<std::string>& paths, size_t batch = 64) {
        ComparisonEnv env;
        env.opener = &opener;
        env.messages = &messages;
        env.warnOnAccessDenied = true;
        env.stop = &stop;
        env.batch = batch;
        ContentComparison comparison(env);
        std::vector<int16_t> groups;
        comparison.Compare(paths, groups);
        return groups;
    }

    FakeOpener opener;
    RecordingMessageService messages;
    std::atomic<bool> stop{false};
};

TEST_F(ContentComparisonTest, IdenticalOnlyAfterEveryByteToTheEndOfBoth) {
    // The bytes are long enough to need several reads, and the differing byte at 150000 lies far
    // behind the first short read of 1000.
    const std::string big(200000, 'a');
    std::string bigLate = big;
    bigLate[150000] = 'b';
    struct Case {
        const char* what;
        FakeFile a, b;
        bool identical;
    };
    // In the row where the other goes on, both files tell a size of 100000 and agree in all those
    // bytes. Only a further read, which still gets data from the second file, tells them apart.
    const Case cases[] = {
        {"equal", Fake(big), Fake(big), true},
        {"equal, in short reads", Fake(big, {}, 1000), Fake(big, {}, 777), true},
        // A short first read is not the end of the file.
        {"short reads, differing after the first", Fake(big, {}, 1000), Fake(bigLate, {}, 1000),
         false},
        {"a size changed after the walk", Fake(big, 199999), Fake(big), false},
        {"both end before their open size", Fake(big, 250000), Fake(big, 250000), false},
        {"both go on past their open size", Fake(big, 100000), Fake(big, 100000), false},
        {"the other goes on", Fake(big.substr(0, 100000)), Fake(big, 100000), false},
        {"empty", Fake(""), Fake(""), true},
        {"a read error", Fake(big), Fake(big, {}, 65536, 70000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opener.files = {{"C:\\A", c.a}, {"C:\\B", c.b}};
        const std::vector<int16_t> groups = Compare({"C:\\A", "C:\\B"});
        const std::vector<int16_t> expected =
            c.identical ? std::vector<int16_t>{0, 0} : std::vector<int16_t>{-1, -1};
        EXPECT_EQ(groups, expected);
    }
    // The messages are not cleared between the rows, so this also shows that wrong sizes and early
    // ends are passed over silently and only the read error is reported.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"DosReadError 23 C:\\B"});
}

TEST_F(ContentComparisonTest, TwoNamesOfOneFileAreNotIdenticalToEachOther) {
    // The inode 7 makes A and B two names of one file; C has equal bytes but is a separate file.
    opener.files = {{"C:\\A", Fake("same", {}, 4, {}, 7)},
                    {"C:\\B", Fake("same", {}, 4, {}, 7)},
                    {"C:\\C", Fake("same")}};
    // The copy joins the first name; the second name of that file stays out.
    EXPECT_EQ(Compare({"C:\\A", "C:\\B", "C:\\C"}), (std::vector<int16_t>{0, -1, 0}));
    EXPECT_EQ(Compare({"C:\\A", "C:\\B"}), (std::vector<int16_t>{-1, -1}));
}

TEST_F(ContentComparisonTest, AFileThatCannotBeOpenedIsIdenticalToNone) {
    opener.files = {{"C:\\A", Fake("x")}, {"C:\\C", Fake("x")}};
    // The group number counts all the paths, including the one that failed to open, so A at index
    // 1 gives group 1.
    EXPECT_EQ(Compare({"C:\\MISSING", "C:\\A", "C:\\C"}), (std::vector<int16_t>{-1, 1, 1}));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Can't open file C:\\MISSING: \nfile does not exist."});
}

TEST_F(ContentComparisonTest, GroupsDoNotDependOnHowManyFilesAreComparedAtOnce) {
    // The fixed seed repeats the same files and read sizes on each run. All bodies are 5000 bytes
    // long, so size cannot separate them: the second differs from the first in its last byte only,
    // the third from the middle on.
    std::mt19937 random(7);
    const std::vector<std::string> bodies = {std::string(5000, 'p'), std::string(4999, 'p') + "q",
                                             std::string(2500, 'p') + std::string(2500, 'r')};
    std::vector<std::string> paths;
    std::vector<size_t> body;
    for (int k = 0; k < 23; ++k) {
        const std::string path = "C:\\F" + std::to_string(k);
        body.push_back(random() % bodies.size());
        opener.files[path] = Fake(bodies[body.back()], {}, 1 + random() % 3000);
        paths.push_back(path);
    }
    // Every member in the group of the first member with its bytes; none where it is alone.
    std::vector<int16_t> expected(paths.size(), -1);
    for (size_t k = 0; k < paths.size(); ++k)
        for (size_t first = 0; first < paths.size(); ++first)
            if (body[first] == body[k]) {
                const bool alone = std::count(body.begin(), body.end(), body[k]) == 1;
                expected[k] = alone ? -1 : static_cast<int16_t>(first);
                break;
            }
    // The small batches force the 23 files to be compared in several rounds, while 64 takes them
    // all at once.
    for (size_t batch : {2, 3, 5, 64}) {
        SCOPED_TRACE(batch);
        EXPECT_EQ(Compare(paths, batch), expected);
    }
}

TEST_F(ContentComparisonTest, StopEndsTheComparisons) {
    opener.files = {
        {"C:\\A", Fake("x")}, {"C:\\B", Fake("x")}, {"C:\\C", Fake("y")}, {"C:\\D", Fake("y")}};
    // The flag is set before the start, so even the equal pairs stay ungrouped.
    stop = true;
    EXPECT_EQ(Compare({"C:\\A", "C:\\B", "C:\\C", "C:\\D"}), (std::vector<int16_t>(4, -1)));
    EXPECT_EQ(opener.opens, 0);
}

} // namespace
} // namespace qob
