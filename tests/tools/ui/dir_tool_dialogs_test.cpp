// The directory report and deleter dialogs: their controls and texts, what they show and
// disable on opening, Dir, Clear, Stop, and a run started with Run that switches the dialog's
// buttons back on by title when it ends.
#include "gui/control_lookup.h"
#include "gui/qt_window_services.h"
#include "tools/dir_tool_threads.h"
#include "tools/support/dir_tool_fixture.h"
#include "tools/ui/dir_tool_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace qob;
using R = DirReportDialog;
using Del = DirDeleterDialog;

namespace {

// A run's services with the real window services, so that the tool switches the open dialog.
struct Rig {
    // Members are destroyed in reverse order, so the threads object goes before the services and
    // the tree it works on.
    testing::ToolTree tree;
    testing::ToolRig rig;
    std::unique_ptr<DirToolThreads> threads;
    // Title and file pattern of each call made through Select(), in call order; currents grows in
    // step with it.
    std::vector<std::pair<std::string, std::string>> selections;
    std::vector<std::string> currents; // the field's path at each selection
    // What the next selection returns. Empty plays the user who chose nothing.
    std::string chosen;

    // Drive C: is mapped to the root of the tree, so the path C:\t typed into a dialog means the
    // directory t, which holds sub with the one-byte file f.
    Rig() {
        tree.Dir("t");
        tree.Dir("t/sub");
        tree.File("t/sub/f", "x");
        tree.MapDrives({{'C', ""}});
        // Takes the fixture's services one by one and swaps in the real window services at the
        // fourth place. The list is positional, so its order must follow the fields of
        // DirToolServices. The lambda keeps this, so a Rig must stay where it was built.
        threads = std::make_unique<DirToolThreads>([this] {
            DirToolServices s = rig.Services();
            return DirToolServices{s.run,    s.results, s.messages, WindowServicesOfWindows(),
                                   s.window, s.spec,    s.meta,     s.clipboard,
                                   s.folder};
        });
    }
    // Waits for the tool's thread before the members go, because a running tool still uses the
    // tree and the services.
    ~Rig() { threads->Join(); }

    // Stands in for the directory selection: it records the call and answers with chosen as it is
    // at that moment. A test can therefore change chosen after the dialog was built. The returned
    // function points into this Rig, which must outlive the dialog; the tests declare the Rig
    // first for that reason.
    DirectorySelection Select() {
        return [this](QWidget*, const std::string& title, const std::string& pattern,
                      const std::string& current) {
            selections.emplace_back(title, pattern);
            currents.push_back(current);
            return chosen;
        };
    }
};

// The default type is enough for isEnabled(). The callers use the result without a null check, so
// id and type must fit a control the dialog really has.
template <class T = QWidget> T* Ctl(const QWidget& dialog, int id) {
    return FindControl<T>(&dialog, id);
}

// text() keeps the & that marks the shortcut letter, so expected captions must contain it.
QString ButtonText(const QWidget& dialog, int id) {
    return Ctl<QPushButton>(dialog, id)->text();
}

} // namespace

// Qt Test runs each private slot as a test. Each one builds its own Rig, so no tree, flags or
// settings carry over between them.
class DirToolDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Neither dialog is shown here: controls, texts and the default button must be in place once
    // the constructor returns.
    void controlsAndTexts() {
        Rig r;
        DirReportSettings report;
        R reportDialog(report, r.rig.run, *r.threads, r.Select(), nullptr);
        QCOMPARE(reportDialog.windowTitle(), QString("QOB V7.5a Directory Report"));
        QCOMPARE(reportDialog.DialogId(), 104);
        QCOMPARE(Ctl<QLabel>(reportDialog, R::kPrompt)->text(), QString("Enter a valid path..."));
        QCOMPARE(Ctl<QCheckBox>(reportDialog, R::kEmptyOnly)->text(),
                 QString("Only empty directories"));
        QCOMPARE(Ctl<QLineEdit>(reportDialog, R::kPath)->maxLength(), 260);
        const std::pair<int, const char*> reportButtons[] = {
            {R::kDir, "&Dir"},    {R::kRun, "Run"},    {R::kStop, "&Stop!"},
            {R::kClear, "Clear"}, {R::kQuit, "&Quit"}, {R::kHelp, "&Help"}};
        for (auto [id, text] : reportButtons)
            QCOMPARE(ButtonText(reportDialog, id), QString(text));
        QVERIFY(Ctl<QPushButton>(reportDialog, R::kRun)->isDefault());

        DirDeleterSettings deleter;
        Del deleterDialog(deleter, r.rig.run, *r.threads, r.Select(), nullptr);
        QCOMPARE(deleterDialog.windowTitle(), QString("QOB V7.5a Directory Deleter"));
        QCOMPARE(deleterDialog.DialogId(), 114);
        QCOMPARE(Ctl<QLabel>(deleterDialog, Del::kWarning)->text(),
                 QString("!Removes read-only and system files!"));
        QCOMPARE(Ctl<QLineEdit>(deleterDialog, Del::kPath)->maxLength(), 260);
        // Run and Clear have shortcut letters here, while the report dialog shows the same two
        // captions without any.
        const std::pair<int, const char*> deleterButtons[] = {
            {Del::kDir, "&Dir"},     {Del::kRun, "&Run"},   {Del::kStop, "&Stop!"},
            {Del::kClear, "C&lear"}, {Del::kQuit, "&Quit"}, {Del::kHelp, "&Help"}};
        for (auto [id, text] : deleterButtons)
            QCOMPARE(ButtonText(deleterDialog, id), QString(text));
        QVERIFY(Ctl<QPushButton>(deleterDialog, Del::kRun)->isDefault());
    }

    void openingShowsThePathAndLocksWhileSomethingRuns() {
        Rig r;
        DirReportSettings report;
        report.path = "C:\\t";
        // Set before the dialog is built, since the checks below look at the state the constructor
        // leaves.
        r.rig.run.Running = true;
        R reportDialog(report, r.rig.run, *r.threads, r.Select(), nullptr);
        QCOMPARE(Ctl<QLineEdit>(reportDialog, R::kPath)->text(), QString("C:\\t"));
        for (int id : {R::kRun, R::kClear, R::kEmptyOnly})
            QVERIFY(!Ctl(reportDialog, id)->isEnabled());
        // Stop and Quit stay usable during a run, so that the user can end it or leave the dialog.
        QVERIFY(Ctl(reportDialog, R::kStop)->isEnabled());
        QVERIFY(Ctl(reportDialog, R::kQuit)->isEnabled());

        DirDeleterSettings deleter;
        Del deleterDialog(deleter, r.rig.run, *r.threads, r.Select(), nullptr);
        // The deleter's settings are untouched, so its field opens empty although the report's
        // path is set: the two dialogs keep separate paths.
        QVERIFY(Ctl<QLineEdit>(deleterDialog, Del::kPath)->text().isEmpty());
        for (int id : {Del::kRun, Del::kClear})
            QVERIFY(!Ctl(deleterDialog, id)->isEnabled());

        r.rig.run.Running = false;
        // Builds a fresh dialog instead of looking at the first one again; what is tested is the
        // state on opening, not whether an open dialog follows the flag.
        R idle(report, r.rig.run, *r.threads, r.Select(), nullptr);
        for (int id : {R::kRun, R::kClear, R::kEmptyOnly})
            QVERIFY(Ctl(idle, id)->isEnabled());
    }

    void dirClearAndStop() {
        Rig r;
        DirReportSettings report;
        report.path = "C:\\old";
        R dialog(report, r.rig.run, *r.threads, r.Select(), nullptr);
        r.chosen = "C:\\t\\sub";
        Ctl<QPushButton>(dialog, R::kDir)->click();
        QCOMPARE(Ctl<QLineEdit>(dialog, R::kPath)->text(), QString("C:\\t\\sub"));
        QCOMPARE(r.selections, (std::vector<std::pair<std::string, std::string>>{
                                   {"QOB V72.c Directory size - Directory selection", "*.*"}}));
        r.chosen.clear(); // nothing chosen: the field stays
        Ctl<QPushButton>(dialog, R::kDir)->click();
        QCOMPARE(Ctl<QLineEdit>(dialog, R::kPath)->text(), QString("C:\\t\\sub"));
        // The first call got the path from the settings, the second the path chosen by the first.
        // So the dialog passes on what the field holds at the click, not what it opened with.
        QCOMPARE(r.currents, (std::vector<std::string>{"C:\\old", "C:\\t\\sub"}));

        Ctl<QCheckBox>(dialog, R::kEmptyOnly)->setChecked(true);
        Ctl<QPushButton>(dialog, R::kClear)->click();
        QVERIFY(Ctl<QLineEdit>(dialog, R::kPath)->text().isEmpty());
        QVERIFY(!Ctl<QCheckBox>(dialog, R::kEmptyOnly)->isChecked());
        // Clear reaches the settings at once, without Run or Quit.
        QVERIFY(report.path.empty());

        Ctl<QPushButton>(dialog, R::kStop)->click();
        // Nothing is running, yet the request is recorded, and only in the report's own flag.
        QVERIFY(r.rig.run.Stops.DirReport && !r.rig.run.Stops.Deleter);

        DirDeleterSettings deleter;
        deleter.path = "C:\\x";
        Del deleterDialog(deleter, r.rig.run, *r.threads, r.Select(), nullptr);
        Ctl<QPushButton>(deleterDialog, Del::kDir)->click();
        // The vector already holds the report dialog's two calls, so the deleter's is the last
        // one.
        QCOMPARE(r.selections.back().first,
                 std::string("QOB V7.5a Directory deleter - Directory selection"));
        Ctl<QPushButton>(deleterDialog, Del::kClear)->click();
        QVERIFY(deleter.path.empty());
        // The report's stop flag is still set from above; left standing, it would fail the last
        // check.
        r.rig.run.Stops.ClearAll();
        Ctl<QPushButton>(deleterDialog, Del::kStop)->click();
        QVERIFY(r.rig.run.Stops.Deleter && !r.rig.run.Stops.DirReport);
    }

    void runLocksUntilTheToolEnds() {
        Rig r;
        DirReportSettings report;
        R dialog(report, r.rig.run, *r.threads, r.Select(), nullptr);
        // Shown so that isHidden() at the end proves that Quit closed it.
        dialog.show();
        Ctl<QLineEdit>(dialog, R::kPath)->setText("C:\\t");
        Ctl<QCheckBox>(dialog, R::kEmptyOnly)->setChecked(true);
        Ctl<QPushButton>(dialog, R::kRun)->click();
        // Off until the tool gives them back (it needs this thread for that).
        QVERIFY(!Ctl(dialog, R::kRun)->isEnabled());
        QVERIFY(!Ctl(dialog, R::kClear)->isEnabled());
        QVERIFY(!Ctl(dialog, R::kEmptyOnly)->isEnabled());
        // qWaitFor keeps handling events while it waits, which lets the tool's calls to this
        // thread through. The other two controls are checked right afterwards without a wait, so
        // they must be back by the time this box is.
        QVERIFY(QTest::qWaitFor([&] { return Ctl(dialog, R::kEmptyOnly)->isEnabled(); }, 20000));
        QVERIFY(Ctl(dialog, R::kRun)->isEnabled() && Ctl(dialog, R::kClear)->isEnabled());
        // The controls can come back before the thread has ended; joining here makes sure the run
        // is over before its results are read.
        r.threads->Join();
        // The settings began empty, so the path typed into the field was stored by the run's
        // start.
        QCOMPARE(report.path, std::string("C:\\t"));
        // This heading shows that the checked box reached the tool as the empty-only choice.
        QCOMPARE(r.rig.ReportLines().front(),
                 std::string("Get all Empty Directories (empty or Files with Size 0 only)"));

        // A bad path: its message, and nothing is locked.
        Ctl<QLineEdit>(dialog, R::kPath)->setText("nowhere");
        Ctl<QPushButton>(dialog, R::kRun)->click();
        QVERIFY(Ctl(dialog, R::kRun)->isEnabled());
        // One message in total, so the good run before it raised none.
        QCOMPARE(r.rig.messages.Texts().size(), std::size_t{1});

        // Quit ends the dialog as accepted, not as rejected.
        Ctl<QPushButton>(dialog, R::kQuit)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.isHidden());
    }

    void quitLeavesTheRunGoing() {
        Rig r;
        DirDeleterSettings deleter;
        Del dialog(deleter, r.rig.run, *r.threads, r.Select(), nullptr);
        dialog.show();
        Ctl<QLineEdit>(dialog, Del::kPath)->setText("C:\\t");
        Ctl<QPushButton>(dialog, Del::kRun)->click();
        QVERIFY(!Ctl(dialog, Del::kRun)->isEnabled());
        QVERIFY(!Ctl(dialog, Del::kClear)->isEnabled());
        // Closes the dialog while the deleter still has its buttons locked.
        Ctl<QPushButton>(dialog, Del::kQuit)->click();
        QVERIFY(dialog.isHidden());
        // Waits with events handled instead of joining straight away: the tool needs this thread
        // to switch the buttons, and a plain Join would block it.
        QVERIFY(QTest::qWaitFor([&] { return !r.threads->Alive(); }, 20000));
        r.threads->Join();
        // The named directory itself is gone, not only sub and the file below it.
        QVERIFY(!r.tree.Exists("t"));
        QCOMPARE(r.rig.ReportLines().back(), std::string("Total not deleted files:           0"));
        // Given back on the closed dialog too, for its next opening.
        QVERIFY(Ctl(dialog, Del::kRun)->isEnabled() && Ctl(dialog, Del::kClear)->isEnabled());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DirToolDialogsTest)
#include "dir_tool_dialogs_test.moc"
