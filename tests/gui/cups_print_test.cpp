// A found file and a result list printed through a real CUPS queue: a private cupsd of the
// test's own (configuration, spool and port under a temporary directory) with a cups-pdf queue;
// the PDF that cups-pdf writes is read back. Skipped, saying why, where cupsd cannot run.
#include "gui/print_test_support.h"
#include "gui/printers.h"

#include "search/result_list.h"
#include "system/message_service.h"
#include "system/window_services.h"
#include "tools/output_printing.h"
#include "tools/print_engine.h"
#include "tools/print_threads.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qob;

namespace {

constexpr const char* kQueue = "qobtest";
constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// cupsd looks for backends in the backend directory under ServerBin, which StartCups sets to
// /usr/lib/cups, so this is the file it runs for a cups-pdf:/ queue.
constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";

// Binds a loopback socket with port 0, which makes the kernel pick an unused port, and reads that
// port back. The socket is closed before returning so that cupsd can bind the port itself.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// True only when the file opened and took the whole text; an existing file is overwritten. The
// file is closed on return, so cupsd or a print thread can read it at once.
bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Where cups-pdf puts the files of this user's jobs ("Out" of its configuration).
QString CupsPdfOutput() {
    // Used when the configuration cannot be opened or has no "Out " line; if it has several, the
    // last one counts.
    QString out = "${HOME}/PDF";
    QFile conf("/etc/cups/cups-pdf.conf");
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : conf.readAll().split('\n')) {
            const QByteArray line = raw.trimmed();
            // The line must begin with the key and a blank, so a commented "#Out ..." is passed
            // over. "Out /x/${USER}" gives "/x/root" for root once the placeholders are filled in
            // below.
            if (line.startsWith("Out ")) out = QString::fromUtf8(line.mid(4).trimmed());
        }
    }
    const passwd* user = getpwuid(getuid());
    if (user) {
        out.replace("${HOME}", QString::fromLocal8Bit(user->pw_dir));
        out.replace("${USER}", QString::fromLocal8Bit(user->pw_name));
    }
    return out;
}

// Gives bare file names, and an empty set when the directory does not exist yet. Two such sets
// taken around a job are subtracted to find what the job wrote.
QSet<QString> PdfFilesIn(const QString& dir) {
    const QStringList names = QDir(dir).entryList({"*.pdf"}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

} // namespace

// Both tests share one cupsd, started by initTestCase and ended by cleanupTestCase. They run only
// when running_ is true and output_ is filled; running_ alone is not enough, since it is set
// before the queue has been added.
class CupsPrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // Declared after root_, so it is destroyed first and the directory outlives the process that
    // uses it.
    QProcess cupsd_;
    QString server_;
    QString output_;
    ScopeExit serverEnvironment_;
    bool running_ = false;
    QString whyNot_;
    QStringList written_; // what cups-pdf wrote for the test's jobs

    // Starts the private cupsd and adds the cups-pdf queue; false (whyNot_ says why) when
    // this machine cannot.
    bool StartCups() {
        // With directories given, findExecutable searches only those and not PATH, so cupsd is
        // found even when the user's PATH lacks the sbin directories.
        const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
        if (cupsd.isEmpty()) return NotHere("cupsd is not installed");
        if (!QFileInfo::exists(kBackend) || !QFileInfo::exists(kPpd))
            return NotHere("cups-pdf (printer-driver-cups-pdf) is not installed");
        // cupsd runs the cups-pdf backend (mode 0700, owned by root) only when root starts it.
        if (geteuid() != 0) return NotHere("cupsd with the cups-pdf backend needs root");
        const QString dir = root_.path();
        chmod(dir.toLocal8Bit().constData(), 0755); // the filters run as another user
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"})
            QDir(dir).mkdir(sub);
        // Writable by all with the sticky bit, as /tmp is: filters running as another user can
        // create files here but cannot remove those of others.
        chmod((dir + "/tmp").toLocal8Bit().constData(), 01777);
        const int port = FreePort();
        server_ = QString("localhost:%1").arg(port);
        // Listens on loopback only and asks for no authentication, so lpadmin can add the queue
        // without a password prompt that would block the test.
        const QByteArray conf =
            QString("Listen 127.0.0.1:%1\nLogLevel info\nDefaultAuthType None\n"
                    "WebInterface No\nBrowsing No\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Location /admin>\n  Order allow,deny\n  Allow all\n"
                    "</Location>\n<Policy default>\n  <Limit All>\n"
                    "    Order allow,deny\n    Allow all\n  </Limit>\n"
                    "</Policy>\n")
                .arg(port)
                .toUtf8();
        // The single arg call replaces every %1, keeping all that cupsd writes under the temporary
        // directory. DataDir and ServerBin stay the system's, because the filters and the backend
        // are the installed ones.
        const QByteArray files =
            QString("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                    "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                    "PageLog %1/log/page_log\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n")
                .arg(dir)
                .toUtf8();
        if (!WriteText(dir + "/cupsd.conf", conf) || !WriteText(dir + "/cups-files.conf", files))
            return NotHere("cannot write the configuration");
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        // Should the test die, its cupsd goes with it.
        cupsd_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // -f keeps cupsd in the foreground, so it stays the direct child: state(), terminate() and
        // the parent-death signal then act on the daemon itself and not on a launcher that has
        // already ended.
        cupsd_.start(cupsd, {"-f", "-c", dir + "/cupsd.conf", "-s", dir + "/cups-files.conf"});
        if (!cupsd_.waitForStarted(30000)) return NotHere("cupsd did not start");
        running_ = true;
        // CUPS clients take their server from this variable, so it must be set before the first
        // SpoolerRunning call; otherwise the machine's own spooler could be the one asked.
        serverEnvironment_ = testing::SetEnvironment("CUPS_SERVER", server_.toUtf8().constData());
        QDeadlineTimer deadline(60000);
        while (!SpoolerRunning()) {
            if (cupsd_.state() == QProcess::NotRunning || deadline.hasExpired())
                return NotHere("cupsd ended at once: " + QString::fromUtf8(cupsd_.readAll()) +
                               Log());
            // Serves as a 50 ms pause that also notices the end of the process, so the state()
            // check above sees it in the next round.
            cupsd_.waitForFinished(50);
        }
        // The -E after -p enables the queue and makes it accept jobs; placed before -p it would
        // ask for encryption instead.
        QProcess lpadmin;
        lpadmin.setProcessChannelMode(QProcess::MergedChannels);
        // PostScript made by cairo keeps the text readable in the PDF that cups-pdf writes.
        lpadmin.start("lpadmin", {"-h", server_, "-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kPpd,
                                  "-o", "pdftops-renderer-default=pdftocairo"});
        if (!lpadmin.waitForFinished(60000) || lpadmin.exitCode() != 0) {
            whyNot_ = "lpadmin failed: " + QString::fromUtf8(lpadmin.readAll());
            return false;
        }
        // Filled only once the queue exists. After a failed lpadmin it stays empty, which is what
        // makes the tests skip although cupsd is running.
        output_ = CupsPdfOutput();
        return true;
    }

    // Its result is false every time, so StartCups can record the reason and give up in one
    // statement.
    bool NotHere(const QString& reason) {
        whyNot_ = reason;
        return false;
    }

    // Only the last 2000 bytes, to keep a failure text readable; empty when cupsd has written no
    // log. The path must match ErrorLog in the configuration.
    QString Log() const {
        QFile log(root_.path() + "/log/error_log");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(2000))
                                             : QString();
    }

    // lpstat -o lists the jobs not yet completed, so no output means the queue is empty. That also
    // holds before a job has been submitted, so ask only after the printing thread has ended.
    bool JobsDone() const {
        return testing::ToolOutput("lpstat", {"-h", server_, "-o", kQueue}).trimmed().isEmpty();
    }

    // Waits for the job to end and returns the one PDF that cups-pdf wrote for it (empty
    // when none came); the file is removed when the test ends.
    QString JobOutput(const QSet<QString>& before) {
        // The set in before must be taken before printing starts, or the new PDF would count as an
        // old one.
        QDeadlineTimer deadline(180000);
        while (!deadline.hasExpired()) {
            if (JobsDone()) {
                const QSet<QString> added = PdfFilesIn(output_) - before;
                // Every new file is noted for removal before the count is checked, so two
                // unexpected PDFs are cleaned up as well, though the result is then empty.
                for (const QString& name : added)
                    written_ << output_ + "/" + name;
                return added.size() == 1 ? output_ + "/" + *added.begin() : QString();
            }
            cupsd_.waitForFinished(100);
        }
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        if (!StartCups())
            qWarning("Real CUPS printing is not tested here: %s", qPrintable(whyNot_));
    }

    void cleanupTestCase() {
        if (cupsd_.state() != QProcess::NotRunning) {
            // cupsd gets 30 seconds to end by itself and is killed only after that.
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(30000)) {
                cupsd_.kill();
                cupsd_.waitForFinished(30000);
            }
        }
        serverEnvironment_.Run();
        for (const QString& file : written_)
            QFile::remove(file);
    }

    void theQueueIsListed() {
        if (!running_ || output_.isEmpty()) QSKIP(qPrintable(whyNot_));
        // Starts at 1 so that the comparison with 0 proves ListPrinterQueues has set it.
        platform::ReturnCode rc = 1;
        const std::vector<PrinterQueue> queues = ListPrinterQueues(&rc);
        QCOMPARE(rc, platform::ReturnCode{0});
        QVERIFY(std::any_of(queues.begin(), queues.end(),
                            [](const PrinterQueue& q) { return q.name == kQueue; }));
        QCOMPARE(queues.back().name, std::string(kPdfQueueName));

        // A queue the spooler does not know.
        const QString file = root_.path() + "/unknown.txt";
        QVERIFY(WriteText(file, "x\n"));
        RecordingMessageService messages;
        PrintRequest request;
        request.mode = kPrintFileMode;
        request.queueName = "nosuchqueue";
        request.documentName = QString("C:" + file).replace(QChar('/'), QChar('\\')).toStdString();
        QCOMPARE(RunPrintRequest(request, {messages, QtPrintDevices()}), 1);
        QCOMPARE(messages.Texts(),
                 std::vector<std::string>{
                     "SplQueryQueue Error\nRetCode = 2150\nThe printer queue does not exist.\n"});
    }

    void aFileAndAResultListThroughCups() {
        if (!running_ || output_.isEmpty()) QSKIP(qPrintable(whyNot_));
        RecordingMessageService messages;
        RecordingWindowServices windows;
        ShellFlags shell;
        platform::Mutex spoolCount;
        OutputPrintServices services{messages, windows, QtPrintDevices()};
        services.shell = &shell;
        services.spoolCount = &spoolCount;
        PrintThreads threads;

        // A found file on its own thread.
        const QString file = root_.path() + "/found.txt";
        QVERIFY(WriteText(file, "First line\nab\tc\n\tT\nlast line\n"));
        PrintSettings settings;
        settings.queueName = kQueue;
        settings.useFaceName = 1;
        settings.faceName = "Courier";
        settings.pointSize = 10;
        settings.leftMargin = 4;
        settings.tabExpansion = 8;
        settings.heading = "QOB V7.5a Output Print";
        settings.documentName = QString("C:" + file).replace(QChar('/'), QChar('\\')).toStdString();
        const std::string documentName = settings.documentName;
        QSet<QString> before = PdfFilesIn(output_);
        QCOMPARE(StartFilePrinting(settings, threads, services), 0);
        // Waits with the event loop running. Once no thread is alive the job has been handed over,
        // and only then does JobOutput's empty-queue test mean that it is finished.
        QTRY_VERIFY_WITH_TIMEOUT(!threads.Alive(), 120000);
        QCOMPARE(messages.Texts(), std::vector<std::string>{});
        const QString filePdf = JobOutput(before);
        QVERIFY2(!filePdf.isEmpty(), qPrintable("no PDF from cups-pdf: " + Log()));
        const auto filePages = testing::PdfWords(filePdf);
        QCOMPARE(filePages.size(), std::size_t{1});
        const auto lines = testing::PdfLines(filePages[0]);
        QVERIFY(lines.size() >= 6);
        QCOMPARE(lines[0].text, QString("QOB V7.5a Output Print Page: 1"));
        QCOMPARE(lines[1].text, QString::fromStdString(documentName));
        QCOMPARE(lines[2].text, QString("First line"));
        QCOMPARE(lines[3].text, QString("ab c"));
        QCOMPARE(lines[4].text, QString("T"));
        QCOMPARE(lines[5].text, QString("last line"));
        // Courier has a fixed pitch, so the five letters of "First" divided by 5 give one
        // character's width, measured on the page itself.
        const double width = (testing::FindWord(filePages[0], "First")->xMax -
                              testing::FindWord(filePages[0], "First")->xMin) /
                             5;
        for (int i : {1, 2, 3, 5})
            QVERIFY(std::abs(lines[i].x - lines[0].x) < 0.5);
        // Tab stops count from column 0 with the margin included. Text starts at column 4, so a
        // leading tab leads to column 8, 4 widths to the right; in "ab\tc" the tab runs from
        // column 6 to the same stop.
        QVERIFY(std::abs(lines[4].x - (lines[0].x + 4 * width)) < 0.5);
        QVERIFY(std::abs(testing::FindWord(filePages[0], "c")->xMin - (lines[0].x + 4 * width)) <
                0.5);

        // The result list on the list-printing thread.
        StopFlags stops;
        ResultList list(stops, messages);
        list.AddResultLine("C:\\DIR\\ONE.TXT");
        list.AddResultLine("=> the hit");
        settings.documentName = "QOB V7.5a search results";
        settings.leftMargin = 0;
        // A fresh snapshot, so that the PDF of the file printed above is not taken for the list's.
        before = PdfFilesIn(output_);
        QCOMPARE(StartListPrinting(settings, list, threads, services), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!threads.Alive(), 120000);
        QVERIFY(messages.Texts().empty());
        QCOMPARE(shell.spoolThreadCount.load(), 0);
        const QString listPdf = JobOutput(before);
        QVERIFY2(!listPdf.isEmpty(), qPrintable("no PDF from cups-pdf: " + Log()));
        const auto listPages = testing::PdfWords(listPdf);
        QCOMPARE(listPages.size(), std::size_t{1});
        const auto listLines = testing::PdfLines(listPages[0]);
        QCOMPARE(listLines.size(), std::size_t{5});
        QCOMPARE(listLines[0].text, QString("QOB V7.5a Output Print Page: 1"));
        // The title differs from the document name set above, which has a small "s", so this line
        // is not simply that name printed.
        QCOMPARE(listLines[1].text, QString("QOB V7.5a Search results"));
        QCOMPARE(listLines[3].text, QString("=> the hit"));
        QCOMPARE(listLines[4].text, QString("*** End of Print ***"));
        // The two result lines give the line distance. The end line lies three steps below the
        // last one, leaving two blank lines: with results at 100 and 112 it would be at 148.
        const double step = listLines[3].y - listLines[2].y;
        QVERIFY(std::abs(listLines[4].y - listLines[3].y - 3 * step) < 0.5);
        // Joined here because list is declared after threads and is therefore destroyed before it.
        threads.Join();
    }
};

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"
