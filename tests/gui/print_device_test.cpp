// Printing through Qt: files and the result list into the PDF file queue and read back with
// pdftotext, the page setup reaching the job, the spooler missing, and PDF targets refused.
#include "gui/print_test_support.h"
#include "gui/printers.h"
#include "gui/qt_print_device.h"

#include "search/result_list.h"
#include "system/message_service.h"
#include "system/window_services.h"
#include "tools/output_printing.h"
#include "tools/print_threads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qob;

namespace {

// A TCP port that is bound but never listens: connections to it are refused.
class DeadPort {
public:
    // The address starts zeroed, so bind asks for port 0 and the kernel picks a free one.
    // getsockname then reads the chosen port back into the same structure, and ntohs turns it from
    // network byte order. The socket stays open for the object's lifetime, which keeps other
    // programs from taking the port and answering on it.
    DeadPort() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~DeadPort() { close(fd_); }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Opened without text mode, so line ends reach the disk exactly as given. The file object closes
// at the return, before the caller hands the path on.
std::string HostFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return dir.filePath(name).toStdString();
}

// The DOS path of a host file (C: is the host's root).
std::string DosPathOf(const std::string& host) {
    // Puts the drive in front and turns the slashes: /tmp/a.txt becomes C:\tmp\a.txt.
    std::string dos = "C:" + host;
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

// The least a file job into the PDF queue needs in these tests. Callers change single fields
// afterwards, such as the heading, the page setup or the queue.
PrintRequest FileRequest(const std::string& hostFile, const std::string& pdf) {
    PrintRequest request;
    request.mode = kPrintFileMode;
    request.documentName = DosPathOf(hostFile);
    request.queueName = kPdfQueueName;
    request.pdfFileName = pdf;
    request.faceName = "Courier";
    request.pointSize = 10;
    return request;
}

} // namespace

// Most tests run a whole job and judge it by its return code, the recorded messages and the text
// or page size read from the PDF. Each one writes into its own temporary directory, which goes
// away with the test.
class PrintDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void fileIntoThePdfQueue() {
        QTemporaryDir dir;
        // Covers a tab after text, a tab at the start of a line and CR LF line ends. The numbered
        // lines that follow end in a bare line feed and are enough to fill several pages.
        QByteArray text = "First line\r\nab\tc\r\n\tT\r\n";
        for (int i = 0; i < 140; ++i)
            text += QByteArray("line ") + QByteArray::number(i) + "\n";
        const std::string file = HostFile(dir, "print me.txt", text);
        const std::string pdf = dir.filePath("out.pdf").toStdString();
        RecordingMessageService messages;
        PrintRequest request = FileRequest(file, pdf);
        request.heading = "QOB V7.5a Output Print";
        request.leftMargin = 4;
        request.tabExpansion = 8;
        QCOMPARE(RunPrintRequest(request, {messages, QtPrintDevices()}), 0);
        QVERIFY(messages.Texts().empty());
        // The job must leave no partial file beside the finished PDF.
        QCOMPARE(QDir(dir.path()).entryList({"*.part-*"}, QDir::Files).size(), 0);

        const auto pages = testing::PdfWords(QString::fromStdString(pdf));
        QVERIFY(pages.size() >= 3);
        // Moves on only when the next number in turn is found, across all pages. A line that is
        // lost, or that comes too early, stops the count below 140.
        int expectedLine = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const std::vector<testing::PdfLine> lines = testing::PdfLines(pages[p]);
            QVERIFY(lines.size() >= 2);
            QCOMPARE(lines[0].text, QString("QOB V7.5a Output Print Page: %1").arg(p + 1));
            QCOMPARE(lines[1].text, QString::fromStdString(request.documentName));
            for (const testing::PdfLine& line : lines)
                if (line.text == QString("line %1").arg(expectedLine)) ++expectedLine;
        }
        QCOMPARE(expectedLine, 140);
        // The text starts at the margin; tab stops lie every 8 widths from the page's edge, so
        // with a margin of 4 blanks the first one is 4 widths into the text.
        const auto& first = pages[0];
        const testing::PdfWord* heading = testing::FindWord(first, "QOB");
        const testing::PdfWord* firstWord = testing::FindWord(first, "First");
        const testing::PdfWord* ab = testing::FindWord(first, "ab");
        const testing::PdfWord* c = testing::FindWord(first, "c");
        const testing::PdfWord* t = testing::FindWord(first, "T");
        QVERIFY(heading && firstWord && ab && c && t);
        // "First" has five characters of a fixed-pitch font, so a fifth of its width is one
        // character. Courier at 10 points is 6 points wide, which the next check allows a little
        // room around.
        const double width = (firstWord->xMax - firstWord->xMin) / 5;
        QVERIFY(width > 5 && width < 7);
        // The margin is measured from the printed heading and not calculated, so the checks below
        // compare places within the page alone.
        const double margin = heading->xMin;
        QVERIFY(std::abs(firstWord->xMin - margin) < 0.5);
        QVERIFY(std::abs(ab->xMin - margin) < 0.5);
        // The stop at 8 widths from the edge is 8 - 4 = 4 widths into the text. "ab" fills two of
        // them and the tab skips the other two, while the leading tab before "T" skips all four,
        // so both letters stand at the same place.
        QVERIFY(std::abs(c->xMin - (margin + 4 * width)) < 0.5);
        QVERIFY(std::abs(t->xMin - (margin + 4 * width)) < 0.5);
        // Lines that end in a bare line feed start at the margin too.
        for (const testing::PdfLine& line : testing::PdfLines(first))
            if (line.text.startsWith("line ")) QVERIFY(std::abs(line.x - margin) < 0.5);
        // The margin has to hold after a page break as well.
        QVERIFY(std::abs(testing::FindWord(pages[1], "QOB")->xMin - margin) < 0.5);
    }

    // The list is printed on a thread of its own, so the settings, services and counters are
    // locals that live until that thread has been joined.
    void resultListIntoThePdfQueue() {
        QTemporaryDir dir;
        StopFlags stops;
        RecordingMessageService messages;
        RecordingWindowServices windows;
        ResultList list(stops, messages);
        list.AddResultLine("C:\\DIR\\ONE.TXT");
        list.AddResultLine("=> the hit");
        PrintSettings settings;
        settings.documentName = "QOB V7.5a search results";
        settings.heading = "QOB V7.5a Output Print";
        settings.queueName = kPdfQueueName;
        settings.pdfFileName = dir.filePath("list.pdf").toStdString();
        settings.useFaceName = 1;
        settings.faceName = "Courier";
        settings.pointSize = 10;
        settings.tabExpansion = 3;
        ShellFlags shell;
        // Guards the count of spool threads. The services hold just a pointer to it and to the
        // shell flags, so both are declared before the threads and destroyed after them.
        platform::Mutex spoolCount;
        OutputPrintServices services{messages, windows, QtPrintDevices()};
        services.shell = &shell;
        services.spoolCount = &spoolCount;
        PrintThreads threads;
        // A return of 0 says that printing has started, not that it has finished.
        QCOMPARE(StartListPrinting(settings, list, threads, services), 0);
        // Keeps the event loop running while it waits, for two minutes at most. The join comes
        // before the messages, the counter and the PDF are looked at, so the thread can no longer
        // change them.
        QTRY_VERIFY_WITH_TIMEOUT(!threads.Alive(), 120000);
        threads.Join();
        QVERIFY(messages.Texts().empty());
        // The thread has to take itself off the count when it ends.
        QCOMPARE(shell.spoolThreadCount.load(), 0);
        const auto pages = testing::PdfWords(dir.filePath("list.pdf"));
        QCOMPARE(pages.size(), std::size_t{1});
        const std::vector<testing::PdfLine> lines = testing::PdfLines(pages[0]);
        // Empty lines leave no words in the PDF and so don't count here. They show up as distance
        // in the check further down.
        QCOMPARE(lines.size(), std::size_t{5});
        QCOMPARE(lines[0].text, QString("QOB V7.5a Output Print Page: 1"));
        // The second line is the list's own title with a capital S, not the document name from the
        // settings, which has a small one.
        QCOMPARE(lines[1].text, QString("QOB V7.5a Search results"));
        QCOMPARE(lines[2].text, QString("C:\\DIR\\ONE.TXT"));
        QCOMPARE(lines[3].text, QString("=> the hit"));
        QCOMPARE(lines[4].text, QString("*** End of Print ***"));
        // Two empty lines before the closing line, all at the margin.
        const double step = lines[3].y - lines[2].y;
        QVERIFY(step > 0);
        // One step is the distance between two neighbouring lines. Two empty lines put the closing
        // line three steps below the hit.
        QVERIFY(std::abs(lines[4].y - lines[3].y - 3 * step) < 0.5);
        QVERIFY(std::abs(lines[4].x - lines[0].x) < 0.5);
    }

    void pageSetupReachesTheJob() {
        QTemporaryDir dir;
        const std::string file = HostFile(dir, "a.txt", "landscape\r\n");
        const std::string pdf = dir.filePath("a5.pdf").toStdString();
        RecordingMessageService messages;
        PrintRequest request = FileRequest(file, pdf);
        request.pageSetup.set = true;
        request.pageSetup.pageSizeId = "A5";
        request.pageSetup.landscape = true;
        QCOMPARE(RunPrintRequest(request, {messages, QtPrintDevices()}), 0);
        const auto size = testing::PdfPageSize(QString::fromStdString(pdf));
        QVERIFY(size.has_value());
        // A5 is 148 by 210 mm, or 419.5 by 595.3 points at 72 to the inch. Landscape puts the long
        // side first.
        QVERIFY(std::abs(size->first - 595.3) < 1 && std::abs(size->second - 419.5) < 1);
    }

    // No job is run here: the setup is written to a QPrinter and read back from it. The left and
    // bottom margins that are checked differ from the other two, so a mixed-up side would show.
    void pageSetupRoundTrip() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        PrintPageSetup setup;
        setup.set = true;
        setup.pageSizeId = "Letter";
        setup.landscape = true;
        setup.marginLeftMm = 12;
        setup.marginTopMm = 8;
        setup.marginRightMm = 10;
        setup.marginBottomMm = 9;
        setup.colour = 0;
        ApplyPageSetup(printer, setup);
        const PrintPageSetup back = PageSetupFromPrinter(printer, std::string(kPdfQueueName));
        QCOMPARE(back.pageSizeId, std::string("Letter"));
        QVERIFY(back.landscape);
        // Lengths may be converted between units on the way, so a tenth of a millimetre of
        // difference is allowed.
        QVERIFY(std::abs(back.marginLeftMm - 12) < 0.1 && std::abs(back.marginBottomMm - 9) < 0.1);
        QCOMPARE(back.colour, 0);
        QCOMPARE(back.printerName, std::string(kPdfQueueName));
    }

    void withoutASpoolerOnlyThePdfQueueIsThere() {
        // Declared before the environment setting, so the port stays taken for as long as
        // CUPS_SERVER points to it.
        DeadPort port;
        const auto server = testing::SetEnvironment("CUPS_SERVER", port.Server().c_str());
        // Confirms the setup first: if a spooler did answer, the results below would mean nothing.
        QVERIFY(!SpoolerRunning());
        platform::ReturnCode rc = 0;
        const std::vector<PrinterQueue> queues = ListPrinterQueues(&rc);
        // The error code and a usable list come back together, so a caller can't take a code other
        // than 0 to mean that there is no queue at all.
        QCOMPARE(rc, platform::ReturnCode{2161});
        QCOMPARE(queues.size(), std::size_t{1});
        QCOMPARE(queues[0].name, std::string(kPdfQueueName));

        QTemporaryDir dir;
        const std::string file = HostFile(dir, "a.txt", "x\r\n");
        struct Case {
            std::string queue;
            std::string expected;
        };
        // An empty name asks for the default queue and fails because there is none. A given name
        // fails in the query for that queue. Each has its own first line, followed by the same
        // code and reason.
        const Case cases[] = {
            {"", "No default queue defined: please define one or use the -q option\nRetCode = "
                 "2161\nThe spooler is not running.\n"},
            {"NOSUCH", "SplQueryQueue Error\nRetCode = 2161\nThe spooler is not running.\n"},
        };
        for (const Case& c : cases) {
            // A new recorder for each case, so the comparison sees the messages of that case
            // alone.
            RecordingMessageService messages;
            PrintRequest request = FileRequest(file, dir.filePath("x.pdf").toStdString());
            request.queueName = c.queue;
            QCOMPARE(RunPrintRequest(request, {messages, QtPrintDevices()}), 1);
            QCOMPARE(messages.Texts(), std::vector<std::string>{c.expected});
        }
    }

    void pdfTargetsThatAreRefused() {
        QTemporaryDir dir;
        const std::string file = HostFile(dir, "a.txt", "x\r\n");
        const std::string fifo = dir.filePath("fifo.pdf").toStdString();
        // Opening a pipe for writing waits until somebody reads from it. The job therefore has to
        // turn it down as a target, or this test would hang instead of failing.
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        struct Case {
            std::string target;
            std::string expected;
        };
        // The pipe exists but is refused with code 5. The second target lies in a directory that
        // doesn't exist and gets code 3, so the directory isn't created for it.
        const Case cases[] = {
            {fifo, "DevOpenDC failed:\nRetCode = 5\nAccess is denied.\n"},
            {dir.filePath("missing/out.pdf").toStdString(),
             "DevOpenDC failed:\nRetCode = 3\nPath not found.\n"},
        };
        for (const Case& c : cases) {
            RecordingMessageService messages;
            PrintRequest request = FileRequest(file, c.target);
            QCOMPARE(RunPrintRequest(request, {messages, QtPrintDevices()}), 1);
            QCOMPARE(messages.Texts(), std::vector<std::string>{c.expected});
        }
    }

    // Drives the device directly, in the order of a real job: open, start, choose a font, draw. It
    // then aborts where a finished job would end the document.
    void aDroppedDocumentLeavesTheOldFileAsItWas() {
        QTemporaryDir dir;
        const std::string pdf = HostFile(dir, "old.pdf", "the previous file");
        QtPrintDevice device;
        PrintDocument document;
        document.queueName = kPdfQueueName;
        document.pdfFileName = pdf;
        QVERIFY(device.Open(document).ok);
        QVERIFY(device.StartDocument().ok);
        PrintFontRequest font;
        font.faceName = "Courier";
        PrintFontMetrics metrics;
        bool exact = true;
        QVERIFY(device.SelectFont(font, metrics, exact).ok);
        // SelectFont fills in the metrics, and a caller needs both above zero to lay out lines and
        // tabs.
        QVERIFY(metrics.maxBaselineExt > 0 && metrics.averageCharWidth > 0);
        QVERIFY(device.DrawRun(0, 1000, U"dropped").ok);
        // By now text has been drawn, so the old file survives only if output isn't written over
        // it before the document ends.
        device.AbortDocument();
        QFile old(QString::fromStdString(pdf));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the previous file"));
        // A count of one shows that the abort also removed whatever the device had written beside
        // the old file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
};

QTEST_MAIN(PrintDeviceTest)
#include "print_device_test.moc"
