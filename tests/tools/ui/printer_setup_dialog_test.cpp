// The printer dialog: its controls, what it shows on opening (queues, default queue, font,
// heading, margin and tabs), picking a queue, the font and page setup it keeps, and what Ok,
// Cancel and closing the frame keep.
#include "gui/control_lookup.h"
#include "gui/fonts.h"
#include "gui/qt_message_service.h"
#include "gui/support/dialog_driver.h"
#include "platform/scoped_seam.h"
#include "tools/ui/printer_setup_dialog.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace qob;
using namespace qob::test;
using D = PrinterSetupDialog;

namespace {

// The queues and the print font of one test, and what the dialog writes back.
struct Sources {
    // The tests rely on this order: row 0 is LASER, row 1 the default LPT1Q, row 2 the PDF file.
    // They pick list rows and erase vector elements by these positions, so a new queue belongs at
    // the end, and the expected count of 3 changes with it.
    std::vector<PrinterQueue> queues{
        {"LASER", "Laser on the second floor", false, false},
        {"LPT1Q", "Matrix printer LPT1", false, false},
        {std::string(kPdfQueueName), std::string(kPdfQueueName), false, true},
    };
    // Ends in a semicolon on purpose: the dialog has to cut it off, so that "LPT1Q;" finds the
    // queue LPT1Q and settings.queueName becomes "LPT1Q".
    std::string defaultQueue = "LPT1Q;";
    // Left as constructed, it counts as no stored font, and the dialog falls back to Courier.
    FontAttrs font;
    std::string pointSize = "8.0";
    // Each write is appended, so an empty vector proves that nothing was written and the size
    // tells how often it was.
    std::vector<FontAttrs> writtenFonts;
    std::vector<std::string> writtenSizes;
    int enumerations = 0;

    // The callbacks hold this object's address. It must therefore outlive the dialog and stay
    // where it is, but a test may change its members while the dialog is open and the next call
    // sees the change.
    PrinterDialogSources Get() {
        PrinterDialogSources s;
        // Hands out a copy of the queues as they are at the time of the call, which is how a test
        // makes a queue disappear after the dialog has filled its list.
        s.queues = [this] {
            ++enumerations;
            return queues;
        };
        s.defaultQueue = [this] { return defaultQueue; };
        s.readFont = [this] { return font; };
        s.writeFont = [this](const FontAttrs& f) { writtenFonts.push_back(f); };
        s.readPointSize = [this] { return pointSize; };
        s.writePointSize = [this](const std::string& size) { writtenSizes.push_back(size); };
        return s;
    }
};

// Reads what a label shows at this moment. The id has to belong to a QLabel, as the pointer is
// used unchecked.
QString Text(const QWidget& dialog, int id) {
    return FindControl<QLabel>(&dialog, id)->text();
}

} // namespace

// Each test function builds its own settings, sources and dialog; only the recorded message boxes
// and their responder are members, and init() and cleanup() renew those around every function and
// data row.
class PrinterSetupDialogTest : public QObject {
    Q_OBJECT

    std::vector<std::string> boxes_;
    // What InstallSeam returned for the message responder. cleanup() runs it to end the
    // installation that init() began.
    ScopeExit responder_;

    template <class T = QWidget> static T* Ctl(const QWidget& dialog, int id) {
        return FindControl<T>(&dialog, id);
    }

private slots:
    // QtTest calls this before each test function and again before each data row, so the box
    // counts start from zero every time.
    void init() {
        boxes_.clear();
        // Records the text and answers Ok at once, so no box waits for a user and a test can
        // compare the texts in the order they came.
        responder_ = InstallSeam(SetMessageResponder, [this](const MessageBox& box) {
            boxes_.push_back(box.text);
            return MessageButton::Ok;
        });
    }
    // Also runs after a failed check, because a failing QCOMPARE only returns from the test
    // function. The responder never reaches into the next test.
    void cleanup() { responder_.Run(); }

    void controlsAndTexts() {
        PrintSettings settings;
        Sources sources;
        D dialog(settings, sources.Get(), nullptr);
        QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a Printer setup and printing"));
        QCOMPARE(dialog.DialogId(), 125);
        const std::pair<int, const char*> statics[] = {
            {24010, "File:"},   {24011, "Font:"},       {24009, "Printer:"},
            {24012, "Heading"}, {24013, "Left margin"}, {24014, "Expand tabs to"},
            {24015, "blanks"}};
        for (auto [id, text] : statics)
            QCOMPARE(Text(dialog, id), QString(text));
        // The ampersand marks the shortcut letter and is part of what text() returns, so it has to
        // be in the expected strings.
        const std::pair<int, const char*> buttons[] = {{24001, "&Ok"},
                                                       {24004, "&Fonts"},
                                                       {24005, "&Setup"},
                                                       {24002, "&Cancel"},
                                                       {24003, "&Help"}};
        for (auto [id, text] : buttons)
            QCOMPARE(Ctl<QPushButton>(dialog, id)->text(), QString(text));
        // As the default button, Ok is what Enter presses in a QDialog unless the focused widget
        // handles the key first; pickingAQueue() checks that the list does.
        QVERIFY(Ctl<QPushButton>(dialog, 24001)->isDefault());
        QCOMPARE(Ctl<QLineEdit>(dialog, 24016)->maxLength(), 260);
        QVERIFY(Ctl<QListWidget>(dialog, 24000));
        std::vector<int> panels;
        // The handler writes to panels by reference, so panels is declared before it and outlives
        // it. The result is kept in a variable to hold the handler in place through the click.
        const auto help =
            InstallSeam(ProgramDialog::SetHelpHandler, [&](int panel) { panels.push_back(panel); });
        dialog.show();
        Ctl<QPushButton>(dialog, 24003)->click();
        // Help passes on the dialog's own number, the same 125 that DialogId() returned, exactly
        // once.
        QCOMPARE(panels, std::vector<int>{125});
        QVERIFY(dialog.isVisible());
    }

    // Runs twice on the same settings. The first round's Ok leaves 40 and 9 in them, which the
    // second round must not show: margin and tabs open at 0 and 3 again, while document name and
    // heading do come from the settings.
    void openingShowsTheDefaultsEveryTime() {
        PrintSettings settings;
        settings.documentName = "C:\\WORK\\README.TXT";
        settings.heading = "QOB V7.5a Output PrintDate: 1.2.2024";
        settings.leftMargin = 12;
        settings.tabExpansion = 8;
        Sources sources;
        for (int round = 0; round < 2; ++round) {
            D dialog(settings, sources.Get(), nullptr);
            QCOMPARE(Text(dialog, 24006), QString("C:\\WORK\\README.TXT"));
            QCOMPARE(Ctl<QLineEdit>(dialog, 24016)->text(),
                     QString("QOB V7.5a Output PrintDate: 1.2.2024"));
            // Margin and tabs start at 0 and 3 whatever was used last.
            QCOMPARE(Ctl<QSpinBox>(dialog, 24018)->value(), 0);
            QCOMPARE(Ctl<QSpinBox>(dialog, 24017)->value(), 3);
            // Every queue in the spooler's order, the default one chosen and shown.
            auto* list = Ctl<QListWidget>(dialog, 24000);
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->item(0)->text(), QString("Laser on the second floor"));
            QCOMPARE(list->item(2)->text(), QString("PDF file (QOB)"));
            QCOMPARE(list->currentRow(), 1);
            QCOMPARE(Text(dialog, 24008), QString("Matrix printer LPT1"));
            // The constructor already puts the default queue into the settings, before any button
            // is pressed. A job printed after a plain Ok therefore has a queue.
            QCOMPARE(settings.queueName, std::string("LPT1Q"));
            QCOMPARE(settings.defaultQueueName, std::string("LPT1Q"));
            QCOMPARE(settings.defaultDescription, std::string("Matrix printer LPT1"));
            dialog.show();
            Ctl<QSpinBox>(dialog, 24018)->setValue(40);
            Ctl<QSpinBox>(dialog, 24017)->setValue(9);
            Ctl<QPushButton>(dialog, 24001)->click();
            // Proves that Ok stored the values, without which the second round would not test
            // anything new.
            QCOMPARE(settings.leftMargin, 40);
            QCOMPARE(settings.tabExpansion, 9);
        }
        QVERIFY(boxes_.empty());
    }

    // Reads the limits from the spin boxes themselves; Qt clamps typed and set values to them, so
    // no value outside reaches the settings.
    void marginAndTabsStayInTheirRanges() {
        PrintSettings settings;
        Sources sources;
        D dialog(settings, sources.Get(), nullptr);
        const std::tuple<int, int, int> ranges[] = {{24018, 0, 99}, {24017, 0, 25}};
        for (auto [id, low, high] : ranges) {
            auto* spin = Ctl<QSpinBox>(dialog, id);
            QCOMPARE(spin->minimum(), low);
            QCOMPARE(spin->maximum(), high);
        }
    }

    // An empty message column means that no box may appear. The chosen column holds the queue's
    // name, which differs from the description shown for LASER.
    void whichQueueIsChosenFirst_data() {
        QTest::addColumn<QString>("defaultQueue");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::newRow("the spooler's default") << "LASER"
                                               << "LASER"
                                               << "";
        QTest::newRow("no default: the PDF file") << ""
                                                  << "PDF file (QOB)"
                                                  << "";
        // Here the dialog reports the missing queue and then goes on with the PDF file, the same
        // choice as without a default.
        QTest::newRow("a default the spooler does not offer")
            << "GONE"
            << "PDF file (QOB)"
            << "Couldn't find queue for printer GONE.";
    }
    void whichQueueIsChosenFirst() {
        QFETCH(QString, defaultQueue);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        PrintSettings settings;
        Sources sources;
        // Replaces "LPT1Q;". These names carry no semicolon, so both forms of the default are
        // covered.
        sources.defaultQueue = defaultQueue.toStdString();
        D dialog(settings, sources.Get(), nullptr);
        QCOMPARE(QString::fromStdString(settings.queueName), chosen);
        // Compares the marked row with the label instead of a fixed text, since both must show the
        // same description. For LASER that is "Laser on the second floor" in both places.
        QCOMPARE(Ctl<QListWidget>(dialog, 24000)->currentItem()->text(), Text(dialog, 24008));
        // Turns "no box" into an empty string, so that one comparison serves all rows.
        QCOMPARE(boxes_.empty() ? QString() : QString::fromStdString(boxes_.front()), message);
    }

    void withoutQueuesItClosesAsCancelled() {
        PrintSettings settings;
        Sources sources;
        sources.queues.clear();
        // Has to return by itself: nothing here would press a button, so a dialog that opened and
        // waited would hang the test.
        QVERIFY(!RunPrinterSetupDialog(nullptr, settings, sources.Get()));
        QCOMPARE(boxes_, std::vector<std::string>{"No printer queue installed!"});
    }

    void pickingAQueue() {
        PrintSettings settings;
        Sources sources;
        D dialog(settings, sources.Get(), nullptr);
        dialog.show();
        auto* list = Ctl<QListWidget>(dialog, 24000);
        // A click alone chooses nothing; a double click or Enter does, and Enter presses no
        // button.
        list->setCurrentRow(0);
        // Moving the current row leaves the settings on the queue chosen at opening; the marked
        // row and the chosen queue are separate states.
        QCOMPARE(settings.queueName, std::string("LPT1Q"));
        // Focus goes to the list first, as it would for a user who presses Enter there.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        // If the list let the key through, it would reach the default button Ok and close the
        // dialog, and this check would fail.
        QVERIFY(dialog.isVisible());
        QCOMPARE(settings.queueName, std::string("LASER"));
        QCOMPARE(settings.selectedDescription, std::string("Laser on the second floor"));
        QCOMPARE(Text(dialog, 24008), QString("Laser on the second floor"));
        // visualItemRect() gives viewport coordinates, so the mouse events below go to viewport()
        // and not to the list itself.
        const QRect pdf = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pdf.center());
        // The single click on the PDF row has only marked it; LASER from the Enter above is still
        // the choice.
        QCOMPARE(settings.queueName, std::string("LASER"));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, pdf.center());
        QCOMPARE(settings.queueName, std::string("PDF file (QOB)"));
        QCOMPARE(Text(dialog, 24008), QString("PDF file (QOB)"));

        // A queue the spooler dropped meanwhile stays unchosen.
        sources.queues.erase(sources.queues.begin());
        // The list still has its LASER row although the source no longer offers that queue. Enter
        // on it makes the dialog ask for the queues again, and the failed search leaves the
        // earlier choice and its label as they were.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Enter);
        QCOMPARE(boxes_, std::vector<std::string>{"Couldn't find queue for printer LASER."});
        QCOMPARE(settings.queueName, std::string("PDF file (QOB)"));
        QCOMPARE(Text(dialog, 24008), QString("PDF file (QOB)"));
        // And none left at all.
        sources.queues.clear();
        QTest::keyClick(list, Qt::Key_Enter);
        // One box from the LASER attempt before and two from this one: an empty enumeration is
        // reported first, then that printing is impossible.
        QCOMPARE(boxes_.size(), size_t(3));
        QCOMPARE(boxes_[1], std::string("No printer queue installed!"));
        QCOMPARE(boxes_[2], std::string("Can't open queue devices. Printing is not possible."));
        QVERIFY(dialog.isVisible());
    }

    // The two forms of the print font. With useFaceName 1 the point size is a whole number, 10.5
    // becoming 10. With 0 it is fixed point with 16 fraction bits: 12.5 * 65536 = 819200, which is
    // 25 << 15.
    void theFontOnOpening_data() {
        QTest::addColumn<QString>("face"); // stored "Printfont", empty: none
        QTest::addColumn<QString>("size"); // stored "PrintFontPointSize"
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("useFaceName");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("none stored") << ""
                                     << "8.0"
                                     << "Courier Pointsize 8.0" << 1 << 8;
        QTest::newRow("a size cut to whole points") << ""
                                                    << "10.5"
                                                    << "Courier Pointsize 10.5" << 1 << 10;
        // Text that is not a number falls back to 8.0, in the label as well as in the settings.
        QTest::newRow("no usable size") << ""
                                        << "big"
                                        << "Courier Pointsize 8.0" << 1 << 8;
        // The label repeats the stored size text with its four decimals instead of formatting the
        // number anew.
        QTest::newRow("a stored font") << "Helvetica"
                                       << "12.5000"
                                       << "Helvetica Pointsize 12.5000" << 0 << (25 << 15);
    }
    void theFontOnOpening() {
        QFETCH(QString, face);
        QFETCH(QString, size);
        QFETCH(QString, text);
        QFETCH(int, useFaceName);
        QFETCH(int, pointSize);
        PrintSettings settings;
        Sources sources;
        // An empty face is the "none stored" case of the first three rows.
        sources.font.FaceName = face.toStdString();
        sources.pointSize = size.toStdString();
        D dialog(settings, sources.Get(), nullptr);
        QCOMPARE(Text(dialog, 24007), text);
        QCOMPARE(settings.useFaceName, useFaceName);
        QCOMPARE(settings.pointSize, pointSize);
        // Only the members that belong to the chosen form are compared; the others have no
        // expected value here.
        if (useFaceName) {
            QCOMPARE(settings.faceName, std::string("Courier"));
            QCOMPARE(settings.fontSelection, 0u);
        } else {
            QCOMPARE(settings.fontAttrs, sources.font);
        }
    }

    void fontsKeepsTheChosenFont() {
        PrintSettings settings;
        Sources sources;
        D dialog(settings, sources.Get(), nullptr);
        dialog.show();
        QFont started;
        // Copies the open flag while the font dialog is up, since it is back at 0 by the time the
        // click returns.
        int openMeanwhile = 0;
        {
            // Has to be armed before the click: the click returns only after the font dialog has
            // closed. The block ends this callback before the next one is set up, so the second
            // dialog is not cancelled too.
            WhenOpen<QFontDialog> cancel([&](QFontDialog* d) {
                started = d->currentFont();
                openMeanwhile = settings.fontDialogOpen;
                d->reject();
            });
            Ctl<QPushButton>(dialog, 24004)->click();
        }
        // It starts on the font the job would use; cancelled, nothing changes.
        QCOMPARE(QFontInfo(started).family(), HostFamily("Courier"));
        QCOMPARE(started.pointSize(), 8);
        QCOMPARE(openMeanwhile, 1);
        QCOMPARE(settings.fontDialogOpen, 0);
        QCOMPARE(settings.useFaceName, 1);
        QCOMPARE(Text(dialog, 24007), QString("Courier Pointsize 8.0"));
        // A cancelled choice must not reach the stored font either.
        QVERIFY(sources.writtenFonts.empty());

        WhenOpen<QFontDialog> choose([&](QFontDialog* d) {
            d->setCurrentFont(QFont("DejaVu Sans Mono", 11));
            PressOk(d);
        });
        Ctl<QPushButton>(dialog, 24004)->click();
        QCOMPARE(settings.useFaceName, 0);
        // Fixed point again: 11 << 16 is 720896, and the same size is shown and stored as
        // "11.0000". From here on the settings use the font attributes, not the face name.
        QCOMPARE(settings.pointSize, 11 << 16);
        QCOMPARE(settings.fontAttrs.FaceName, std::string("DejaVu Sans Mono"));
        QCOMPARE(Text(dialog, 24007), QString("DejaVu Sans Mono Pointsize 11.0000"));
        // Exactly one write, and of the very attributes the settings now hold, so the stored font
        // and the next job agree.
        QCOMPARE(sources.writtenFonts.size(), size_t(1));
        QCOMPARE(sources.writtenFonts[0], settings.fontAttrs);
        QCOMPARE(sources.writtenSizes, std::vector<std::string>{"11.0000"});
        QCOMPARE(settings.fontDialogOpen, 0);
        QVERIFY(dialog.isVisible());
    }

    void setupKeepsThePageOfTheChosenPrinter() {
        PrintSettings settings;
        Sources sources;
        // The PDF queue is taken because Setup works on it without a printer of the host's; the
        // usual default LPT1Q would only bring an error box.
        sources.defaultQueue = std::string(kPdfQueueName);
        D dialog(settings, sources.Get(), nullptr);
        dialog.show();
        {
            // QPageSetupDialog gives no public access to its orientation buttons, so the radio
            // button is looked up by its object name inside the dialog.
            WhenOpen<QPageSetupDialog> landscape([](QPageSetupDialog* d) {
                auto* button = d->findChild<QRadioButton*>("landscape");
                QVERIFY(button);
                button->click();
                d->accept();
            });
            Ctl<QPushButton>(dialog, 24005)->click();
        }
        // The page is kept as soon as the page setup is accepted, before Ok in the printer dialog.
        // It is stored with the printer's name, which ties it to that queue.
        QVERIFY(settings.pageSetup.set);
        QCOMPARE(settings.pageSetup.printerName, std::string(kPdfQueueName));
        QVERIFY(settings.pageSetup.landscape);
        QVERIFY(!settings.pageSetup.pageSizeId.empty());

        // The next Setup starts from it; cancelled, it stays.
        bool startedLandscape = false;
        {
            WhenOpen<QPageSetupDialog> cancel([&](QPageSetupDialog* d) {
                auto* button = d->findChild<QRadioButton*>("landscape");
                // A button that is not found counts as "not landscape", so the check after the
                // click fails instead of passing unnoticed.
                startedLandscape = button && button->isChecked();
                d->reject();
            });
            Ctl<QPushButton>(dialog, 24005)->click();
        }
        QVERIFY(startedLandscape);
        // The rejected second setup must not reset the page kept by the first.
        QVERIFY(settings.pageSetup.landscape);

        // Ok keeps it for the jobs.
        Ctl<QPushButton>(dialog, 24001)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(settings.pageSetup.set && settings.pageSetup.landscape);
        QVERIFY(boxes_.empty());
    }

    // Setup can fail in two ways, each with its own message, and both leave the page unset and the
    // dialog open.
    void setupOnAQueueThatCannotBeSetUp() {
        PrintSettings settings;
        Sources sources; // LPT1Q: no printer of the host's
        D dialog(settings, sources.Get(), nullptr);
        dialog.show();
        Ctl<QPushButton>(dialog, 24005)->click();
        QCOMPARE(boxes_, std::vector<std::string>{"Wrong printer parameters."});
        // Removes LPT1Q, at index 1, while it is still the chosen queue. Setup looks the queue up
        // again at each click, so the message changes from wrong parameters to a queue not found.
        sources.queues.erase(sources.queues.begin() + 1);
        Ctl<QPushButton>(dialog, 24005)->click();
        QCOMPARE(boxes_.back(), std::string("Couldn't find queue for printer LPT1Q."));
        QVERIFY(!settings.pageSetup.set);
        QVERIFY(dialog.isVisible());
    }

    void cancelAndTheFrameKeepNothing_data() {
        QTest::addColumn<bool>("frame");
        QTest::newRow("Cancel") << false;
        QTest::newRow("closing the frame") << true;
    }
    // The old values 7 and 2 differ both from what the dialog shows on opening, 0 and 3, and from
    // the 20 entered here. Whichever of them leaked into the settings, a check below would catch
    // it.
    void cancelAndTheFrameKeepNothing() {
        QFETCH(bool, frame);
        PrintSettings settings;
        settings.heading = "old";
        settings.leftMargin = 7;
        settings.tabExpansion = 2;
        Sources sources;
        D dialog(settings, sources.Get(), nullptr);
        dialog.show();
        Ctl<QLineEdit>(dialog, 24016)->setText("new heading");
        Ctl<QSpinBox>(dialog, 24018)->setValue(20);
        if (frame)
            dialog.close();
        else
            Ctl<QPushButton>(dialog, 24002)->click();
        // Closing the frame has to end in the same result as Cancel, so that callers need not tell
        // the two apart.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(settings.heading, std::string("old"));
        QCOMPARE(settings.leftMargin, 7);
        QCOMPARE(settings.tabExpansion, 2);
    }

    void okKeepsTheHeading() {
        PrintSettings settings;
        Sources sources;
        D dialog(settings, sources.Get(), nullptr);
        dialog.show();
        Ctl<QLineEdit>(dialog, 24016)->setText("Inventory");
        Ctl<QPushButton>(dialog, 24001)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(settings.heading, std::string("Inventory"));
        // Ok stores all three fields, also the two nobody touched: they get their opening values 0
        // and 3.
        QCOMPARE(settings.leftMargin, 0);
        QCOMPARE(settings.tabExpansion, 3);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the definition. QTEST_MAIN supplies the main() with the QApplication that widgets need.
QTEST_MAIN(PrinterSetupDialogTest)
#include "printer_setup_dialog_test.moc"
