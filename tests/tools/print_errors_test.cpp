// A print job's one error message: composed from the failing step's context, the windowing
// system's last error and the return code, shown once, with the document dropped.
#include "tools/print_engine.h"
#include "tools/print_errors.h"
#include "tools/support/print_fixture.h"

#include "system/message_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qob {
namespace {

using testing::DeviceConfig;
using testing::DeviceLog;
using testing::DeviceStep;

// The last error is written in hexadecimal and the return code in decimal, each followed by its
// text if the table has one. The expected strings fix the order too: last error first, return code
// second.
TEST(PrintErrors, ComposesBothCodeTables) {
    struct Case {
        std::uint32_t lastError;
        std::uint32_t rc;
        const char* expected;
    };
    // A zero code adds nothing, and an unlisted one such as 0x1234 adds its number without a text.
    // 0x8205F gets the text that 0x205F gets in the device-open case further down, yet is shown
    // with all its digits: the high part plays no role in the look-up.
    const Case cases[] = {
        {0, 0, ""},
        {0x1304, 0, "WinGetLastError = 1304\nName not found, possible forms mismatch.\n"},
        {0x8205F, 0, "WinGetLastError = 8205f\nInvalid data on DevOpenDC.\n"},
        {0x4008, 0,
         "WinGetLastError = 4008\nSpooler print job has been aborted or redirected to a file.\n"},
        {0x1234, 0, "WinGetLastError = 1234\n"},
        {0, 2161, "RetCode = 2161\nThe spooler is not running.\n"},
        {0, 2150, "RetCode = 2150\nThe printer queue does not exist.\n"},
        {0, 206, "RetCode = 206\nFilename exceedes range.\n"},
        {0, 1, "RetCode = 1\n"},
        {0x20F4, 234,
         "WinGetLastError = 20f4\nPresentation space is busy.\nRetCode = 234\nAdditional data "
         "is available, buffer to small.\n"},
    };
    for (const Case& c : cases) {
        // The message starts with text of its own to show that the codes are appended and what was
        // there is kept.
        std::string message = "Context:\n";
        AppendPrintErrorCodes(message, c.lastError, c.rc);
        EXPECT_EQ(message, std::string("Context:\n") + c.expected);
    }
}

struct Failed {
    // -1 is neither the 0 of a job that worked nor the 1 of one that failed, so a result that was
    // never filled in stands out.
    int result = -1;
    int state = 0;
    std::vector<std::string> messages;
    std::shared_ptr<DeviceLog> log;
};

// Runs one whole file job and returns what it left behind. The file written is "t.txt" whatever
// name is passed, so another name leads the job to a path that is absent or, for "fifo", to no
// regular file.
Failed PrintFailing(DeviceConfig config, const std::string& name = "t.txt",
                    const std::string& contents = "some text\r\n", std::string heading = "H",
                    std::int32_t margin = 0, std::string queue = "") {
    testing::PrintFiles files;
    files.Write("t.txt", contents);
    // Opening a FIFO for reading blocks until a writer comes, and none does here. An engine that
    // opened it would hang the test instead of failing it.
    mkfifo(files.HostPath("fifo").c_str(), 0600);
    Failed failed;
    failed.log = std::make_shared<DeviceLog>();
    RecordingMessageService messages;
    PrintServices services{messages, testing::RecordingDevices(config, failed.log)};
    PrintRequest request;
    request.mode = kPrintFileMode;
    request.documentName = files.DosPath(name);
    request.heading = std::move(heading);
    request.leftMargin = margin;
    request.queueName = std::move(queue);
    failed.result = RunPrintRequest(request, services);
    // The engine leaves its final state in the request, which ends with this function, so it is
    // copied out along with the messages. The log is shared and can be returned as it is.
    failed.state = request.state;
    failed.messages = messages.Texts();
    return failed;
}

// The first argument of DeviceResult::Fail turns up in the message as RetCode, the second as
// WinGetLastError.
DeviceConfig FailAt(DeviceStep step, DeviceResult failure) {
    DeviceConfig config;
    config.failAt = step;
    config.failure = failure;
    return config;
}

TEST(PrintErrors, EachStepReportsOnceAndDropsTheDocument) {
    DeviceConfig inexact;
    inexact.inexactFont = true;
    DeviceConfig wide;
    // Makes a single character too wide for any line, so wrapping can't help and the job has to
    // fail.
    wide.widths = {{U'W', 7000}};
    DeviceConfig shortPage;
    shortPage.pageHeight = 600; // three lines: the heading's own line end would need a fourth
    // heading comes last and has a default, so that only the row with the huge title needs to give
    // one.
    struct Case {
        const char* name;
        DeviceConfig config;
        std::string file = "t.txt";
        std::string contents = "some text\r\n";
        std::int32_t margin = 0;
        std::string queue;
        std::string expected;
        std::string heading = "H";
    };
    // An empty queue name leads to the default-queue step, a given one to the query of that queue.
    // The file errors differ by what is absent: a missing file gives 110, a missing directory 3.
    // Failures that the engine finds itself, such as an inexact font or a character too wide, come
    // without a WinGetLastError part. The last row puts a 30000-character title before a file of
    // 8192 bytes, and the input buffer can't take both.
    const Case cases[] = {
        {"no default queue", FailAt(DeviceStep::DefaultQueue, DeviceResult::Fail(2161)), "t.txt",
         "x", 0, "",
         "No default queue defined: please define one or use the -q option\nRetCode = "
         "2161\nThe spooler is not running.\n"},
        {"unknown queue", FailAt(DeviceStep::QueryQueue, DeviceResult::Fail(2150)), "t.txt", "x", 0,
         "NOSUCH", "SplQueryQueue Error\nRetCode = 2150\nThe printer queue does not exist.\n"},
        {"device open", FailAt(DeviceStep::Open, DeviceResult::Fail(0, 0x205F)), "t.txt", "x", 0,
         "", "DevOpenDC failed:\nWinGetLastError = 205f\nInvalid data on DevOpenDC.\n"},
        {"start document", FailAt(DeviceStep::Start, DeviceResult::Fail(5)), "t.txt", "x", 0, "",
         "DevEscape STARTDOC failed:\nRetCode = 5\nAccess is denied.\n"},
        {"page size", FailAt(DeviceStep::PageSize, DeviceResult::Fail(0, 0x20BA)), "t.txt", "x", 0,
         "", "GpiCreatePS failed:\nWinGetLastError = 20ba\nInvalid size for presentation space.\n"},
        {"font", FailAt(DeviceStep::Font, DeviceResult::Fail(0, 0x202D)), "t.txt", "x", 0, "",
         "GpiCreateLogFont failed:\nWinGetLastError = 202d\nFont and mode mismatch.\n"},
        {"inexact font", inexact, "t.txt", "x", 0, "", "Unable to match the typeface\n"},
        {"drawing", FailAt(DeviceStep::Draw, DeviceResult::Fail(0, 0x207F)), "t.txt", "x", 0, "",
         "CharString failed:\nWinGetLastError = 207f\nInvalid presentation-space handle.\n"},
        {"end document", FailAt(DeviceStep::End, DeviceResult::Fail(0, 0x4008)), "t.txt", "x", 0,
         "",
         "DevEscape ENDDOC failed: 0\nWinGetLastError = 4008\nSpooler print job has been "
         "aborted or redirected to a file.\n"},
        {"missing file",
         {},
         "none.txt",
         "x",
         0,
         "",
         "DosOpen failed:\nRetCode = 110\nOpen failed / file not found.\n"},
        {"missing directory",
         {},
         "no\\none.txt",
         "x",
         0,
         "",
         "DosQueryPathInfo failed:\nRetCode = 3\nPath not found.\n"},
        {"a FIFO is refused, never opened",
         {},
         "fifo",
         "x",
         0,
         "",
         "DosOpen failed:\nRetCode = 5\nAccess is denied.\n"},
        {"margin wider than the page",
         {},
         "t.txt",
         "x",
         61,
         "",
         "Left margin greater than text width.RetCode = 1\n"},
        {"character wider than the page", wide, "t.txt", "aWb", 0, "",
         "Character W does not fit on the page\n"},
        {"title longer than the page", shortPage, "t.txt", "x", 0, "",
         "Title doesn't fit in page. RetCode = 1\n"},
        {"title leaving no room for the file's first chunk",
         {},
         "t.txt",
         std::string(8192, 'x'),
         0,
         "",
         "Font or title is to large. Input buffer overflow. RetCode = 1\n",
         std::string(30000, 'T')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Failed failed =
            PrintFailing(c.config, c.file, c.contents, c.heading, c.margin, c.queue);
        EXPECT_EQ(failed.result, 1);
        EXPECT_EQ(failed.state, kJobClosed);
        // Comparing the whole list checks the wording and also that a failing step isn't reported
        // again by the steps that clean up after it.
        EXPECT_EQ(failed.messages, std::vector<std::string>{c.expected});
        // Nothing half-done reaches the spooler: a started document is dropped.
        if (c.config.failAt != DeviceStep::End) {
            // The failing end step is left out because there "End" has been called by definition.
            EXPECT_FALSE(failed.log->Called("End"));
            // Both are false when the job failed before its document was started and both true
            // afterwards; a mismatch would mean a document left open or an abort without one.
            EXPECT_EQ(failed.log->Called("Abort"), failed.log->Called("Start"));
        }
        // The device object must go in every case, even when the queue look-up failed and nothing
        // was opened.
        EXPECT_TRUE(failed.log->Called("Destroyed"));
    }
}

TEST(PrintErrors, ASecondFailureInTheSameJobShowsNoSecondMessage) {
    auto log = std::make_shared<DeviceLog>();
    RecordingMessageService messages;
    PrintServices services{
        messages,
        testing::RecordingDevices(FailAt(DeviceStep::Draw, DeviceResult::Fail(0, 0x207F)), log)};
    // One request passes through all five calls, opening, three items and closing, because the job
    // continues from one call to the next.
    PrintRequest request;
    request.heading = "H";
    request.mode = kOpenJobMode;
    // Only drawing fails, so opening the job still succeeds and the first item is the one that
    // breaks it.
    ASSERT_EQ(RunPrintRequest(request, services), 0);
    request.mode = kPrintItemMode;
    for (const char* item : {"first\r\n", "second\r\n", "third\r\n"}) {
        request.itemText = item;
        // Items after the failure keep returning 1, so a caller can't take them for printed.
        EXPECT_EQ(RunPrintRequest(request, services), 1);
    }
    request.mode = kCloseJobMode;
    // Closing returns 1 as well: a caller that looks at this last result alone still learns that
    // the job failed.
    EXPECT_EQ(RunPrintRequest(request, services), 1);
    // Four calls have failed by now, but the user sees one message.
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(request.state, kJobClosed);
    EXPECT_TRUE(log->Called("Abort"));
    EXPECT_FALSE(log->Called("End"));
}

} // namespace
} // namespace qob
