// The found-file tools from the main window: menu item 532 opens the duplicate files dialog,
// whose Ok switches the window's duplicate mode, and button 1054 opens the write results dialog,
// which writes the window's result list and hands the file to the editor.
#include "gui/control_lookup.h"
#include "gui/qt_message_service.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "shell/profile_process.h"
#include "shell/settings.h"
#include "shell/ui/main_frame.h"
#include "tools/ui/duplicate_files_dialog.h"
#include "tools/ui/found_tools_commands.h"
#include "tools/ui/write_results_dialog.h"

#include "gui/support/dialog_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qob;
using namespace qob::test;

// The tests run the two dialogs through the window's commands and check the window's state, the
// file written and the name passed to the editor. Drive C and the answers to message boxes are set
// up once for the whole class, with C mapped to a temporary directory so that DOS names land
// there. The engine, result list and frame are made anew for each test, and the recorded boxes and
// edited files are cleared with them.
class FoundToolsCommandsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir root_;
    // Empty until initTestCase fills it; cleanupTestCase runs it.
    ScopeExit restore_;
    std::unique_ptr<MainWindowEngine> engine_;
    std::unique_ptr<ResultList> results_;
    std::unique_ptr<MainFrame> frame_;
    ClientWindow* client_ = nullptr;
    std::vector<std::string> edited_;
    std::vector<std::string> boxes_;

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        // Clearing first leaves C as the one mapped letter, whatever the default table holds.
        platform::ClearDrives();
        QVERIFY(platform::MapDrive('C', root_.path().toStdString()));
        platform::ResetCurrentDirectories(3);
        // Boxes are answered at once, Yes to a yes/no question and Ok to the rest, so no test
        // stops to wait for a user.
        SetMessageResponder([this](const MessageBox& box) {
            boxes_.push_back(box.text);
            return box.buttons == MessageButtons::YesNo ? MessageButton::Yes : MessageButton::Ok;
        });
        // The responder holds a pointer to this object, so it has to be taken out again along with
        // the drive table.
        restore_ = ScopeExit([] {
            SetMessageResponder({});
            platform::UseDefaultDrives();
            platform::ResetCurrentDirectories(3);
        });
    }
    void cleanupTestCase() { restore_.Run(); }

    void init() {
        edited_.clear();
        boxes_.clear();
        engine_ = std::make_unique<MainWindowEngine>();
        engine_->presentDrives = [] { return std::string("C"); };
        results_ = std::make_unique<ResultList>(engine_->run.Stops, WindowMessages());
        engine_->results = results_.get();
        frame_ = std::make_unique<MainFrame>(*engine_);
        client_ = frame_->Client();
        // The editor is replaced by a callback that keeps the file name.
        RegisterFoundToolsDialogs(engine_->commands, *client_,
                                  {[this](const std::string& f) { edited_.push_back(f); }});
        frame_->resize(800, 480);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void cleanup() {
        // Reverse order of construction: the frame uses the engine, and the engine points to the
        // list.
        frame_.reset();
        results_.reset();
        engine_.reset();
    }

    void duplicateFilesSwitchTheDuplicateMode() {
        // Checked beforehand so that finding it disabled later shows the effect of the duplicate
        // mode.
        QVERIFY(FindControl(client_, 1003)->isEnabled());
        WhenOpen<DuplicateFilesDialog> act([](DuplicateFilesDialog* d) {
            FindControl<QCheckBox>(d, DuplicateFilesDialog::kUseValues)->click();
            FindControl<QPushButton>(d, DuplicateFilesDialog::kOk)->click();
        });
        client_->Command(532);
        QCOMPARE(engine_->records->duplicateSearchState.enabled, 1);
        QVERIFY(client_->MenuItem(532)->isChecked());
        QTRY_VERIFY(!FindControl(client_, 1003)->isEnabled());
    }

    void writeFileWritesTheListAndEdits() {
        results_->AddReportLine("+++ report");
        results_->AddResultLine("C:\\FOUND.TXT");
        // All three presses happen in one opening of the dialog. Write comes first so the file
        // exists when Edit passes its name on, and Cancel closes the dialog so that Command can
        // return.
        WhenOpen<WriteResultsDialog> act([](WriteResultsDialog* d) {
            auto* name = FindControl<QLineEdit>(d, WriteResultsDialog::kName);
            QCOMPARE(name->text(), QString("C:\\RESULTS.TXT")); // the boot drive's default
            name->setText("C:\\OUT.TXT");
            FindControl<QPushButton>(d, WriteResultsDialog::kWrite)->click();
            FindControl<QPushButton>(d, WriteResultsDialog::kEdit)->click();
            FindControl<QPushButton>(d, WriteResultsDialog::kCancel)->click();
        });
        client_->Command(1054);
        // C:\OUT.TXT is this file on the host, since C stands for root_.
        QFile out(root_.path() + "/OUT.TXT");
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Report lines are written as well as results, in list order, each ended by a single line
        // feed.
        QCOMPARE(out.readAll(), QByteArray("+++ report\nC:\\FOUND.TXT\n"));
        QCOMPARE(edited_, std::vector<std::string>{"C:\\OUT.TXT"});
        // The name is kept in the settings even though the dialog was left with Cancel.
        QCOMPARE(ProgramSettings().QueryWriteFile(), std::string("C:\\OUT.TXT"));
        // Searched for instead of compared as a whole, so other boxes may appear beside it.
        QVERIFY(std::find(boxes_.begin(), boxes_.end(),
                          "Search results are written to file C:\\OUT.TXT.") != boxes_.end());
    }
};

QTEST_MAIN(FoundToolsCommandsTest)
#include "found_tools_commands_test.moc"
