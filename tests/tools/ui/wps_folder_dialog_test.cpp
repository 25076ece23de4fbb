// The results folder dialog: its controls, what it shows on opening, and what Ok, Default,
// Cancel, closing the frame and the Path button keep in the record and the profile.
#include "gui/control_lookup.h"
#include "system/message_service.h"
#include "tools/results_folder.h"
#include "tools/ui/wps_folder_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qob;
using D = WpsFolderDialog;

namespace {

// The profile of one test and what the dialog writes to it.
struct Profile {
    // The three stored values all differ from what Default sets, so a test can tell whether a
    // value came from the profile or from the Default button.
    std::string path = "C:\\HOME\\DESKTOP";
    std::int32_t folder = kAddToOldFolder;
    std::int32_t objects = kCopyObjects;
    // One list for all three values, each as "Name=value", so a comparison checks the order of the
    // writes as well as their content.
    std::vector<std::string> writes;
    std::vector<std::string> checked; // directories given to the check
    // The answer of the directory check; a test switches it between two clicks on Ok.
    bool directoryExists = true;
    // What the path chooser returns. Empty stands for a cancelled choice.
    std::string chosen = "D:\\RESULTS";
    std::string choiceDrive;

    // The callbacks refer to this object, so it has to outlive the dialog, and changes made to it
    // while the dialog is open take effect at the next call.
    WpsDialogSources Get() {
        WpsDialogSources s;
        s.readFolderPath = [this] { return path; };
        s.readFolderBehaviour = [this] { return folder; };
        s.readObjectBehaviour = [this] { return objects; };
        s.writeFolderPath = [this](const std::string& p) { writes.push_back("FolderPath=" + p); };
        s.writeFolderBehaviour = [this](std::int32_t id) {
            writes.push_back("FolderBehaviour=" + std::to_string(id));
        };
        s.writeObjectBehaviour = [this](std::int32_t id) {
            writes.push_back("ObjectBehaviour=" + std::to_string(id));
        };
        s.defaultFolderPath = [] { return std::string("C:\\USER\\DESKTOP"); };
        // The check reports its own failure through the message service. The dialog has only to
        // stay open and must not add a second message.
        s.changeToDirectory = [this](std::string_view dir, MessageService& messages) {
            checked.emplace_back(dir);
            if (!directoryExists) ShowError(messages, "no such directory");
            return directoryExists;
        };
        // Keeps the drive it was given, so a test can see where the choice would have started.
        s.choosePath = [this](QWidget*, const std::string& drive) {
            choiceDrive = drive;
            return chosen;
        };
        return s;
    }
};

} // namespace

// Nothing is shared between the test functions: each one has its own record, profile, message
// recorder and dialog.
class WpsFolderDialogTest : public QObject {
    Q_OBJECT

    template <class T = QWidget> static T* Ctl(const QWidget& dialog, int id) {
        return FindControl<T>(&dialog, id);
    }
    static bool Checked(const QWidget& dialog, int id) {
        return Ctl<QRadioButton>(dialog, id)->isChecked();
    }
    static QString Field(const QWidget& dialog) {
        return Ctl<QLineEdit>(dialog, D::kPathField)->text();
    }

private slots:
    void controlsAndTexts() {
        WpsFolderSettings settings;
        Profile profile;
        RecordingMessageService messages;
        D dialog(settings, profile.Get(), messages, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a Work Place Shell"));
        QCOMPARE(dialog.DialogId(), 129);
        const std::pair<int, const char*> statics[] = {
            {28010, "Location where search results folder"}, {28011, "will be placed."}};
        for (auto [id, text] : statics)
            QCOMPARE(Ctl<QLabel>(dialog, id)->text(), QString(text));
        const std::pair<int, const char*> groups[] = {{28014, "How to display found objects:"},
                                                      {132, "How to handle found objects:"}};
        for (auto [id, text] : groups)
            QCOMPARE(Ctl<QGroupBox>(dialog, id)->title(), QString(text));
        const std::pair<int, const char*> radios[] = {{28006, "Create new folder"},
                                                      {28007, "Use old folder, add found objects"},
                                                      {28008, "Use old folder, delete old objects"},
                                                      {28013, "Shadows"},
                                                      {28012, "Copy Objects into Folder"}};
        for (auto [id, text] : radios)
            QCOMPARE(Ctl<QRadioButton>(dialog, id)->text(), QString(text));
        const std::pair<int, const char*> buttons[] = {{28005, "Path"},
                                                       {28000, "&Ok"},
                                                       {28002, "&Cancel"},
                                                       {28001, "&Default"},
                                                       {28003, "&Help"}};
        for (auto [id, text] : buttons)
            QCOMPARE(Ctl<QPushButton>(dialog, id)->text(), QString(text));
        QCOMPARE(Ctl<QLineEdit>(dialog, 28004)->maxLength(), 260);
        // Two groups of radio buttons: a choice in one leaves the other alone.
        Ctl<QRadioButton>(dialog, 28006)->click();
        Ctl<QRadioButton>(dialog, 28013)->click();
        // The dialog opened with 28007 and 28012 checked. Each click therefore has to clear the
        // old button of its own group, while the second click leaves 28006 checked.
        QVERIFY(Checked(dialog, 28006) && Checked(dialog, 28013));
        QVERIFY(!Checked(dialog, 28007) && !Checked(dialog, 28012));
    }

    // Opening fills the record as well as the controls, before any button is pressed. That is why
    // Cancel has to clear the record again.
    void openingShowsTheProfile() {
        WpsFolderSettings settings;
        Profile profile;
        RecordingMessageService messages;
        D dialog(settings, profile.Get(), messages, nullptr);
        QCOMPARE(Field(dialog), QString("C:\\HOME\\DESKTOP"));
        QVERIFY(Checked(dialog, 28007) && Checked(dialog, 28012));
        QCOMPARE(settings.folderPath, std::string("C:\\HOME\\DESKTOP"));
        QCOMPARE(settings.folderBehaviour, kAddToOldFolder);
        QCOMPARE(settings.objectBehaviour, kCopyObjects);
    }

    void okChecksThePathAndKeepsAllThree() {
        WpsFolderSettings settings;
        Profile profile;
        RecordingMessageService messages;
        D dialog(settings, profile.Get(), messages, nullptr);
        dialog.show();
        Ctl<QLineEdit>(dialog, 28004)->setText("C:\\NOWHERE");
        Ctl<QRadioButton>(dialog, 28006)->click();
        // Makes the first Ok fail. The edited path and the newly picked button must then stay in
        // the dialog only, with no write to the profile.
        profile.directoryExists = false;
        Ctl<QPushButton>(dialog, 28000)->click();
        QVERIFY(dialog.isVisible()); // stays open
        QVERIFY(profile.writes.empty());
        // Exactly one message, the one from the check itself.
        QCOMPARE(messages.Texts(), std::vector<std::string>{"no such directory"});

        profile.directoryExists = true;
        Ctl<QLineEdit>(dialog, 28004)->setText("C:\\RESULTS");
        Ctl<QPushButton>(dialog, 28000)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The check gets the path as it stands in the field, once for each click on Ok, the failed
        // one included.
        QCOMPARE(profile.checked, (std::vector<std::string>{"C:\\NOWHERE", "C:\\RESULTS"}));
        QCOMPARE(settings.folderPath, std::string("C:\\RESULTS"));
        // The button was picked before the failed attempt and still counts now, so a refused Ok
        // does not reset the choices.
        QCOMPARE(settings.folderBehaviour, kCreateNewFolder);
        QCOMPARE(settings.objectBehaviour, kCopyObjects);
        // All three values are written, also the object behaviour that nobody changed. The stored
        // numbers are the ids of the radio buttons: 28006 is "Create new folder", 28012 "Copy
        // Objects into Folder".
        QCOMPARE(profile.writes,
                 (std::vector<std::string>{"FolderPath=C:\\RESULTS", "FolderBehaviour=28006",
                                           "ObjectBehaviour=28012"}));
    }

    void defaultPathAndCancel() {
        WpsFolderSettings settings;
        Profile profile;
        RecordingMessageService messages;
        D dialog(settings, profile.Get(), messages, nullptr);
        dialog.show();
        Ctl<QPushButton>(dialog, 28001)->click();
        // Default only fills in values; the user still has to leave with Ok or Cancel.
        QVERIFY(dialog.isVisible());
        QCOMPARE(Field(dialog), QString("C:\\USER\\DESKTOP"));
        QVERIFY(Checked(dialog, 28008) && Checked(dialog, 28013));
        // The record takes the default values at once, without waiting for Ok.
        QCOMPARE(settings.folderPath, std::string("C:\\USER\\DESKTOP"));
        QCOMPARE(settings.folderBehaviour, kEmptyOldFolder);
        QCOMPARE(settings.objectBehaviour, kShadowObjects);
        // An exact list: Default writes the path and the folder behaviour, while the object
        // behaviour goes into the record and the control.
        QCOMPARE(profile.writes, (std::vector<std::string>{"FolderPath=C:\\USER\\DESKTOP",
                                                           "FolderBehaviour=28008"}));

        // Cancel (or closing the frame) leaves nothing to prepare a folder with; the profile
        // keeps its values.
        for (bool frame : {false, true}) {
            // A new record and profile for each pass, as the dialog above has already changed the
            // others. Opening loads the profile into this record, so the empty values below show
            // that leaving cleared it.
            WpsFolderSettings record;
            Profile kept;
            D again(record, kept.Get(), messages, nullptr);
            again.show();
            if (frame)
                again.close();
            else
                Ctl<QPushButton>(again, 28002)->click();
            QCOMPARE(again.result(), int(QDialog::Rejected));
            QVERIFY(!again.isVisible());
            QVERIFY(record.folderPath.empty());
            // 0 is the id of none of the radio buttons, so it cannot be mistaken for a choice.
            QCOMPARE(record.folderBehaviour, 0);
            QCOMPARE(record.objectBehaviour, 0);
            QVERIFY(kept.writes.empty());
        }
    }

    void pathButtonPutsTheChoiceInTheField() {
        WpsFolderSettings settings;
        Profile profile;
        RecordingMessageService messages;
        D dialog(settings, profile.Get(), messages, nullptr);
        Ctl<QPushButton>(dialog, 28005)->click();
        // Only the drive of the path in the field is passed on: "C:" from "C:\HOME\DESKTOP".
        QCOMPARE(profile.choiceDrive, std::string("C:"));
        QCOMPARE(Field(dialog), QString("D:\\RESULTS"));
        profile.chosen.clear(); // cancelled
        Ctl<QPushButton>(dialog, 28005)->click();
        // The empty answer of the cancelled choice must not wipe the path already there.
        QCOMPARE(Field(dialog), QString("D:\\RESULTS"));
    }
};

// The moc output follows the class because its Q_OBJECT definition is in this .cpp and no header
// declares it.
QTEST_MAIN(WpsFolderDialogTest)
#include "wps_folder_dialog_test.moc"
