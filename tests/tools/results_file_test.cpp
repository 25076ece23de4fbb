// The results file: its exact bytes, the questions and refusals before writing, and a failed
// write that leaves the old file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/scoped_seam.h"
#include "platform/whole_file_write.h"
#include "search/result_list.h"
#include "system/message_service.h"
#include "system/window_services.h"
#include "tools/results_file.h"
#include "tools/support/found_tools_fixture.h"

namespace qob::testing {
namespace {

// Fills a result list by hand, has WriteResults write it to a path on drive C, and reads the file
// back through its host path. Each write is judged by its return value (0 for written, 1 for not),
// by the bytes on disk and by the message boxes recorded. Answers to the overwrite question must
// be queued or set as default before the write.
class ResultsFileTest : public FoundToolsFixture {
protected:
    // A file that can't be opened also reads as an empty string, so an empty result alone does not
    // show that the file exists.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int WriteTo(const std::string& name) {
        return WriteResults(name, setup.results, messages, windows);
    }
    // Clearing first means that lines added before the call, report lines included, don't reach
    // the file.
    void Fill(const Lines& lines) {
        setup.results.Clear();
        for (const std::string& line : lines)
            setup.results.AddResultLine(line);
    }

    RecordingWindowServices windows;
};

TEST_F(ResultsFileTest, OneLineFeedEndedLineForEveryItem) {
    setup.results.AddReportLine("+++ report");
    Fill({"+++ report", "C:\\A.TXT", std::string(300, 'x'), "", "tab\there"});
    EXPECT_EQ(WriteTo("C:\\OUT.TXT"), 0);
    // The 300 characters are cut to 259, the empty item becomes a bare line feed, and the tab is
    // written unchanged.
    EXPECT_EQ(Read("OUT.TXT"),
              "+++ report\nC:\\A.TXT\n" + std::string(259, 'x') + "\n\ntab\there\n");
    ASSERT_EQ(messages.Boxes().size(), 1u);
    EXPECT_EQ(messages.Boxes()[0].text, "Search results are written to file C:\\OUT.TXT.");
    EXPECT_EQ(messages.Boxes()[0].buttons, MessageButtons::Ok);
    // The wait state was entered without nesting and left again by the end.
    EXPECT_EQ(windows.MaxWaitDepth(), 1);
    EXPECT_EQ(windows.WaitDepth(), 0);

    Fill({});
    messages.Clear();
    EXPECT_EQ(WriteTo("C:\\EMPTY.TXT"), 0);
    EXPECT_EQ(Read("EMPTY.TXT"), "");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Search results are written to file C:\\EMPTY.TXT."});
}

TEST_F(ResultsFileTest, AnExistingFileIsReplacedOnlyAfterYes) {
    Write("old.txt", "old contents\r\n");
    Fill({"new"});
    messages.QueueAnswer(MessageButton::No);
    EXPECT_EQ(WriteTo("C:\\old.txt"), 1);
    EXPECT_EQ(Read("old.txt"), "old contents\r\n");
    ASSERT_EQ(messages.Boxes().size(), 1u); // the question alone
    EXPECT_EQ(messages.Boxes()[0].text, "File already exists. Overrwrite?");
    EXPECT_EQ(messages.Boxes()[0].buttons, MessageButtons::YesNo);

    messages.Clear();
    // The upper-case name still finds old.txt, so the question comes again and needs its own
    // answer.
    messages.QueueAnswer(MessageButton::Yes);
    EXPECT_EQ(WriteTo("C:\\OLD.TXT"), 0); // the name resolved in the file system's spelling
    EXPECT_EQ(Read("old.txt"), "new\n");
}

TEST_F(ResultsFileTest, AFailedWriteLeavesTheOldFile) {
    Write("keep.txt", "precious");
    // An uncommon mode, so that a file put in its place with default permissions would show up in
    // the check below.
    chmod(Host("keep.txt").c_str(), 0640);
    Fill({"new"});
    // Only the step before the sync fails; the other steps pass. The error code reappears as the
    // 29 in the message.
    const ScopeExit hook =
        InstallSeam(platform::SetWriteStepHook, [](platform::WriteStep step, const std::string&) {
            return step == platform::WriteStep::BeforeSync ? platform::ERROR_WRITE_FAULT
                                                           : platform::NO_ERROR;
        });
    messages.SetDefaultAnswer(MessageButton::Yes);
    EXPECT_EQ(WriteTo("C:\\keep.txt"), 1);
    EXPECT_EQ(Read("keep.txt"), "precious");
    struct stat st {};
    ASSERT_EQ(stat(Host("keep.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const std::vector<std::string> texts = messages.Texts();
    ASSERT_EQ(texts.size(), 2u); // the question, then the failure instead of the success
    EXPECT_EQ(texts[1], "DosWriteError 29. Can't write file C:\\keep.txt. Please check.");
}

TEST_F(ResultsFileTest, WhatCannotBeReplacedIsRefusedUnasked) {
    Write("ro.txt", "read only");
    chmod(Host("ro.txt").c_str(), 0444);
    MakeDir("dir");
    Fill({"x"});
    struct Case {
        const char* name;
        const char* text;
    };
    // No answer is queued, and each case expects exactly one text, so an overwrite question would
    // fail the comparison. Code 5 covers both the read-only file and the directory, code 3 the
    // missing directory.
    const Case cases[] = {
        {"", "Please give a filename (with path)."},
        {"RESULTS.TXT", "You must specify a path and a file name."},
        {"C:\\ro.txt", "DosOpenError 5. Can't open file C:\\ro.txt. Please check."},
        {"C:\\dir", "DosOpenError 5. Can't open file C:\\dir. Please check."},
        {"C:\\nodir\\x.txt", "DosOpenError 3. Can't open file C:\\nodir\\x.txt. Please check."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        EXPECT_EQ(WriteTo(c.name), 1);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.text});
    }
    EXPECT_EQ(Read("ro.txt"), "read only");
}

// Renaming a new file over the link's name would turn the link into a plain file. lstat looks at
// the link itself, and the new text must arrive in the target.
TEST_F(ResultsFileTest, ALinkStaysALink) {
    Write("target.txt", "old");
    ASSERT_EQ(symlink(Host("target.txt").c_str(), Host("link.txt").c_str()), 0);
    Fill({"new"});
    messages.SetDefaultAnswer(MessageButton::Yes);
    EXPECT_EQ(WriteTo("C:\\link.txt"), 0);
    struct stat st {};
    ASSERT_EQ(lstat(Host("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read("target.txt"), "new\n");
}

TEST(ResultsFileName, TheStoredDefaultIsOnTheBootDrive) {
    EXPECT_EQ(ResultsFileName("RESULTS.TXT"), "C:\\RESULTS.TXT");
    EXPECT_EQ(ResultsFileName("D:\\LISTS\\A.TXT"), "D:\\LISTS\\A.TXT");
    EXPECT_EQ(ResultsFileName(""), "");
}

} // namespace
} // namespace qob::testing
