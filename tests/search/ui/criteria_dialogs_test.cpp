// The criteria dialogs driven through their controls: size and date (its Ok checks and their
// messages, the enabling, Reset), file patterns 2-5, attributes, the meta characters, the
// working options (the threads cases) and the extremes; what each keeps in its record and the
// profile, and that closing without Ok keeps the record.
#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "platform/scoped_seam.h"
#include "search/ui/attributes_dialog.h"
#include "search/ui/ext_search_options_dialog.h"
#include "search/ui/extremes_dialog.h"
#include "search/ui/file_patterns_dialog.h"
#include "search/ui/meta_chars_dialog.h"
#include "search/ui/working_options_dialog.h"
#include "shell/profile.h"
#include "system/message_service.h"
#include "system/national_dates.h"
#include "system/national_formats.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace qob;

namespace {

// The text colours of a check box: green while it is checked, red while it is not.
const QColor kGreen(0, 146, 85);
const QColor kRed(226, 5, 5);

// Finds a control by its number in the dialog. The helpers below use the result without looking at
// it, so the number must belong to a control of type T.
template <class T = QWidget> T* Ctl(const QWidget& dialog, int id) {
    return FindControl<T>(&dialog, id);
}
bool Checked(const QWidget& dialog, int id) {
    return Ctl<QAbstractButton>(dialog, id)->isChecked();
}
// Acts like a press by the user: a check box changes over, and a disabled button ignores it.
// Controls that depend on a box can therefore be clicked only after that box is on.
void Click(const QWidget& dialog, int id) {
    Ctl<QAbstractButton>(dialog, id)->click();
}
// Replaces the whole text. This works on a disabled field too, so tests may fill fields before or
// without enabling them.
void SetText(const QWidget& dialog, int id, const char* text) {
    Ctl<QLineEdit>(dialog, id)->setText(QString::fromLatin1(text));
}
QColor TextColour(const QWidget& dialog, int id) {
    return Ctl(dialog, id)->palette().color(QPalette::WindowText);
}

} // namespace

class CriteriaDialogsTest : public QObject {
    Q_OBJECT

    ScopeExit national;
    // Shared by all tests and emptied in init, so a test sees only the messages of its own dialog.
    RecordingMessageService messages;
    std::unique_ptr<Profile> profile;

private slots:
    void initTestCase() {
        // The override has to be in place before the settings are read, because the date template
        // and the separators expected below come from that reading.
        national = InstallSeam(SetNationalSettingsOverride,
                               std::optional<NationalSettings>(NationalSettings{1, '.', ':', 1}));
        ReadNationalSettings();
    }
    void cleanupTestCase() {
        // The override is taken back first, and only then are the settings read again. The other
        // way round the test values would stay in use.
        national.Run();
        ReadNationalSettings();
    }
    void init() {
        messages.Clear();
        // Qt Test calls init before each test and before each row of its data, so what one row
        // writes to the profile is not there for the next.
        profile = Profile::InMemory();
    }

    void titlesAndHelpPanels() {
        std::vector<int> panels;
        // The handler stays in place as long as this object lives. It writes to panels by
        // reference, so panels is declared before it.
        const auto help = InstallSeam(ProgramDialog::SetHelpHandler,
                                      [&panels](int panel) { panels.push_back(panel); });
        ExtSearchOptions ext;
        FilePatternSet patterns;
        AttributeFilter attributes;
        MetaCharSet meta;
        WorkingOptions working;
        ExtremesOptions extremes;
        Settings settings(*profile);
        ExtSearchOptionsDialog d101(ext, messages, nullptr);
        FilePatternsDialog d105(patterns, nullptr);
        AttributesDialog d109(attributes, nullptr);
        MetaCharsDialog d116(meta, settings, messages, nullptr);
        // The working options and the extremes get empty callbacks here, since the loop only reads
        // titles and presses the help buttons.
        WorkingOptionsDialog d120(working, settings, messages, {}, nullptr);
        ExtremesDialog d128(extremes, {}, nullptr);
        const std::tuple<ProgramDialog*, const char*, int> dialogs[] = {
            {&d101, "QOB V7.5a Extended search options", 3025},
            {&d105, "QOB V7.5a file patterns 2-5", 7016},
            {&d109, "QOB V7.5a File attributes", 11009},
            {&d116, "QOB V7.5a Define regular expression special characters", 18014},
            {&d120, "QOB V7.5a Working options", 19003},
            {&d128, "QOB V7.4a Search Extremes", 27002},
        };
        std::vector<int> ids;
        // Each help button has to report the number of its own dialog. Panels and dialog numbers
        // are gathered in the same order, so one comparison of the two lists covers all the
        // dialogs.
        for (auto [dialog, title, helpButton] : dialogs) {
            QCOMPARE(dialog->windowTitle(), QString(title));
            Click(*dialog, helpButton);
            ids.push_back(dialog->DialogId());
        }
        QCOMPARE(panels, ids);
        QCOMPARE(ids, (std::vector<int>{101, 105, 109, 116, 120, 128}));
    }

    // Dialog 101.
    void dateSizeOkChecks_data() {
        QTest::addColumn<bool>("size");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<bool>("date");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        // The date template with nothing filled in: two blanks, a dot, two blanks, a dot and four
        // blanks. It counts as no date.
        const QString blank = "  .  .    ";
        QTest::newRow("size without a value")
            << true << "" << false << 3010 << blank << blank
            << "Search for file size is set but no value specified. Correct it or deselect search "
               "for file size or press cancel";
        // A negative number is treated like a missing one and gives the same message.
        QTest::newRow("negative size") << true << "-5" << false << 3010 << blank << blank
                                       << "Search for file size is set but no value specified. "
                                          "Correct it or deselect search for file size or press "
                                          "cancel";
        // Day and month alone are not enough: the four places of the year are still blank.
        QTest::newRow("date not filled in")
            << false << "" << true << 3011 << "01.01.    " << blank
            << "Search for file date is set but incorrect value specified. Correct it or deselect "
               "search for file date or press cancel";
        // April has 30 days, so the date has the right form but cannot exist.
        QTest::newRow("day that does not exist")
            << false << "" << true << 3010 << "31.04.2020" << blank
            << "Search for file date is set but incorrect value specified. Correct it or deselect "
               "search for file date or press cancel";
        // A packed date has 7 bits for the year, counted from 1980, so 1980 + 127 = 2107 is the
        // last year that fits and 2108 the first that does not.
        QTest::newRow("year outside the packed dates")
            << false << "" << true << 3010 << "01.01.2108" << blank
            << "Search for file date is set but incorrect value specified. Correct it or deselect "
               "search for file date or press cancel";
        // 3002 is the from/to choice. The first date is good here, so the check goes on to the
        // second and gives a message of its own.
        QTest::newRow("from/to without a second date")
            << false << "" << true << 3002 << "01.01.2020" << blank
            << "Search for file date From ... To is set but no to value specified.Correct this and "
               "try again.";
        // Both dates are valid, but 2 January comes after 1 January. Only the order of the two is
        // refused.
        QTest::newRow("from after to") << false << "" << true << 3002 << "02.01.2020"
                                       << "01.01.2020"
                                       << "Search for file date from ... To is set. The from date "
                                          "is greater then the to date. Correct this and try "
                                          "again.";
        // An empty message marks a row that Ok accepts.
        QTest::newRow("size and date accepted") << true << "1024" << true << 3002 << "01.01.2020"
                                                << "31.12.2020"
                                                << "";
        // What stands in the fields does not matter while neither box is checked, so "garbage" is
        // accepted.
        QTest::newRow("neither checked: nothing checked")
            << false << "" << false << 3011 << "garbage" << blank << "";
    }

    void dateSizeOkChecks() {
        QFETCH(bool, size);
        QFETCH(QString, sizeText);
        QFETCH(bool, date);
        QFETCH(int, op);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        ExtSearchOptions ext;
        ExtSearchOptionsDialog dialog(ext, messages, nullptr);
        dialog.show();
        // The boxes come before the operator, because the operator buttons are disabled until the
        // date box is on and would ignore the click.
        if (size) Click(dialog, 3023);
        if (date) Click(dialog, 3005);
        Click(dialog, op);
        SetText(dialog, 3020, qPrintable(sizeText));
        SetText(dialog, 3021, qPrintable(from));
        SetText(dialog, 3003, qPrintable(to));
        // This is Ok. It either shows one message and leaves the dialog open, or stores the
        // criteria and closes.
        Click(dialog, 3022);
        if (!message.isEmpty()) {
            QCOMPARE(messages.Texts(), std::vector<std::string>{message.toStdString()});
            QVERIFY(dialog.isVisible());
            // Left open and closed: the criteria stay as they were.
            dialog.close();
            QCOMPARE(ext.SizeCheck, 0);
            QCOMPARE(ext.DateCheck, 0);
            QVERIFY(ext.SizeText.empty());
            return;
        }
        QVERIFY(messages.Texts().empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Everything is stored only after all checks have passed, so the record takes the two
        // flags exactly as the row set them.
        QCOMPARE(ext.SizeCheck, int(size));
        QCOMPARE(ext.DateCheck, int(date));
        QCOMPARE(ext.DateOperator, op);
        if (size) QCOMPARE(ext.SizeValue, 1024);
        if (date) {
            // The texts end up as packed dates: 1 January 2020 is 40 * 512 + 1 * 32 + 1 = 20513,
            // and 31 December 2020 is 20480 + 384 + 31 = 20895.
            QCOMPARE(ext.DateFrom, *PackFileDate(2020, 1, 1));
            QCOMPARE(ext.DateTo, *PackFileDate(2020, 12, 31));
        }
    }

    void dateSizeEnablingAndReset() {
        // The record holds texts and an operator while both checks are off. The dialog must show
        // them all the same, only disabled, so that switching a check on brings the old values
        // back.
        ExtSearchOptions ext;
        ext.SizeText = "77";
        ext.DateFromText = "05.06.2007";
        ext.DateOperator = 3002;
        ExtSearchOptionsDialog dialog(ext, messages, nullptr);
        dialog.show();
        QCOMPARE(Ctl<QLabel>(dialog, 3014)->text(), QString("DD.MM.YYYY"));
        QCOMPARE(Ctl<QLineEdit>(dialog, 3020)->text(), QString("77"));
        QCOMPARE(Ctl<QLineEdit>(dialog, 3021)->text(), QString("05.06.2007"));
        QCOMPARE(Ctl<QLineEdit>(dialog, 3003)->text(), QString("  .  .    ")); // its template
        QVERIFY(Checked(dialog, 3008) && Checked(dialog, 3002) && Checked(dialog, 3027));
        // Controls of both groups and the second date, all of them off as long as neither box is
        // checked.
        for (int id : {3013, 3008, 3007, 3010, 3002, 3027, 3029, 3003, 3017})
            QVERIFY2(!Ctl(dialog, id)->isEnabled(), qPrintable(QString::number(id)));
        QCOMPARE(TextColour(dialog, 3023), kRed);

        Click(dialog, 3023);
        // The two groups are independent: the size box enables its own controls and leaves the
        // date operators off.
        QVERIFY(Ctl(dialog, 3013)->isEnabled() && !Ctl(dialog, 3010)->isEnabled());
        QCOMPARE(TextColour(dialog, 3023), kGreen);
        Click(dialog, 3005); // From/to is selected: the second date too
        QVERIFY(Ctl(dialog, 3003)->isEnabled() && Ctl(dialog, 3017)->isEnabled());
        QVERIFY(Ctl(dialog, 3028)->isEnabled());
        // Filled in on purpose, so that the emptying by the next click can be seen.
        SetText(dialog, 3003, "01.01.2020");
        Click(dialog, 3011); // Greater: the second date is emptied and off
        QCOMPARE(Ctl<QLineEdit>(dialog, 3003)->text(), QString("  .  .    "));
        QVERIFY(!Ctl(dialog, 3003)->isEnabled());

        // Checked only to give Reset something to clear.
        Click(dialog, 3004);
        Click(dialog, 3024); // Reset: the record at once, the controls after it
        QCOMPARE(ext.SizeOperator, 3008);
        QCOMPARE(ext.DateOperator, 3010);
        QCOMPARE(ext.DateKind, 3027);
        QCOMPARE(ext.SizeText, std::string("0"));
        QCOMPARE(ext.DateFromText, std::string("  .  .    "));
        // One sum covers the three flags and the size value, all of which Reset sets to 0.
        QCOMPARE(ext.SizeCheck + ext.DateCheck + ext.Check83 + ext.SizeValue, 0);
        QVERIFY(!Checked(dialog, 3023) && !Checked(dialog, 3005) && !Checked(dialog, 3004));
        QVERIFY(Checked(dialog, 3010));
        QCOMPARE(Ctl<QLineEdit>(dialog, 3020)->text(), QString("0"));
        // Reset has changed the record without Ok, and the dialog stays open for new input.
        QVERIFY(dialog.isVisible());
    }

    // Dialog 105.
    void filePatterns() {
        // Three dialogs work on the same set one after the other, so each starts from what the one
        // before left in it.
        FilePatternSet set;
        set.Patterns = {"*.BAK", "", "", ""};
        set.AcceptSelected = 1;
        // UsePatterns is derived from the patterns and has to be brought up to date after they are
        // set directly.
        RefreshUsePatterns(set);
        {
            FilePatternsDialog dialog(set, nullptr);
            dialog.show();
            QVERIFY(Checked(dialog, 7013) && Ctl(dialog, 7013)->isEnabled());
            QCOMPARE(TextColour(dialog, 7013), kGreen);
            // This was the only pattern, so without it the box has nothing to apply to and is
            // disabled. Text in any one of the fields, such as 7003 below, is enough to enable it
            // again.
            SetText(dialog, 7000, "");
            QVERIFY(!Ctl(dialog, 7013)->isEnabled());
            SetText(dialog, 7003, "*.tmp");
            QVERIFY(Ctl(dialog, 7013)->isEnabled());
            dialog.close(); // without storing
            // Both fields were edited before closing, but the record still has the pattern it
            // started with.
            QCOMPARE(set.Patterns[0], std::string("*.BAK"));
            QCOMPARE(set.UsePatterns, 1);
        }
        {
            FilePatternsDialog dialog(set, nullptr);
            dialog.show();
            // Ok turns the text into upper case, so "read*.me" is stored as "READ*.ME". The field
            // 7004 belongs to the second pattern, and the first one is kept as it was.
            SetText(dialog, 7004, "read*.me");
            Click(dialog, 7014);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(set.Patterns, (std::array<std::string, 4>{"*.BAK", "READ*.ME", "", ""}));
            QCOMPARE(set.UsePatterns, 1);
        }
        {
            FilePatternsDialog dialog(set, nullptr);
            dialog.show();
            Click(dialog, 7015); // Clear: fields, patterns and box
            QVERIFY(Ctl<QLineEdit>(dialog, 7000)->text().isEmpty());
            QVERIFY(!Checked(dialog, 7013) && !Ctl(dialog, 7013)->isEnabled());
            // Clear works on the record at once, with no Ok after it.
            QCOMPARE(set.Patterns[0], std::string());
            QCOMPARE(set.UsePatterns + set.AcceptSelected, 0);
        }
    }

    // Dialog 109.
    void attributes() {
        // System and Archive are left at their default, which accepts either state. That gives the
        // dialog one attribute of each kind to show.
        AttributeFilter filter;
        filter.ReadOnly = kAttrSet;
        filter.Hidden = kAttrClear;
        {
            AttributesDialog dialog(filter, nullptr);
            dialog.show();
            // The three states of a box stand for the three filter values: checked for set,
            // unchecked for clear and partially checked for either.
            QCOMPARE(Ctl<QCheckBox>(dialog, 11001)->checkState(), Qt::Checked);
            QCOMPARE(Ctl<QCheckBox>(dialog, 11002)->checkState(), Qt::Unchecked);
            QCOMPARE(Ctl<QCheckBox>(dialog, 11003)->checkState(), Qt::PartiallyChecked);
            QVERIFY(Ctl<QCheckBox>(dialog, 11004)->isTristate());
            Click(dialog, 11000);
            Ctl<QCheckBox>(dialog, 11004)->setCheckState(Qt::Checked);
            Click(dialog, 11008); // Cancel
            // Both changes above were made in the controls only, so Cancel leaves the record with
            // the filter off and Archive at either.
            QCOMPARE(filter.UseAttributes, 0);
            QCOMPARE(filter.Archive, kAttrEither);
        }
        {
            AttributesDialog dialog(filter, nullptr);
            dialog.show();
            // The same changes as before, now ended with Ok, to show that only the closing button
            // makes the difference.
            Click(dialog, 11000);
            QCOMPARE(TextColour(dialog, 11000), kGreen);
            Ctl<QCheckBox>(dialog, 11004)->setCheckState(Qt::Checked);
            Click(dialog, 11006);
            QCOMPARE(filter.UseAttributes, 1);
            QCOMPARE(filter.Archive, kAttrSet);
            // An attribute that was not touched goes through the dialog and back unchanged.
            QCOMPARE(filter.Hidden, kAttrClear);
        }
        {
            AttributesDialog dialog(filter, nullptr);
            dialog.show();
            Click(dialog, 11007); // Clear: the controls only
            QVERIFY(!Checked(dialog, 11000));
            QCOMPARE(Ctl<QCheckBox>(dialog, 11001)->checkState(), Qt::PartiallyChecked);
            dialog.close();
            // Unlike Clear for the file patterns, this one waits for Ok: after closing, the record
            // still has the filter on and ReadOnly set.
            QCOMPARE(filter.UseAttributes, 1);
            QCOMPARE(filter.ReadOnly, kAttrSet);
        }
    }

    // Dialog 116.
    void metaCharsMustBeUnequivocal_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The backslash already has another meaning in the default set, so this field may not take
        // it as well.
        QTest::newRow("two meanings") << 18018 << "\\" << false;
        // An empty field and a two-byte character are refused with the same message as a doubled
        // one.
        QTest::newRow("empty field") << 18004 << "" << false;
        // The sign is one character on screen but two bytes in UTF-8, while a meta character is a
        // single char.
        QTest::newRow("two bytes") << 18004 << QString::fromUtf8("§") << false;
        QTest::newRow("new and unique") << 18004 << "&" << true;
    }
    void metaCharsMustBeUnequivocal() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Settings settings(*profile);
        // Written before the dialog exists, while meta still has its default. The "+" seen later
        // can therefore only come from the profile.
        settings.WriteMetaChar("Joker", '+');
        MetaCharSet meta;
        MetaCharsDialog dialog(meta, settings, messages, nullptr);
        dialog.show();
        // Opening reads the profile.
        QCOMPARE(Ctl<QLineEdit>(dialog, 18002)->text(), QString("+"));
        QCOMPARE(meta.Joker, '+');
        Ctl<QLineEdit>(dialog, field)->setText(text);
        Click(dialog, 18012);
        if (!accepted) {
            QCOMPARE(messages.Texts(),
                     std::vector<std::string>{"You choose the same character for two different "
                                              "meanings.These characters have to be "
                                              "unequivocal.Correct it please."});
            QVERIFY(dialog.isVisible());
            // After a refusal neither the record nor the profile has changed, whichever field was
            // wrong.
            QCOMPARE(meta.Alpha, '@');
            QCOMPARE(meta.EndRepeat, '}');
            QCOMPARE(settings.QueryMetaChar("Alpha"), '@');
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(meta.Alpha, '&');
        QCOMPARE(settings.QueryMetaChar("Alpha"), '&');
        // The value read at opening has not been lost by storing the new one.
        QCOMPARE(settings.QueryMetaChar("Joker"), '+');
    }

    // Dialog 120.
    void workingOptionsThreads_data() {
        QTest::addColumn<QString>("threads");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0"
                              << "0 threads are no good Idea because you would be looping for the "
                                 "rest of your life! QOB sets the value back to the old one!";
        // Negative numbers share the message for zero, although the text speaks of 0 threads.
        QTest::newRow("negative like zero")
            << "-5"
            << "0 threads are no good Idea because you would be looping for the rest of your "
               "life! QOB sets the value back to the old one!";
        // 4095 is the highest number accepted, and 5000 lies above it.
        QTest::newRow("too many") << "5000"
                                  << "Values higher then 4095 threads are not accepted! QOB sets "
                                     "the value back to the old one!";
        QTest::newRow("accepted") << "250"
                                  << "";
    }
    void workingOptionsThreads() {
        QFETCH(QString, threads);
        QFETCH(QString, message);
        Settings settings(*profile);
        // Written before opening, so that the 7 in the spin button shows that the dialog starts
        // from the profile.
        settings.WriteContextLines("7");
        WorkingOptions working;
        std::vector<int32_t> handles;
        std::vector<bool> bubbles;
        // The callbacks note what the dialog passes on. They hold the two lists by reference, so
        // the lists are declared before the dialog that calls them.
        WorkingOptionsServices services{[&](int32_t n) { handles.push_back(n); },
                                        [&](bool on) { bubbles.push_back(on); }};
        WorkingOptionsDialog dialog(working, settings, messages, services, nullptr);
        dialog.show();
        QCOMPARE(Ctl<QLineEdit>(dialog, 19011)->text(), QString("100"));
        QCOMPARE(Ctl<QSpinBox>(dialog, 19017)->value(), 7);
        QVERIFY(Checked(dialog, 19014) && Checked(dialog, 19019));
        Click(dialog, 19000);
        // Bubble help starts checked, so this click switches it off, while the click before it
        // switches the access warning on.
        Click(dialog, 19019);
        Ctl<QSpinBox>(dialog, 19017)->setValue(12);
        SetText(dialog, 19011, qPrintable(threads));
        Click(dialog, 19001);
        // The boxes are kept whatever the threads value.
        QCOMPARE(working.WarnOnAccessDenied, 1);
        QCOMPARE(settings.QueryWarnOnAccessDenied(), 1);
        QCOMPARE(working.BubbleHelp, 0);
        QCOMPARE(settings.QueryBubbleHelp(), 0);
        // The callback is called once with the new state, also when the threads value is refused
        // afterwards.
        QCOMPARE(bubbles, std::vector<bool>{false});
        QCOMPARE(working.ContextLines, 12);
        QCOMPARE(settings.QueryContextLines(), std::string("12"));
        if (!message.isEmpty()) {
            QCOMPARE(messages.Texts(), std::vector<std::string>{message.toStdString()});
            QVERIFY(dialog.isVisible());
            // A refused value is replaced in the field by the old one. The record and the profile
            // keep 100, and the callback for the limit is not called.
            QCOMPARE(Ctl<QLineEdit>(dialog, 19011)->text(), QString("100"));
            QCOMPARE(working.ThreadsLimit, 100);
            QVERIFY(handles.empty());
            QCOMPARE(settings.QueryThreadsLimit(), std::string("100"));
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(working.ThreadsLimit, 250);
        // An accepted limit goes to the record, the profile and the callback alike.
        QCOMPARE(handles, std::vector<int32_t>{250});
        QCOMPARE(settings.QueryThreadsLimit(), std::string("250"));
    }

    void workingOptionsScheduleAndSizeLimit() {
        Settings settings(*profile);
        WorkingOptions working;
        working.FileSizeLimit = 4096;
        WorkingOptionsDialog dialog(working, settings, messages, {}, nullptr);
        dialog.show();
        // The focus check further down needs a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(Ctl(dialog, 19010)->isEnabled());
        Click(dialog, 19013); // stored at once, the size field off
        // The schedule method goes into the record and the profile with the click itself and does
        // not wait for Ok.
        QCOMPARE(working.ScheduleMethod, 0);
        QCOMPARE(settings.QueryScheduleMethod(), 0);
        QVERIFY(!Ctl(dialog, 19010)->isEnabled() && !Ctl(dialog, 19008)->isEnabled());
        // Goes back to the other method, because the size field tested next is disabled under the
        // first.
        Click(dialog, 19014);
        Click(dialog, 19016); // no context lines: the spin button off, the count not written
        QVERIFY(!Ctl(dialog, 19017)->isEnabled() && !Ctl(dialog, 19018)->isEnabled());
        SetText(dialog, 19010, "-1");
        // The beep record is shared by the whole program, so it is emptied just before Ok. A count
        // of 1 then belongs to this click.
        ResetRecordedBeeps();
        Click(dialog, 19001);
        // A negative size limit: the old value back, the alarm and the focus on the field.
        QVERIFY(QTest::qWaitFor([] { return RecordedBeeps().count == 1; }));
        QCOMPARE(Ctl<QLineEdit>(dialog, 19010)->text(), QString("4096"));
        QVERIFY(Ctl(dialog, 19010)->hasFocus());
        QVERIFY(dialog.isVisible());
        QCOMPARE(working.FileSizeLimit, 4096);
        // For the size limit the alarm takes the place of a message box.
        QVERIFY(messages.Texts().empty());
        // The same dialog is used again: after a refusal it has to accept a corrected value.
        SetText(dialog, 19010, "500");
        Click(dialog, 19001);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(working.FileSizeLimit, 500);
        QCOMPARE(settings.QueryFileSizeLimit(), std::string("500"));
        QCOMPARE(working.DispFoundLine, 0);
        // Without context lines the count is not stored, so the query still gives its default of
        // 3.
        QCOMPARE(settings.QueryContextLines(), std::string("3")); // not written
    }

    // Dialog 128.
    void extremesChoicesAreOneGroup() {
        ExtremesOptions extremes;
        // Counts how often the dialog calls for the date and size options, which it reaches only
        // through the callback given to it.
        int dateSize = 0;
        ExtremesDialog dialog(
            extremes, [&] { ++dateSize; }, nullptr);
        dialog.show();
        QCOMPARE(Ctl<QSpinBox>(dialog, 27003)->value(), 100);
        QCOMPARE(Ctl<QSpinBox>(dialog, 27003)->maximum(), 100000);
        QVERIFY(Checked(dialog, 27006));
        // Qt by itself excludes radio buttons only among children of one parent. These lie in
        // different frames, so the dialog has to join them into one group.
        Click(dialog, 27011); // in the other frame: the age choice goes
        QVERIFY(!Checked(dialog, 27006) && Checked(dialog, 27011));
        Click(dialog, 27010);
        QVERIFY(!Checked(dialog, 27011) && Checked(dialog, 27010));
        Click(dialog, 27015);
        // The button calls the callback once and leaves the dialog open for the steps below.
        QCOMPARE(dateSize, 1);
        Click(dialog, 27012);
        QCOMPARE(TextColour(dialog, 27012), kGreen);
        Ctl<QSpinBox>(dialog, 27003)->setValue(3);
        Click(dialog, 27000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(extremes.Smallest, 1);
        // The group leaves just one choice on, so the other three flags add up to 0.
        QCOMPARE(extremes.Oldest + extremes.Largest + extremes.MostRecent, 0);
        QCOMPARE(extremes.UseExtremes, 1);
        QCOMPARE(extremes.Count, 3);

        // A second dialog on the stored record: another choice followed by Cancel must leave
        // Smallest on.
        ExtremesDialog again(extremes, {}, nullptr);
        again.show();
        Click(again, 27008);
        Click(again, 27001); // Cancel
        QCOMPARE(extremes.Smallest, 1);
        QCOMPARE(extremes.MostRecent, 0);
    }
};

// Supplies main with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CriteriaDialogsTest)
#include "criteria_dialogs_test.moc"
