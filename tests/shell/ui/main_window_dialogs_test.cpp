// The main window's standard dialogs: the search path button picks a directory (its path below
// the drive into the search path field, its drive alone selected, the path kept in the history),
// and Output font changes the result list's font and stores it, or keeps both when cancelled.
#include "gui/control_lookup.h"
#include "gui/fonts.h"
#include "gui/qt_message_service.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "shell/ui/main_frame.h"

#include "gui/support/dialog_driver.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace qob;
using namespace qob::test;

// Runs the window's commands against the real file and font dialogs, on two drives mapped into a
// temporary directory. A WhenOpen object has to exist before the command is sent: it acts on the
// dialog while the command is still being carried out, and the results are compared once Command()
// has returned. The drive mapping and the message responder are global and last for the whole test
// case, while each test gets a new engine and frame. The font callbacks share stored_ and
// written_, so a write is both recorded and visible to the next read.
class MainWindowDialogsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir root_;
    // Holds the undoing of the global settings made in initTestCase(); cleanupTestCase() runs it.
    ScopeExit restore_;
    std::unique_ptr<MainWindowEngine> engine_;
    std::unique_ptr<MainFrame> frame_;
    ClientWindow* client_ = nullptr;
    FontAttrs stored_;
    std::vector<FontAttrs> written_;

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        QVERIFY(QDir(root_.path()).mkpath("c"));
        QVERIFY(QDir(root_.path()).mkpath("d/WORK/SRC"));
        // Drives mapped so far are dropped first, so that C: and D: lead only into the temporary
        // directory.
        platform::ClearDrives();
        QVERIFY(platform::MapDrive('C', (root_.path() + "/c").toStdString()));
        QVERIFY(platform::MapDrive('D', (root_.path() + "/d").toStdString()));
        platform::ResetCurrentDirectories(3);
        // Answers each box at once, so that an unexpected message cannot hold up the test run.
        SetMessageResponder([](const MessageBox&) { return MessageButton::Ok; });
        restore_ = ScopeExit([] {
            SetMessageResponder({});
            platform::UseDefaultDrives();
            platform::ResetCurrentDirectories(3);
        });
    }
    void cleanupTestCase() { restore_.Run(); }

    void init() {
        written_.clear();
        stored_ = AttrsFromFont(FontFromNameSize("10.Courier"));
        engine_ = std::make_unique<MainWindowEngine>();
        // One letter for each drive, in list order: item 0 is C, item 1 is D.
        engine_->presentDrives = [] { return std::string("CD"); };
        engine_->readListFont = [this] { return stored_; };
        engine_->writeListFont = [this](const FontAttrs& f) {
            written_.push_back(f);
            stored_ = f;
        };
        frame_ = std::make_unique<MainFrame>(*engine_);
        client_ = frame_->Client();
        frame_->resize(800, 480);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void cleanup() {
        // The frame was built on *engine_, so it has to go before the engine does.
        frame_.reset();
        engine_.reset();
    }

    void searchPathButtonPicksADirectory() {
        auto* drives = FindControl<QListWidget>(client_, 1002);
        // Both drives are selected so that the later check can tell replacing the selection from
        // merely adding D to it.
        drives->item(0)->setSelected(true);
        drives->item(1)->setSelected(true);
        QString startedIn, title;
        bool frameVisible = true;
        // Runs while the dialog is open. What it sees goes into locals, which are compared after
        // the command has returned.
        WhenOpen<QFileDialog> choose([&](QFileDialog* d) {
            startedIn = d->directory().absolutePath();
            title = d->windowTitle();
            frameVisible = frame_->isVisible();
            d->setDirectory(root_.path() + "/d/WORK/SRC");
            PressOk(d);
        });
        client_->Command(1024);
        // It started on the first selected drive, C:.
        QCOMPARE(startedIn, QDir(root_.path() + "/c").absolutePath());
        QCOMPARE(title, QString("QOB V7.5a Search path selection"));
        // The frame is hidden for as long as the dialog is open and comes back afterwards.
        QVERIFY(!frameVisible && frame_->isVisible());
        QCOMPARE(FindControl<QComboBox>(client_, 1005)->currentText(), QString("WORK\\SRC"));
        QVERIFY(!drives->item(0)->isSelected() && drives->item(1)->isSelected());
        // The history keeps the drive with the path, D:\WORK\SRC, while the field shows only
        // WORK\SRC.
        QCOMPARE(engine_->pathHistory.Entries(), std::vector<std::string>{"D:\\WORK\\SRC"});

        // Cancelled: nothing changes.
        WhenOpen<QFileDialog> cancel([](QFileDialog* d) { d->reject(); });
        client_->Command(1024);
        QCOMPARE(FindControl<QComboBox>(client_, 1005)->currentText(), QString("WORK\\SRC"));
    }

    void outputFontChangesTheListFont() {
        auto* list = FindControl<QTableView>(client_, 1001);
        const QFont before = list->font();
        // Cancelling is tried first, while written_ is still empty, so that a single write would
        // show.
        WhenOpen<QFontDialog> cancel([](QFontDialog* d) { d->reject(); });
        client_->Command(520);
        QVERIFY(written_.empty());
        QCOMPARE(list->font(), before);

        WhenOpen<QFontDialog> choose([](QFontDialog* d) {
            d->setCurrentFont(QFont("DejaVu Serif", 14));
            PressOk(d);
        });
        client_->Command(520);
        QCOMPARE(written_.size(), size_t(1));
        QCOMPARE(written_[0].FaceName, std::string("DejaVu Serif"));
        QCOMPARE(QFontInfo(list->font()).family(), QString("DejaVu Serif"));
        // The font on the screen and the stored record must describe the same font, or the next
        // start would show another one.
        QCOMPARE(list->font(), FontFromAttrs(written_[0]));
        QCOMPARE(list->verticalHeader()->defaultSectionSize(),
                 QFontMetrics(list->font()).height() + 1);
        QVERIFY(frame_->isVisible());
    }
};

QTEST_MAIN(MainWindowDialogsTest)
#include "main_window_dialogs_test.moc"
