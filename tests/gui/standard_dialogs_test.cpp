// FileOpen and SetFont driven through Qt's own dialogs: directory and file mode, a root, a
// directory on no drive, names no DOS path can hold, cancelling, every error text, the font
// record chosen, and the asking window hidden meanwhile and shown again without the program
// ending.
#include "gui/file_open.h"
#include "gui/fonts.h"
#include "gui/program_dialog.h"
#include "gui/qt_message_service.h"
#include "gui/set_font.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "shell/client_data.h"

#include "gui/support/dialog_driver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace qob;
using namespace qob::test;

namespace {

// What the owner looked like while the dialog was open.
struct SeenMeanwhile {
    // Both flags start with the value the tests do not expect, so a dialog that never opened
    // cannot pass for a hidden owner.
    bool ownerVisible = true;
    bool quitOnLastWindow = true;
    QString title, okText;
    void Look(QWidget& owner, QDialog* d) {
        ownerVisible = owner.isVisible();
        quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
        title = d->windowTitle();
        // Only a file dialog has this label; for a font dialog the cast gives null and okText
        // stays empty.
        if (auto* f = qobject_cast<QFileDialog*>(d)) okText = f->labelText(QFileDialog::Accept);
    }
};

} // namespace

// The cases share one owner window, a temporary tree mapped as drives, and two records: error
// texts and help panels. Each dialog call blocks until the dialog closes, so a WhenOpen object
// holding the answer is set up before the call. Its callback inspects the open dialog and then
// presses a button; the results are compared once the call has returned.
class StandardDialogsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir root_;
    QWidget owner_;
    std::vector<std::string> errors_;
    std::vector<int> helpPanels_;
    // Empty until initTestCase fills it; cleanupTestCase runs it explicitly.
    ScopeExit restore_;

    QString Host(const QString& relative) const { return root_.path() + "/" + relative; }

    // Runs FileOpen with the dialog answered by act.
    int Run(const FileOpenRequest& request, const std::function<void(QFileDialog*)>& act,
            std::string& path, std::string& name, SeenMeanwhile* seen = nullptr,
            FileDialogRecord* recordOut = nullptr) {
        WhenOpen<QFileDialog> answer([&](QFileDialog* d) {
            // Looks before act, since act usually closes the dialog and the owner's state while it
            // was open would be lost.
            if (seen) seen->Look(owner_, d);
            act(d);
        });
        FileDialogRecord record;
        const int rc = FileOpen(&owner_, request, record, path, name);
        if (recordOut) *recordOut = record;
        return rc;
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        QDir dir(root_.path());
        QVERIFY(dir.mkpath("SUB/DEEP"));
        QVERIFY(dir.mkpath("outside"));
        QVERIFY(dir.mkpath("drive/Work"));
        // Here the backslash is part of one directory name, but in a DOS path it would separate
        // two.
        QVERIFY(dir.mkpath("drive/back\\slash"));
        // Six names of 50 characters, each with its separator, make 306 characters; with "C:" the
        // path has 308. The "too long" row below spells the same names.
        QString longPath = "drive";
        for (int i = 0; i < 6; ++i)
            longPath += "/" + QString(50, QChar('a' + i));
        QVERIFY(dir.mkpath(longPath));
        QFile file(Host("drive/Work/NOTES.TXT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // C: is the temporary tree's "drive" directory; D: a directory that goes away.
        platform::ClearDrives();
        QVERIFY(platform::MapDrive('C', Host("drive").toStdString()));
        QVERIFY(dir.mkpath("gone"));
        QVERIFY(platform::MapDrive('D', Host("gone").toStdString()));
        // Removed only after the mapping, which leaves D: a known drive whose directory is
        // missing.
        QVERIFY(dir.rmdir("gone"));
        platform::ResetCurrentDirectories(3);
        // While a responder is set, message boxes are answered here with Ok and only their text is
        // kept.
        SetMessageResponder([this](const MessageBox& box) {
            errors_.push_back(box.text);
            return MessageButton::Ok;
        });
        auto help =
            ProgramDialog::SetHelpHandler([this](int panel) { helpPanels_.push_back(panel); });
        // The guard puts back the help handler that SetHelpHandler returned, along with the
        // default drives, so nothing set here outlasts the test case.
        restore_ = ScopeExit([help] {
            SetMessageResponder({});
            ProgramDialog::SetHelpHandler(help);
            platform::UseDefaultDrives();
            platform::ResetCurrentDirectories(3);
        });
        owner_.setWindowTitle("asking window");
        owner_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner_));
    }
    void cleanupTestCase() { restore_.Run(); }
    // Qt Test calls this before each function and each data row, so the counts of errors and help
    // panels apply to one row.
    void init() {
        errors_.clear();
        helpPanels_.clear();
    }

    void directoryMode_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("a directory") << "drive/Work" << 1 << "C:\\Work"
                                     << "";
        // The root comes back as "C:" without a backslash, just as "C:\\Work" has none at its end.
        QTest::newRow("the root") << "drive" << 1 << "C:"
                                  << "";
        // "outside" lies beside the directory mapped as C:, not below it, so no drive letter leads
        // there.
        QTest::newRow("on no drive") << "outside" << 0 << ""
                                     << "The path is not valid.";
        QTest::newRow("no DOS name") << "drive/back\\slash" << 0 << ""
                                     << "The path is not valid.";
        QTest::newRow("too long") << "drive/" + QString(50, 'a') + "/" + QString(50, 'b') + "/" +
                                         QString(50, 'c') + "/" + QString(50, 'd') + "/" +
                                         QString(50, 'e') + "/" + QString(50, 'f')
                                  << 0 << ""
                                  << "The path is too long.";
    }
    void directoryMode() {
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(QString, path);
        QFETCH(QString, error);
        FileOpenRequest request;
        request.mode = kFileOpenDirectory;
        request.title = "QOB V7.5a Search path selection";
        // Filled beforehand so that the failing rows show the call empties both strings.
        std::string gotPath = "stale", gotName = "stale";
        SeenMeanwhile seen;
        bool onlyDirectories = false;
        FileDialogRecord record;
        const int rc = Run(
            request,
            [&](QFileDialog* d) {
                onlyDirectories = d->fileMode() == QFileDialog::Directory &&
                                  d->testOption(QFileDialog::ShowDirsOnly);
                // Help is pressed while the dialog is open and must leave it open for the choice
                // that follows.
                PressHelp(d);
                d->setDirectory(Host(chosen));
                PressOk(d);
            },
            gotPath, gotName, &seen, &record);
        QCOMPARE(rc, answer);
        QCOMPARE(QString::fromStdString(gotPath), path);
        QCOMPARE(gotName, std::string());
        // A refused directory leaves 0 here, which differs from both the Ok and the cancel code.
        QCOMPARE(record.returnCode, answer ? kDidOk : 0);
        QCOMPARE(errors_.size(), error.isEmpty() ? size_t(0) : size_t(1));
        if (!error.isEmpty()) QCOMPARE(QString::fromStdString(errors_[0]), error);
        QVERIFY(onlyDirectories);
        QCOMPARE(seen.title, QString("QOB V7.5a Search path selection"));
        QCOMPARE(seen.okText, QString("Accept"));
        QCOMPARE(helpPanels_, std::vector<int>{119});
        // With the owner hidden, closing the dialog could count as closing the last window, so
        // quitting is switched off meanwhile. The next line checks that both are put back.
        QVERIFY(!seen.ownerVisible && !seen.quitOnLastWindow);
        QVERIFY(owner_.isVisible() && QGuiApplication::quitOnLastWindowClosed());
    }

    void fileModeAndCancel() {
        FileOpenRequest request;
        request.mode = kFileOpenFile;
        std::string path, name;
        SeenMeanwhile seen;
        QCOMPARE(Run(
                     request,
                     [&](QFileDialog* d) {
                         PressHelp(d);
                         d->selectFile(Host("drive/Work/NOTES.TXT"));
                         PressOk(d);
                     },
                     path, name, &seen),
                 1);
        // File mode splits the choice: the directory keeps its trailing backslash, so path and
        // name can simply be joined.
        QCOMPARE(path, std::string("C:\\Work\\"));
        QCOMPARE(name, std::string("NOTES.TXT"));
        // The request set no title, so this is the default one for file mode.
        QCOMPARE(seen.title, QString("QOB V7.5a File selection"));
        QCOMPARE(seen.okText, QString("Accept"));
        QCOMPARE(helpPanels_, std::vector<int>{118});

        // Cancelled: nothing chosen, no message.
        request.title = "QOB V7.5a WPS Folder - Path selection";
        request.okText = "Use Path!";
        request.mode = kFileOpenDirectory;
        FileDialogRecord record;
        // Cancelling also returns 1, like a choice; only the record's returnCode tells them apart.
        // path and name still hold the file chosen above, so their being empty shows that the call
        // cleared them.
        QCOMPARE(Run(
                     request, [](QFileDialog* d) { d->reject(); }, path, name, &seen, &record),
                 1);
        QCOMPARE(record.returnCode, kDidCancel);
        QVERIFY(path.empty() && name.empty() && errors_.empty());
        QCOMPARE(seen.okText, QString("Use Path!"));
        QVERIFY(owner_.isVisible());
    }

    void initialDriveErrors() {
        std::string path, name;
        FileOpenRequest request;
        // Q: was never mapped and is invalid, while D: is mapped to a removed directory and so is
        // not ready.
        request.initialDrive = "Q:";
        FileDialogRecord record;
        // No dialog opens: the answer is given at once.
        QCOMPARE(FileOpen(&owner_, request, record, path, name), 0);
        QCOMPARE(record.errorCode, kFileDlgInvalidDrive);
        request.initialDrive = "D:";
        QCOMPARE(FileOpen(&owner_, request, record, path, name), 0);
        QCOMPARE(record.errorCode, kFileDlgDriveNotReady);
        QCOMPARE(errors_,
                 (std::vector<std::string>{"Drive Q: is not valid.", "Drive D: is not ready."}));
        QVERIFY(owner_.isVisible());
        // A code without a text of its own falls back to a general message with the number in it.
        QCOMPARE(FileDialogErrorText(42, "C:"),
                 std::string("The file dialog reported system error 42."));
    }

    // The asking window is the only one: hiding it while a dialog runs, a window closing
    // meanwhile, the dialog closing and an error box after it must not end the application.
    void hidingTheOnlyWindowDoesNotQuit() {
        // Without a responder the error opens a real QMessageBox, whose closing is part of what is
        // tested.
        SetMessageResponder({});
        // A failed QCOMPARE returns from the function early; the guard restores the recording
        // responder even then.
        const ScopeExit responder([this] {
            SetMessageResponder([this](const MessageBox& box) {
                errors_.push_back(box.text);
                return MessageButton::Ok;
            });
        });
        std::string path, name;
        int accepted = -1, failed = -1;
        // The steps run from a timer because the application must already be inside exec() for a
        // closing window to be able to end it.
        QTimer::singleShot(0, [&] {
            FileDialogRecord record;
            {
                WhenOpen<QFileDialog> accept([&](QFileDialog* d) {
                    QWidget other; // a help panel, say
                    other.show();
                    other.close();
                    d->setDirectory(Host("drive/Work"));
                    PressOk(d);
                });
                accepted = FileOpen(&owner_, {}, record, path, name);
            }
            {
                WhenOpen<QFileDialog> choose([&](QFileDialog* d) {
                    d->setDirectory(Host("outside"));
                    PressOk(d);
                });
                // Set up before the call because the error box opens inside the same FileOpen,
                // after the file dialog has closed.
                WhenOpen<QMessageBox> box([](QMessageBox* b) { b->accept(); });
                failed = FileOpen(&owner_, {}, record, path, name);
            }
            WhenOpen<QFontDialog> cancel([](QFontDialog* d) { d->reject(); });
            FontAttrs font = DefaultListFont();
            SetFont(&owner_, font, kFontDlgHelpButton);
            // Leaving through one more turn of the event loop lets a quit already queued by the
            // closed windows take effect first.
            QTimer::singleShot(0, [] { QCoreApplication::exit(42); });
        });
        // Quitting because the last window closed would give 0, so 42 proves the loop ran until
        // the explicit exit.
        QCOMPARE(QCoreApplication::exec(), 42);
        QCOMPARE(accepted, 1);
        QCOMPARE(failed, 0);
        QVERIFY(owner_.isVisible());
    }

    void setFontChoosesAndRemembers() {
        // SetFont stores the chosen size in the client data, so those records must exist first;
        // the profile is kept in memory.
        auto profile = Profile::InMemory();
        ClientDataServices services;
        services.ensureFileHandles = [](std::int32_t) {};
        services.system.activeDesktopPath = [] { return std::optional<std::string>("C:\\DESK"); };
        services.system.bootDrive = [] { return std::optional<std::uint32_t>(3); };
        CreateAllRecords(Settings(*profile), services);
        // Declared after profile and services, so the records are released before those two are
        // destroyed.
        const ScopeExit release([] {
            ReleaseAllRecords();
            SetMetaCharLoader(nullptr);
        });

        FontAttrs font = DefaultListFont();
        const FontAttrs before = font;
        int result = 0;
        {
            SeenMeanwhile seen;
            WhenOpen<QFontDialog> cancel([&](QFontDialog* d) {
                seen.Look(owner_, d);
                PressHelp(d);
                d->reject();
            });
            // SetFont returns 1 for a cancelled dialog and 0 for a chosen font, unlike FileOpen,
            // which returns 1 for both.
            QCOMPARE(SetFont(&owner_, font, kFontDlgHelpButton, &result), 1);
            QCOMPARE(result, kDidCancel);
            QCOMPARE(font, before);
            QCOMPARE(seen.title, QString("QOB V7.5a Output display font selection"));
            QVERIFY(!seen.ownerVisible);
            QCOMPARE(helpPanels_, std::vector<int>{117});
        }
        QFont started;
        WhenOpen<QFontDialog> choose([&](QFontDialog* d) {
            started = d->currentFont();
            d->setCurrentFont(QFont("DejaVu Serif", 14));
            PressOk(d);
        });
        QCOMPARE(SetFont(&owner_, font, kFontDlgHelpButton, &result), 0);
        QCOMPARE(result, kDidOk);
        // QFontInfo gives the family actually in use, which shows that the dialog opened on the
        // font passed in.
        QCOMPARE(QFontInfo(started).family(), QString::fromStdString(before.FaceName));
        QCOMPARE(font.FaceName, std::string("DejaVu Serif"));
        QVERIFY(font.FontUse & kFontUseOutline);
        // Sizes are held with the whole points in the upper 16 bits: 14 points is 14 << 16, or
        // 917504.
        QCOMPARE(font.MaxBaselineExt, OutlineCharBox(14 << 16).height);
        QCOMPARE(LastFontPointSize(), 14 << 16);
        // The size is remembered in the client data's print settings as well as in
        // LastFontPointSize.
        QCOMPARE(AcquireClientData()->printSettings.pointSize, 14 << 16);
        QVERIFY(owner_.isVisible());

        // The next dialog on that outline font starts at the size chosen last.
        WhenOpen<QFontDialog> look([&](QFontDialog* d) {
            started = d->currentFont();
            d->reject();
        });
        SetFont(&owner_, font, 0);
        QCOMPARE(started.pointSize(), 14);
    }
};

QTEST_MAIN(StandardDialogsTest)
#include "standard_dialogs_test.moc"
