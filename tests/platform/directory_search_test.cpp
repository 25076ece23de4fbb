// The directory search on a real tree: entry fields, the attribute mask, batches, the dot
// entries, links, special files, and its return codes.
#include "platform/directory_search.h"

#include "platform/drive_table.h"
#include "platform/file_time.h"
#include "platform/support/temp_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform {
namespace {

// Builds a small real tree, maps it as drive D: and checks what DirectorySearch reports for it.
// The fixture lays out files, directories, links and a fifo under Top before each of its tests.
// The helper All calls First once and then Next until a code other than NO_ERROR comes back,
// gathering the batches in a map keyed by name. Tests that switch an option on run the same loop
// themselves, because All keeps its search object to itself. The wildcard matcher is checked
// separately, on plain strings without a tree.
class DirectorySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.MakeDir("Top");
        tree.WriteFile("Top/data.bin", std::string(3000, 'x'));
        tree.WriteFile("Top/empty.txt", "");
        tree.WriteFile("Top/locked.txt", "ro");
        // The mode changes after the text is written, because a file with mode 0444 cannot be
        // opened for writing by an ordinary user.
        chmod(tree.Path("Top/locked.txt").c_str(), 0444);
        tree.WriteFile("Top/.hidden", "h");
        tree.MakeDir("Top/Sub");
        tree.MakeDir("Top/.git");
        tree.MakeFifo("Top/pipe");
        // The link names itself, so following it fails with too many levels, while the next one
        // fails because its target does not exist. Both failures have to end as a listed entry,
        // not as an error of the search.
        tree.MakeLink("Top/loop", "loop");
        tree.MakeLink("Top/dangling", "nowhere");
        tree.MakeLink("Top/linkdir", tree.Path("Top/Sub"));
        tree.WriteFile("Top/odd\\name", "b");
        // Access time comes first, then write time. They differ so that a swap of the two fields
        // would show, and they are set after the file is written because writing would move the
        // write time.
        tree.SetTimes("Top/data.bin", 1600000000, 1500000000);
        tree.MapAsDrive('D');
    }

    // Every entry of a search, gathered over batches of batchSize.
    std::map<std::string, FindEntry> All(const std::string& pattern, std::uint32_t attributes,
                                         std::size_t batchSize = 50) {
        std::map<std::string, FindEntry> found;
        DirectorySearch search;
        std::vector<FindEntry> batch;
        ReturnCode rc = search.First(pattern, attributes, batch, batchSize);
        // NO_ERROR means that the batch has entries to take and that Next may be called. Any other
        // code ends the loop and its batch is not looked at, so a search that handed over its last
        // entries together with ERROR_NO_MORE_FILES would lose them here.
        while (rc == NO_ERROR) {
            EXPECT_LE(batch.size(), batchSize);
            for (FindEntry& entry : batch)
                found[entry.achName] = std::move(entry);
            rc = search.Next(batch, batchSize);
        }
        // A real failure, such as a path that is not found, also leaves the loop and is told apart
        // here. The helper still returns what it gathered so far.
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        return found;
    }

    testing::TempTree tree;
};

TEST_F(DirectorySearchTest, ListsEveryKindOfEntryWithItsFields) {
    // Thirteen entries in batches of 3 need at least five calls, so the search has to keep its
    // place between them. The directory is typed as TOP although it is Top on disk.
    const auto entries = All("D:\\TOP\\*.*", 0x37, 3);
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries)
        names.push_back(name);
    // The map sorts by byte value: names with a leading dot come first, then capitals, then small
    // letters, which is why Sub stands before dangling. The order says nothing about the order in
    // which the search delivers entries.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".git", ".hidden", "Sub", "dangling",
                                               "data.bin", "empty.txt", "linkdir", "locked.txt",
                                               "loop", "odd\\name", "pipe"}));
    struct Expect {
        const char* name;
        std::uint32_t attributes;
        bool isLink;
    } expected[] = {
        {".", FILE_DIRECTORY, false},
        {"..", FILE_DIRECTORY, false},
        {".git", FILE_DIRECTORY | FILE_HIDDEN, false},
        {".hidden", FILE_ARCHIVED | FILE_HIDDEN, false},
        {"Sub", FILE_DIRECTORY, false},
        {"data.bin", FILE_ARCHIVED, false},
        {"locked.txt", FILE_ARCHIVED | FILE_READONLY, false},
        {"pipe", FILE_SYSTEM, false},
        {"linkdir", FILE_DIRECTORY, true}, // listed as what it points to
        {"loop", FILE_ARCHIVED, true},     // leads nowhere: a plain file
        {"dangling", FILE_ARCHIVED, true},
    };
    for (const Expect& e : expected) {
        // Using at() makes a missing name throw and fail the test, where operator[] would quietly
        // add an empty entry.
        const FindEntry& entry = entries.at(e.name);
        EXPECT_EQ(entry.attrFile, e.attributes) << e.name;
        EXPECT_EQ(entry.isLink, e.isLink) << e.name;
    }
    EXPECT_TRUE(entries.at("loop").linkBroken);
    EXPECT_FALSE(entries.at("linkdir").linkBroken);
    // The link carries the inode of its target, which shows that its status was taken by following
    // it.
    EXPECT_EQ(entries.at("linkdir").inode, entries.at("Sub").inode);
    EXPECT_EQ(entries.at("Sub").device, *DriveDevice('D'));

    const FindEntry& data = entries.at("data.bin");
    EXPECT_EQ(data.cbFile, 3000u);
    struct stat st {};
    ASSERT_EQ(stat(tree.Path("Top/data.bin").c_str(), &st), 0);
    // The expected value is asked from the system because the space a file takes depends on the
    // file system. On Linux st_blocks counts units of 512 bytes, whatever the block size of the
    // disk.
    EXPECT_EQ(data.cbFileAlloc, static_cast<std::uint64_t>(st.st_blocks) * 512);
    const FileDateTime write = FileDateTimeFromUnix(1500000000);
    const FileDateTime access = FileDateTimeFromUnix(1600000000);
    EXPECT_EQ(data.fdateLastWrite, write.date);
    EXPECT_EQ(data.ftimeLastWrite, write.time);
    EXPECT_EQ(data.fdateLastAccess, access.date);
    EXPECT_EQ(data.ftimeLastAccess, access.time);
    // No call in the fixture sets a creation time, so the test can ask no more than that a date is
    // present.
    EXPECT_NE(data.fdateCreation, 0);
    EXPECT_EQ(entries.at("empty.txt").cbFile, 0u);
    EXPECT_EQ(entries.at("Sub").cbFile, 0u); // directories carry no size
    EXPECT_EQ(entries.at("Sub").cbFileAlloc, 0u);
}

TEST_F(DirectorySearchTest, AttributeMaskSelectsEntries) {
    auto names = [&](std::uint32_t mask) {
        std::vector<std::string> out;
        for (const auto& [name, entry] : All("D:\\Top\\*", mask))
            out.push_back(name);
        return out;
    };
    // Directories only, and no hidden ones: what the directory-name search asks.
    EXPECT_EQ(names(MUST_HAVE_DIRECTORY | FILE_DIRECTORY),
              (std::vector<std::string>{".", "..", "Sub", "linkdir"}));
    // Plain files only (read-only and archived always may be listed).
    EXPECT_EQ(names(FILE_NORMAL), (std::vector<std::string>{"dangling", "data.bin", "empty.txt",
                                                            "locked.txt", "loop", "odd\\name"}));
    // The required bit and the permitted bits work together. Sub is permitted as a directory but
    // lacks the hidden bit, so it drops out; .git has both bits and stays, which it would not do
    // if FILE_DIRECTORY were missing from the mask.
    EXPECT_EQ(names(MUST_HAVE_HIDDEN | FILE_HIDDEN | FILE_DIRECTORY),
              (std::vector<std::string>{".git", ".hidden"}));
    // The required bit is enough to get the file listed: FILE_READONLY need not be given as well.
    EXPECT_EQ(names(MUST_HAVE_READONLY), (std::vector<std::string>{"locked.txt"}));
}

TEST_F(DirectorySearchTest, RootsHaveNoDotEntriesAndEmptyDirectoriesHaveTwo) {
    // The tree holds Top and nothing else at its root, so a single entry proves that neither dot
    // entry was added for a drive root.
    auto rootEntries = All("D:\\*.*", 0x37);
    EXPECT_EQ(rootEntries.size(), 1u);
    EXPECT_TRUE(rootEntries.count("Top"));
    auto subEntries = All("D:\\Top\\Sub\\*.*", 0x37);
    EXPECT_EQ(subEntries.size(), 2u);
    EXPECT_TRUE(subEntries.count(".") && subEntries.count(".."));
}

TEST_F(DirectorySearchTest, ReturnCodes) {
    // One search object goes through the whole sequence, so each First also shows that an earlier
    // failure does not stand in the way of a new search.
    DirectorySearch search;
    std::vector<FindEntry> batch;
    EXPECT_EQ(search.First("D:\\Top\\*.xyz", 0x37, batch, 50), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(search.First("D:\\Missing\\*.*", 0x37, batch, 50), ERROR_PATH_NOT_FOUND);
    // A file in the place of a directory gives the same code as a directory that is missing.
    EXPECT_EQ(search.First("D:\\Top\\data.bin\\*.*", 0x37, batch, 50), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(search.First("Q:\\*.*", 0x37, batch, 50), ERROR_INVALID_DRIVE);
    EXPECT_EQ(search.First("D:\\Top\\*.*", 0x37, batch, 0), ERROR_INVALID_PARAMETER);
    // The First before this was refused and left no search to continue. That is a different answer
    // from a search that has run out of entries.
    EXPECT_EQ(search.Next(batch, 50), ERROR_INVALID_HANDLE);

    // A single name, typed in capitals, as an existence test.
    ASSERT_EQ(search.First("D:\\TOP\\DATA.BIN", 0x37, batch, 50), NO_ERROR);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].achName, "data.bin");
    // A search that is used up stays open and keeps answering that there are no more files; after
    // Close the same call reports an invalid handle.
    EXPECT_EQ(search.Next(batch, 50), ERROR_NO_MORE_FILES);
    search.Close();
    EXPECT_EQ(search.Next(batch, 50), ERROR_INVALID_HANDLE);

    // Relative patterns use the current directory.
    ASSERT_EQ(search.First("Top\\Sub\\*", 0x37, batch, 50), NO_ERROR);
    EXPECT_EQ(search.HostDirectory(), tree.Path("Top/Sub"));
}

TEST(FindPattern, DosWildcards) {
    // A pattern that ends in ".*" also accepts a name without a dot, so NAME.* matches name, while
    // "*." accepts names without an extension and refuses main.c. A question mark stands for
    // exactly one character: A?C takes abc but not ac. In a*b*c the last c must still be found
    // after the b, so aXXbYY fails.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", ".hidden", true},
        {"*.TXT", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"A?C", "abc", true},
        {"A?C", "ac", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"NAME.*", "name", true},
        {"NAME.*", "name.c", true},
        {"*.", "Makefile", true},
        {"*.", "main.c", false},
        {"*ile", "Makefile", true},
        {"data.bin", "DATA.BIN", true},
        {"?", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFindPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DirectorySearchTest, RegularFilesWithoutTheirStatusWhenAsked) {
    DirectorySearch search;
    // The option belongs to the search object and is set before First, which already delivers
    // entries.
    search.LeaveOutFileStatus(true);
    std::vector<FindEntry> batch;
    std::map<std::string, FindEntry> found;
    ReturnCode rc = search.First("D:\\TOP\\*.*", 0x37, batch, 50);
    while (rc == NO_ERROR) {
        for (FindEntry& entry : batch)
            found[entry.achName] = std::move(entry);
        rc = search.Next(batch, 50);
    }
    const std::map<std::string, FindEntry> full = All("D:\\TOP\\*.*", 0x37);
    ASSERT_EQ(found.size(), full.size());
    // Without a status the size stays 0 although the file has 3000 bytes, so a caller has to look
    // at statusLeftOut before using it. The hidden bit is still right, since it follows from the
    // leading dot of the name.
    EXPECT_TRUE(found["data.bin"].statusLeftOut);
    EXPECT_EQ(found["data.bin"].attrFile, FILE_ARCHIVED);
    EXPECT_EQ(found["data.bin"].cbFile, 0u);
    EXPECT_EQ(found[".hidden"].attrFile, FILE_ARCHIVED | FILE_HIDDEN);
    // Everything else is listed as without the option.
    for (const char* name : {"Sub", "pipe", "dangling", "linkdir"}) {
        EXPECT_FALSE(found[name].statusLeftOut) << name;
        EXPECT_EQ(found[name].attrFile, full.at(name).attrFile) << name;
    }
    // A mask that requires bits needs every status.
    search.First("D:\\TOP\\*.*", 0x37 | MUST_HAVE_ARCHIVED, batch, 50);
    for (const FindEntry& entry : batch)
        EXPECT_FALSE(entry.statusLeftOut) << entry.achName;
}

TEST_F(DirectorySearchTest, RegularFilesOpenedWhenAskedWithTheSameStatus) {
    // The extra file is added before the plain listing, so both listings contain it and their
    // sizes can be compared.
    tree.WriteFile("Top/secret.txt", "s");
    chmod(tree.Path("Top/secret.txt").c_str(), 0);
    const std::map<std::string, FindEntry> full = All("D:\\TOP\\*.*", 0x37);
    // The count of kept files is shared by the process, so the test compares it with this starting
    // value and does not expect zero.
    const std::size_t keptBefore = KeptFile::InUse();
    {
        // The entries own the files opened for them. This map lives in an inner block so that
        // those files are closed before the count is checked again at the end.
        std::map<std::string, FindEntry> found;
        DirectorySearch search;
        search.OpenRegularFiles(true);
        std::vector<FindEntry> batch;
        ReturnCode rc = search.First("D:\\TOP\\*.*", 0x37, batch, 50);
        while (rc == NO_ERROR) {
            for (FindEntry& entry : batch)
                found[entry.achName] = std::move(entry);
            rc = search.Next(batch, 50);
        }
        ASSERT_EQ(found.size(), full.size());
        for (const auto& [name, entry] : found) {
            const FindEntry& plain = full.at(name);
            EXPECT_EQ(entry.attrFile, plain.attrFile) << name;
            EXPECT_EQ(entry.cbFile, plain.cbFile) << name;
            EXPECT_EQ(entry.cbFileAlloc, plain.cbFileAlloc) << name;
            EXPECT_EQ(entry.fdateLastWrite, plain.fdateLastWrite) << name;
            EXPECT_EQ(entry.ftimeLastWrite, plain.ftimeLastWrite) << name;
            EXPECT_EQ(entry.fdateCreation, plain.fdateCreation) << name;
        }
        for (const char* name : {"data.bin", "empty.txt", "locked.txt", ".hidden", "odd\\name"})
            EXPECT_TRUE(found[name].opened.IsOpen()) << name;
        // Directories, special files and links are only listed; so is a file that cannot be read.
        for (const char* name : {"Sub", ".git", "pipe", "loop", "dangling", "linkdir"})
            EXPECT_FALSE(found[name].opened.IsOpen()) << name;
        // The superuser may read a file whatever its mode, so the refusal can be expected of other
        // users alone.
        if (geteuid() != 0) {
            EXPECT_FALSE(found["secret.txt"].opened.IsOpen());
        }
        // Five readable files must be open, and secret.txt makes a sixth when the test runs as
        // root, hence a lower bound.
        EXPECT_GE(KeptFile::InUse(), keptBefore + 5);

        // The open file is the listed one.
        File file = found["data.bin"].opened.Take();
        // The buffer is larger than the file, so the count that Read returns, and not the buffer
        // size, has to give the length of 3000.
        std::string text(4000, '\0');
        std::size_t got = 0;
        ASSERT_EQ(file.Read(text.data(), text.size(), got), NO_ERROR);
        EXPECT_EQ(text.substr(0, got), std::string(3000, 'x'));
    }
    // Closing them gives their places back.
    EXPECT_EQ(KeptFile::InUse(), keptBefore);
}

TEST_F(DirectorySearchTest, NoFileOpenedAheadWhenTheShareIsUsedUp) {
    // Reserving until it is refused leaves no place for the search. The number taken is counted so
    // that the same number can be given back.
    std::size_t taken = 0;
    while (KeptFile::Reserve())
        ++taken;
    DirectorySearch search;
    search.OpenRegularFiles(true);
    std::vector<FindEntry> batch;
    ASSERT_EQ(search.First("D:\\TOP\\DATA.BIN", 0x37, batch, 50), NO_ERROR);
    ASSERT_EQ(batch.size(), 1u);
    // Running out of places is no error: the entry is listed with its full status and just comes
    // without an open file.
    EXPECT_FALSE(batch[0].opened.IsOpen());
    EXPECT_EQ(batch[0].cbFile, 3000u);
    for (; taken > 0; --taken)
        KeptFile::Unreserve();
}

} // namespace
} // namespace qob::platform
