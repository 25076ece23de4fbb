// Files and names: open modes and their refusals, reading and writing, sizes, deletion,
// directories, renaming and attributes.
#include "platform/file.h"

#include "platform/current_directory.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/support/temp_tree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace qob::platform {
namespace {

// Checks opening, reading, writing, deleting, renaming and attributes against a real tree mapped
// as D:. Most of the checks compare return codes, because callers tell the causes of a failure
// apart by them. Where a call changes a file, or must leave it alone, its contents are read back
// through the host path, without the functions under test. Steps within a test build on each
// other, so their order matters.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.MakeDir("Dir");
        tree.MakeDir("Dir/Empty");
        tree.WriteFile("Dir/Text.txt", "hello world");
        tree.WriteFile("Dir/ro.txt", "keep");
        chmod(tree.Path("Dir/ro.txt").c_str(), 0444);
        tree.MakeFifo("Dir/pipe");
        tree.MakeLink("Dir/dangling", "nowhere");
        tree.MapAsDrive('D');
    }
    // Binary mode keeps a carriage return as it is. A file that is missing gives an empty string
    // as well, so an empty result does not prove that the file exists.
    std::string Contents(const std::string& relative) {
        std::ifstream in(tree.Path(relative), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    testing::TempTree tree;
};

TEST_F(FileTest, OpenAnswersTheCodesCallersTest) {
    // A missing file in a directory that exists fails with ERROR_OPEN_FAILED, but a missing
    // directory gives ERROR_PATH_NOT_FOUND, even when the mode would create the file. A dangling
    // link is refused for creation, so no file appears at its target. The name of 300 characters
    // is longer than the 255 bytes that common Linux file systems allow.
    struct Case {
        std::string path;
        OpenMode mode;
        ReturnCode rc;
    } cases[] = {
        {"D:\\DIR\\TEXT.TXT", OpenMode::ReadOnly, NO_ERROR},
        {"D:\\Dir\\missing.txt", OpenMode::ReadOnly, ERROR_OPEN_FAILED},
        {"D:\\Nope\\missing.txt", OpenMode::ReadOnly, ERROR_PATH_NOT_FOUND},
        {"D:\\Nope\\new.txt", OpenMode::CreateReplace, ERROR_PATH_NOT_FOUND},
        {"D:\\Dir", OpenMode::ReadOnly, ERROR_ACCESS_DENIED},
        {"D:\\Dir\\pipe", OpenMode::ReadOnly, ERROR_ACCESS_DENIED}, // would block
        {"D:\\Dir\\pipe", OpenMode::CreateReplace, ERROR_ACCESS_DENIED},
        {"D:\\Dir\\ro.txt", OpenMode::ReadOnly, NO_ERROR},
        {"D:\\Dir\\ro.txt", OpenMode::WriteOnly, ERROR_ACCESS_DENIED},
        {"D:\\Dir\\ro.txt", OpenMode::CreateReplace, ERROR_ACCESS_DENIED},
        {"D:\\Dir\\Text.txt", OpenMode::CreateNew, ERROR_FILE_EXISTS},
        {"D:\\Dir\\dangling", OpenMode::ReadOnly, ERROR_OPEN_FAILED},
        {"D:\\Dir\\dangling", OpenMode::CreateReplace, ERROR_ACCESS_DENIED},
        {"Q:\\x", OpenMode::ReadOnly, ERROR_INVALID_DRIVE},
        {"D:\\" + std::string(300, 'n'), OpenMode::CreateReplace, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases) {
        // A new object for each case makes IsOpen speak for this one call.
        File file;
        EXPECT_EQ(OpenFile(c.path, c.mode, file), c.rc) << c.path;
        EXPECT_EQ(file.IsOpen(), c.rc == NO_ERROR) << c.path;
    }
    // Two of the refused opens asked for writing, one of them with replacement; neither may have
    // emptied the file before failing.
    EXPECT_EQ(Contents("Dir/ro.txt"), "keep");

    File device; // devices are never opened, whichever way
    EXPECT_EQ(OpenHostFile("/dev/null", OpenMode::ReadOnly, device), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenHostFile("/dev/zero", OpenMode::ReadWrite, device), ERROR_ACCESS_DENIED);
}

TEST_F(FileTest, ReadsWritesAndSetsTheSize) {
    File file;
    ASSERT_EQ(OpenFile("D:\\dir\\text.txt", OpenMode::ReadWrite, file), NO_ERROR);
    std::uint64_t size = 0;
    ASSERT_EQ(file.QuerySize(size), NO_ERROR);
    EXPECT_EQ(size, 11u);
    char buffer[64];
    std::size_t done = 0;
    ASSERT_EQ(file.Read(buffer, sizeof buffer, done), NO_ERROR);
    EXPECT_EQ(std::string(buffer, done), "hello world");
    // The read left the position at 11, so without this step HELLO would be added behind the old
    // text.
    ASSERT_EQ(file.Seek(0), NO_ERROR);
    ASSERT_EQ(file.Write("HELLO", 5, done), NO_ERROR);
    EXPECT_EQ(done, 5u);
    // The write covered the first five bytes and the file now reads "HELLO world"; cutting it to 5
    // leaves the new text alone.
    ASSERT_EQ(file.SetSize(5), NO_ERROR);
    EXPECT_EQ(file.Close(), NO_ERROR);
    // The first Close gave the handle up, so a second one has nothing to close and says so.
    EXPECT_EQ(file.Close(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(Contents("Dir/Text.txt"), "HELLO");

    ASSERT_EQ(OpenFile("D:\\Dir\\Text.txt", OpenMode::ReadOnly, file), NO_ERROR);
    // The file itself may be written; it is the mode of this handle that forbids the write and the
    // change of size.
    EXPECT_EQ(file.Write("x", 1, done), ERROR_ACCESS_DENIED);
    EXPECT_EQ(file.SetSize(0), ERROR_ACCESS_DENIED);

    File created;
    ASSERT_EQ(OpenFile("D:\\Dir\\NEW.CMD", OpenMode::CreateReplace, created), NO_ERROR);
    ASSERT_EQ(created.Write("@echo off\r\n", 11, done), NO_ERROR);
    created.Close();
    EXPECT_EQ(Contents("Dir/NEW.CMD"), "@echo off\r\n");
    // Replacing a file that exists in another case replaces that file.
    ASSERT_EQ(OpenFile("D:\\Dir\\new.cmd", OpenMode::CreateReplace, created), NO_ERROR);
    created.Close();
    // The empty text under the old name shows both effects: the content was dropped, and the
    // spelling on disk stayed NEW.CMD.
    EXPECT_EQ(Contents("Dir/NEW.CMD"), "");
}

TEST_F(FileTest, NameOperationsAnswerTheirCodes) {
    EXPECT_EQ(DeleteFile("D:\\DIR\\TEXT.TXT"), NO_ERROR);
    // The same file again in another spelling: it was deleted just before, so now the name is
    // missing while its directory is still there.
    EXPECT_EQ(DeleteFile("D:\\Dir\\Text.txt"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeleteFile("D:\\Nope\\x"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DeleteFile("D:\\Dir\\Empty"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DeleteFile("D:\\Dir\\dangling"), NO_ERROR); // the link itself

    EXPECT_EQ(CreateDir("D:\\Dir\\New"), NO_ERROR);
    // A directory that exists is found in another case too, so no second one is made beside it.
    EXPECT_EQ(CreateDir("D:\\DIR\\NEW"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateDir("D:\\Nope\\New"), ERROR_PATH_NOT_FOUND);

    EXPECT_EQ(DeleteDir("D:\\Dir"), ERROR_ACCESS_DENIED); // not empty
    // For removing a directory, a plain file counts as a path that is not found, the same as a
    // name that does not exist.
    EXPECT_EQ(DeleteDir("D:\\Dir\\ro.txt"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DeleteDir("D:\\Dir\\Gone"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DeleteDir("D:\\"), ERROR_ACCESS_DENIED);
    // An empty directory can be removed, but not while it is the current one. The step back to the
    // root is what lets the same removal succeed two lines on.
    ASSERT_EQ(SetCurrentDir("D:\\Dir\\Empty"), NO_ERROR);
    EXPECT_EQ(DeleteDir("D:\\Dir\\Empty"), ERROR_CURRENT_DIRECTORY);
    ASSERT_EQ(SetCurrentDir("D:\\"), NO_ERROR);
    EXPECT_EQ(DeleteDir("D:\\dir\\empty"), NO_ERROR);

    tree.WriteFile("Dir/a.txt", "a");
    EXPECT_EQ(MoveFile("D:\\Dir\\a.txt", "D:\\Dir\\b.txt"), NO_ERROR);
    EXPECT_EQ(Contents("Dir/b.txt"), "a");
    // An existing target is not replaced, so b.txt is still there for the next rename.
    EXPECT_EQ(MoveFile("D:\\Dir\\b.txt", "D:\\Dir\\ro.txt"), ERROR_ACCESS_DENIED);
    // B.TXT resolves to b.txt, the source itself. That match must not count as an existing target,
    // or a name could not change its case.
    EXPECT_EQ(MoveFile("D:\\Dir\\b.txt", "D:\\Dir\\B.TXT"), NO_ERROR); // a change of case
    EXPECT_EQ(Contents("Dir/B.TXT"), "a");
    EXPECT_EQ(MoveFile("D:\\Dir\\none", "D:\\Dir\\x"), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, AttributesAndPathInformation) {
    FileStatus status;
    ASSERT_EQ(QueryPathInfo("D:\\DIR\\TEXT.TXT", status), NO_ERROR);
    EXPECT_EQ(status.attrFile, FILE_ARCHIVED);
    EXPECT_EQ(status.cbFile, 11u);
    EXPECT_EQ(QueryPathInfo("D:\\Dir\\none", status), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryPathInfo("D:\\None\\none", status), ERROR_PATH_NOT_FOUND);
    ASSERT_EQ(QueryPathInfo("D:\\", status), NO_ERROR);
    EXPECT_EQ(status.attrFile, FILE_DIRECTORY);

    // The write time is noted before the attributes change, to compare it once they have been set
    // and cleared again.
    struct stat before {};
    ASSERT_EQ(stat(tree.Path("Dir/Text.txt").c_str(), &before), 0);
    ASSERT_EQ(SetPathAttributes("D:\\Dir\\Text.txt", FILE_READONLY | FILE_HIDDEN), NO_ERROR);
    ASSERT_EQ(QueryPathInfo("D:\\Dir\\Text.txt", status), NO_ERROR);
    // Hidden cannot be given to a name that does not begin with ".": it is ignored.
    EXPECT_EQ(status.attrFile, FILE_ARCHIVED | FILE_READONLY);
    // FILE_NORMAL takes the read-only bit away, but the file is still reported as archived, though
    // that bit was not asked for.
    ASSERT_EQ(SetPathAttributes("D:\\Dir\\Text.txt", FILE_NORMAL), NO_ERROR);
    ASSERT_EQ(QueryPathInfo("D:\\Dir\\Text.txt", status), NO_ERROR);
    EXPECT_EQ(status.attrFile, FILE_ARCHIVED);
    struct stat after {};
    ASSERT_EQ(stat(tree.Path("Dir/Text.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec); // dates are kept
    EXPECT_EQ(SetPathAttributes("D:\\Dir\\none", FILE_NORMAL), ERROR_FILE_NOT_FOUND);
    // A bit outside the known attributes is refused, unlike the hidden bit above, which is passed
    // over without an error.
    EXPECT_EQ(SetPathAttributes("D:\\Dir\\Text.txt", 0x100), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace qob::platform
