// Printing from the main window: the result list and a found file through the printer dialog
// into the PDF file queue, read back with pdftotext; and the exit check while printing runs:
// refused while the list spools, otherwise waiting for the printing threads (and dispatching
// what they ask of the main thread meanwhile) before it lets anything go.
#include "gui/control_lookup.h"
#include "gui/main_thread_call.h"
#include "gui/print_test_support.h"
#include "gui/qt_message_service.h"
#include "gui/support/dialog_driver.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "shell/startup.h"
#include "shell/ui/main_frame.h"
#include "tools/ui/print_commands.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace qob;
using namespace qob::test;
using namespace qob::testing;

namespace {

// Where a job of the held devices stands; shared by the test and the job's thread.
struct Hold {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::vector<std::string> calls;
    std::vector<std::string> drawn;
    bool askMainThread = false; // each run drawn asks the main thread first, as a box would
    int mainThreadCalls = 0;
    std::function<void()> arrived; // posted to the main thread at the first run

    void Call(std::string name) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(name));
    }
    bool Called(const std::string& name) {
        std::lock_guard lock(mutex);
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

// A device that holds its job at the first run it draws until the test opens the hold.
class HeldDevice : public PrintDevice {
public:
    explicit HeldDevice(std::shared_ptr<Hold> hold) : hold_(std::move(hold)) {}
    std::string DefaultQueue(DeviceResult&) override { return "LPT1Q"; }
    DeviceResult QueryQueue(const std::string&) override { return {}; }
    DeviceResult Open(const PrintDocument&) override { return {}; }
    DeviceResult StartDocument() override { return {}; }
    DeviceResult PageSize(std::int32_t& width, std::int32_t& height) override {
        width = 12000;
        height = 16000;
        return {};
    }
    DeviceResult SelectFont(const PrintFontRequest&, PrintFontMetrics& metrics,
                            bool& exactMatch) override {
        metrics = {180, 20, 100};
        exactMatch = true;
        return {};
    }
    std::int32_t CharWidth(char32_t) override { return 100; }
    DeviceResult DrawRun(std::int32_t, std::int32_t, std::u32string_view text) override {
        if (!arrived_) {
            arrived_ = true;
            PostToMainThread(hold_->arrived);
            std::unique_lock lock(hold_->mutex);
            hold_->opened.wait(lock, [this] { return hold_->open; });
        }
        if (hold_->askMainThread) RunOnMainThread([this] { ++hold_->mainThreadCalls; });
        std::lock_guard lock(hold_->mutex);
        hold_->drawn.emplace_back(text.begin(), text.end());
        return {};
    }
    DeviceResult NewPage() override { return {}; }
    DeviceResult EndDocument() override {
        hold_->Call("End");
        return {};
    }
    void AbortDocument() override { hold_->Call("Abort"); }

private:
    std::shared_ptr<Hold> hold_;
    bool arrived_ = false;
};

// Presses Ok in the printer dialog once it is open.
void AcceptPrinterDialog(PrinterSetupDialog* dialog) {
    FindControl<QPushButton>(dialog, PrinterSetupDialog::kOk)->click();
}

QStringList LinesOf(const std::vector<PdfLine>& lines) {
    QStringList texts;
    for (const PdfLine& line : lines)
        texts << line.text;
    return texts;
}

} // namespace

class PrintCommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<MainWindowEngine> engine_;
    std::unique_ptr<ResultList> results_;
    std::unique_ptr<MainFrame> frame_;
    ClientWindow* client_ = nullptr;
    std::vector<std::string> boxes_;
    ScopeExit responder_;
    ScopeExit shell_;
    std::shared_ptr<Hold> hold_;

    QString PdfPath() const { return dir_.filePath("out.pdf"); }

    // The window with the print commands on devices (the Qt ones when none are given), the PDF
    // file queue as the only queue.
    void MakeWindow(PrintDeviceFactory devices = {}) {
        engine_ = std::make_unique<MainWindowEngine>();
        results_ = std::make_unique<ResultList>(engine_->run.Stops, WindowMessages());
        engine_->results = results_.get();
        engine_->presentDrives = [] { return std::string("C"); };
        engine_->records->printSettings.pdfFileName = PdfPath().toStdString();
        frame_ = std::make_unique<MainFrame>(*engine_);
        client_ = frame_->Client();
        PrintCommandServices services;
        services.dialog.queues = [] {
            return std::vector<PrinterQueue>{
                {std::string(kPdfQueueName), std::string(kPdfQueueName), false, true}};
        };
        services.dialog.defaultQueue = [] { return std::string(); };
        services.dialog.readFont = [] { return FontAttrs{}; };
        services.dialog.readPointSize = [] { return std::string("10.0"); };
        services.dialog.writeFont = {};
        services.dialog.writePointSize = {};
        if (devices) services.devices = std::move(devices);
        RegisterPrintCommands(engine_->commands, *client_, std::move(services));
        frame_->resize(800, 480);
        frame_->show();
    }

    // Held devices: the job waits at its first run until hold_->Open(); arrival quits loop.
    PrintDeviceFactory HeldDevices(QEventLoop& arrival) {
        hold_->arrived = [&arrival] { arrival.quit(); };
        std::shared_ptr<Hold> hold = hold_;
        return
            [hold]() -> std::unique_ptr<PrintDevice> { return std::make_unique<HeldDevice>(hold); };
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void init() {
        boxes_.clear();
        hold_ = std::make_shared<Hold>();
        QFile::remove(PdfPath());
        // Boxes asked for by the printing threads are answered on the main thread.
        responder_ = InstallSeam(SetMessageResponder, [this](const MessageBox& box) {
            boxes_.push_back(box.text);
            return MessageButton::Ok;
        });
        shell_ = ScopeExit([] {
            Shell().exitRequested = false;
            Shell().spoolThreadCount = 0;
        });
    }

    void cleanup() {
        // Whatever a failed check left running ends before the window goes.
        if (hold_) hold_->Open();
        if (client_) client_->Tools().WaitForAll(ToolThreads::Wait::StopFirst);
        frame_.reset();
        client_ = nullptr;
        results_.reset();
        engine_.reset();
        responder_.Run();
        shell_.Run();
    }

    void theResultListPrintsIntoThePdfFile() {
        MakeWindow();
        for (const char* line : {"C:\\WORK\\NOTES.TXT", "Line:     2  searched for: needle",
                                 "=> 2 the needle\tsits here"})
            results_->AddResultLine(line);
        {
            WhenOpen<PrinterSetupDialog> ok(AcceptPrinterDialog);
            client_->Command(1053);
        }
        client_->Tools().WaitForAll(ToolThreads::Wait::ForEnd);
        QVERIFY2(boxes_.empty(), boxes_.empty() ? "" : boxes_.front().c_str());
        QCOMPARE(Shell().spoolThreadCount.load(), 0);
        QVERIFY(engine_->records->printSettings.documentName.empty());

        const auto pages = PdfWords(PdfPath());
        QCOMPARE(pages.size(), size_t(1));
        const QStringList lines = LinesOf(PdfLines(pages[0]));
        QVERIFY2(lines.size() == 6, qPrintable(lines.join(" | ")));
        QVERIFY(lines[0].startsWith("QOB V7.5a Output Print Date: "));
        QVERIFY(lines[0].endsWith(" Page: 1"));
        QCOMPARE(lines[1], QString("QOB V7.5a Search results"));
        QCOMPARE(lines[2], QString("C:\\WORK\\NOTES.TXT"));
        QCOMPARE(lines[3], QString("Line: 2 searched for: needle"));
        QCOMPARE(lines[4], QString("=> 2 the needle sits here"));
        QCOMPARE(lines[5], QString("*** End of Print ***"));
    }

    void aFoundFilePrintsIntoThePdfFile() {
        QTemporaryDir files;
        QVERIFY(files.isValid() && platform::MapDrive('P', files.path().toStdString()));
        const ScopeExit unmap([] { platform::UnmapDrive('P'); });
        std::ofstream(files.filePath("FOUND.TXT").toStdString()) << "first line\nsecond line\n";
        MakeWindow();
        results_->AddResultLine("P:\\FOUND.TXT");
        results_->Select(0);
        EnableControl(client_, 1018, true);
        {
            WhenOpen<PrinterSetupDialog> ok([](PrinterSetupDialog* d) {
                FindControl<QLineEdit>(d, PrinterSetupDialog::kHeadingField)->setText("Found");
                AcceptPrinterDialog(d);
            });
            client_->Command(1018);
        }
        QVERIFY(engine_->records->printSettings.documentName.empty());
        client_->Tools().WaitForAll(ToolThreads::Wait::ForEnd);
        QVERIFY2(boxes_.empty(), boxes_.empty() ? "" : boxes_.front().c_str());
        const auto pages = PdfWords(PdfPath());
        QCOMPARE(pages.size(), size_t(1));
        QCOMPARE(LinesOf(PdfLines(pages[0])),
                 (QStringList{"Found Page: 1", "P:\\FOUND.TXT", "first line", "second line"}));
    }

    void exitIsRefusedWhileTheListSpools() {
        QEventLoop arrival;
        MakeWindow(HeldDevices(arrival));
        for (const char* line : {"C:\\ONE.TXT", "C:\\TWO.TXT", "C:\\THREE.TXT"})
            results_->AddResultLine(line);
        {
            WhenOpen<PrinterSetupDialog> ok(AcceptPrinterDialog);
            client_->Command(1053);
        }
        arrival.exec(); // the job holds at its first line
        QCOMPARE(Shell().spoolThreadCount.load(), 1);
        QVERIFY(!client_->ExitCheck());
        QCOMPARE(boxes_, std::vector<std::string>{
                             "You have 1 thread open which spools the search results. Run QOB "
                             "V7.5a until the spooling is done."});
        QVERIFY(client_->Tools().Alive());

        // The refusal asked the thread to end: it stops before its next line and closes the job.
        hold_->Open();
        client_->Tools().WaitForAll(ToolThreads::Wait::ForEnd);
        QCOMPARE(Shell().spoolThreadCount.load(), 0);
        QVERIFY(hold_->Called("End"));
        QVERIFY(!hold_->Called("Abort"));
        {
            std::lock_guard lock(hold_->mutex);
            QVERIFY(!hold_->drawn.empty());
            for (const std::string& run : hold_->drawn)
                QVERIFY2(run.find("TWO") == std::string::npos &&
                             run.find("THREE") == std::string::npos,
                         run.c_str());
        }
        QVERIFY(client_->ExitCheck());
    }

    void exitWaitsForAFileBeingPrinted() {
        QTemporaryDir files;
        QVERIFY(files.isValid() && platform::MapDrive('P', files.path().toStdString()));
        const ScopeExit unmap([] { platform::UnmapDrive('P'); });
        std::string text;
        for (int i = 0; i < 500; ++i)
            text += "line " + std::to_string(i) + "\n";
        std::ofstream(files.filePath("LONG.TXT").toStdString()) << text;
        QEventLoop arrival;
        hold_->askMainThread = true;
        MakeWindow(HeldDevices(arrival));
        results_->AddResultLine("P:\\LONG.TXT");
        results_->Select(0);
        EnableControl(client_, 1018, true);
        {
            WhenOpen<PrinterSetupDialog> ok(AcceptPrinterDialog);
            client_->Command(1018);
        }
        arrival.exec();
        QCOMPARE(Shell().spoolThreadCount.load(), 0); // a file print does not spool the list
        // The exit check waits for the job, which needs the main thread for each run it draws.
        QTimer::singleShot(0, [hold = hold_] { hold->Open(); });
        QVERIFY(client_->ExitCheck());
        QVERIFY(!client_->Tools().Alive());
        QVERIFY(hold_->mainThreadCalls >= 1);
        // Stopped, the document was dropped.
        QVERIFY(hold_->Called("Abort"));
        QVERIFY(!hold_->Called("End"));
        QVERIFY(boxes_.empty());
    }

    void cancelledDialogPrintsNothing() {
        MakeWindow();
        results_->AddResultLine("C:\\WORK\\NOTES.TXT");
        {
            WhenOpen<PrinterSetupDialog> cancel([](PrinterSetupDialog* d) { d->close(); });
            client_->Command(1053);
        }
        QVERIFY(!client_->Tools().Alive());
        QVERIFY(engine_->records->printSettings.documentName.empty());
        QVERIFY(!QFile::exists(PdfPath()));
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "print_commands_test.moc"
