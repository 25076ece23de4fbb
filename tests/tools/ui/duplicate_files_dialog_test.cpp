// The duplicate files dialog: its controls, what it shows on opening, how its boxes depend on
// each other, and what Ok, Clear and closing the frame keep.
#include "gui/control_lookup.h"
#include "tools/ui/duplicate_files_dialog.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstring>

using namespace qob;
using D = DuplicateFilesDialog;

namespace {

// Text colours of the box that switches the duplicate search: green while it is on, red while it
// is off. The tests compare the exact palette colour.
const QColor kGreen(0, 146, 85);
const QColor kRed(226, 5, 5);

// The CONFIG.SYS names and the kept choice of one test, and what the dialog writes back.
struct Sources {
    // PATH is listed twice on purpose: both rows must appear, and a single kept PATH may choose
    // only one of them.
    std::vector<std::string> names{"PATH", "LIBPATH", "DPATH", "PATH"};
    // GONE is missing from the names above, so it can select no row. The order also differs from
    // the list, which shows whether a result follows the kept order or the list order.
    PathItems kept{{"LIBPATH", "GONE", "PATH"}, 0};
    // One entry for each time the dialog saved its choice; empty means it saved nothing.
    std::vector<PathItems> written;
    std::vector<bool> modes; // the duplicate mode as the main window was told

    // The functions are positional: read the names, read the kept choice, write the choice, report
    // the mode. They look into this object when called, so a test must change names or kept before
    // it builds the dialog, and the object must outlive the dialog.
    DuplicateDialogSources Get() {
        return {[this] { return names; }, [this] { return kept; },
                [this](const PathItems& items) { written.push_back(items); },
                [this](bool on) { modes.push_back(on); }};
    }
};

// Walks the rows from the top, so the result is ascending whatever order they were selected in.
std::vector<int> SelectedRows(const QListWidget* list) {
    std::vector<int> rows;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) rows.push_back(row);
    return rows;
}

} // namespace

// The helpers stand outside the private slots section, so Qt Test does not run them as tests.
class DuplicateFilesDialogTest : public QObject {
    Q_OBJECT

    template <class T = QWidget> static T* Ctl(const QWidget& dialog, int id) {
        return FindControl<T>(&dialog, id);
    }
    static bool Checked(const QWidget& dialog, int id) {
        return Ctl<QCheckBox>(dialog, id)->isChecked();
    }

private slots:
    void controlsAndTexts() {
        DuplicateSearchState state;
        Sources sources;
        D dialog(state, sources.Get(), nullptr);
        QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a duplicate files"));
        QCOMPARE(dialog.DialogId(), 126);
        // The tests below use these ids bare; this table and the checks after it show which
        // control each one is.
        const std::pair<int, const char*> boxes[] = {
            {25003, "Use specified values"},
            {25000, "Files must be of same size"},
            {25001, "Compare files"},
            {25007, "Mark files located in below pathes in output results listbox"},
            {25008, "Select all pathes"}};
        for (auto [id, text] : boxes)
            QCOMPARE(Ctl<QCheckBox>(dialog, id)->text(), QString(text));
        // Several rows can be chosen together, each toggled without dropping the others.
        QCOMPARE(Ctl<QListWidget>(dialog, 25006)->selectionMode(),
                 QAbstractItemView::MultiSelection);
        QCOMPARE(Ctl<QPushButton>(dialog, 25002)->text(), QString("&Ok"));
        QVERIFY(Ctl<QPushButton>(dialog, 25002)->isDefault());
        QCOMPARE(Ctl<QPushButton>(dialog, 25004)->text(), QString("&Clear"));
        QCOMPARE(Ctl<QPushButton>(dialog, 25005)->text(), QString("&Help"));
    }

    // Qt Test calls this first and then runs openingShowsTheRecord once for each row. The link is
    // the _data suffix, and the column names must match those in QFETCH.
    void openingShowsTheRecord_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("sameSize");
        QTest::addColumn<bool>("compare");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<bool>("selectAll");
        QTest::newRow("on, comparing, not marking") << true << true << true << false << false;
        // Select all is on in this row only, and the selection check shared by the three rows
        // shows that opening with it on does not select every path.
        QTest::newRow("off, marking") << false << false << false << true << true;
        QTest::newRow("on, same size only") << true << true << false << false << false;
    }
    void openingShowsTheRecord() {
        QFETCH(bool, enabled);
        QFETCH(bool, sameSize);
        QFETCH(bool, compare);
        QFETCH(bool, mark);
        QFETCH(bool, selectAll);
        DuplicateSearchState state;
        // The flags are numbers that other tests compare with 0 and 1; the bools convert to
        // exactly these.
        state.enabled = enabled;
        state.sameSize = sameSize;
        state.compareContents = compare;
        state.markInPaths = mark;
        state.selectAllPaths = selectAll;
        Sources sources;
        D dialog(state, sources.Get(), nullptr);

        QCOMPARE(Checked(dialog, 25003), enabled);
        QCOMPARE(Checked(dialog, 25000), sameSize);
        QCOMPARE(Checked(dialog, 25001), compare);
        QCOMPARE(Checked(dialog, 25007), mark);
        QCOMPARE(Checked(dialog, 25008), selectAll);
        // Comparing contents implies equal size, so that box is locked while comparing is on:
        // locked in the first row, free in the other two.
        QCOMPARE(Ctl(dialog, 25000)->isEnabled(), !compare);
        QCOMPARE(Ctl(dialog, 25003)->palette().color(QPalette::WindowText),
                 enabled ? kGreen : kRed);
        // The path list and its select-all box are of use only for marking, so both follow that
        // box.
        QCOMPARE(Ctl(dialog, 25008)->isEnabled(), mark);
        QCOMPARE(Ctl(dialog, 25006)->isEnabled(), mark);

        // Every setting name of CONFIG.SYS, and the kept names that are still offered chosen.
        auto* list = Ctl<QListWidget>(dialog, 25006);
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(1)->text(), QString("LIBPATH"));
        // LIBPATH selects row 1, GONE finds nothing, and the one PATH takes row 0. Row 3, the
        // second PATH, stays unselected.
        QCOMPARE(SelectedRows(list), (std::vector<int>{0, 1}));
        // The record takes over all three kept names in their kept order, GONE included; names no
        // longer offered drop out only with Ok.
        QCOMPARE(state.pathItemCount, 3);
        QCOMPARE(state.pathItems[0], std::string("LIBPATH"));
        QCOMPARE(state.pathItems[1], std::string("GONE"));
        QCOMPARE(state.pathItems[2], std::string("PATH"));
        QVERIFY(state.pathItems[3].empty());
        // Opening alone must not save anything back.
        QVERIFY(sources.written.empty());
    }

    void keptNamesMatchWholeAndByCase() {
        DuplicateSearchState state;
        Sources sources;
        sources.names = {"PATH", "LIBPATH", "DPATH", "PATH"};
        // "path" differs in case and "LIB" is only the start of a name, so neither selects a row.
        // The first two PATH entries take rows 0 and 3.
        sources.kept = {{"path", "LIB", "PATH", "PATH", "PATH"}, 0};
        D dialog(state, sources.Get(), nullptr);
        // Each kept PATH takes the next one listed; there is no third.
        QCOMPARE(SelectedRows(Ctl<QListWidget>(dialog, 25006)), (std::vector<int>{0, 3}));
    }

    void boxesFollowEachOther() {
        DuplicateSearchState state;
        Sources sources;
        D dialog(state, sources.Get(), nullptr);
        dialog.show();

        Ctl<QCheckBox>(dialog, 25003)->click(); // taken at once, recoloured
        QCOMPARE(state.enabled, 1);
        QCOMPARE(Ctl(dialog, 25003)->palette().color(QPalette::WindowText), kGreen);

        Ctl<QCheckBox>(dialog, 25001)->click(); // comparing means the same size
        QVERIFY(Checked(dialog, 25000) && !Ctl(dialog, 25000)->isEnabled());
        // Switching the comparison off unchecks the size box as well and unlocks it.
        Ctl<QCheckBox>(dialog, 25001)->click();
        QVERIFY(!Checked(dialog, 25000) && Ctl(dialog, 25000)->isEnabled());

        Ctl<QCheckBox>(dialog, 25007)->click();
        QVERIFY(Ctl(dialog, 25008)->isEnabled() && Ctl(dialog, 25006)->isEnabled());
        auto* list = Ctl<QListWidget>(dialog, 25006);
        // Rows 0 and 1 are already selected from the kept names; this adds the other two.
        Ctl<QCheckBox>(dialog, 25008)->click();
        QCOMPARE(SelectedRows(list), (std::vector<int>{0, 1, 2, 3}));
        // Unchecking empties the selection; it does not go back to the rows chosen on opening.
        Ctl<QCheckBox>(dialog, 25008)->click();
        QVERIFY(SelectedRows(list).empty());
        Ctl<QCheckBox>(dialog, 25007)->click();
        QVERIFY(!Ctl(dialog, 25008)->isEnabled() && !Ctl(dialog, 25006)->isEnabled());
        QCOMPARE(state.sameSize, 0); // the rest waits for Ok
        QCOMPARE(state.markInPaths, 0);
    }

    void okKeepsEverything() {
        DuplicateSearchState state;
        Sources sources;
        D dialog(state, sources.Get(), nullptr);
        dialog.show();
        // The size box is not clicked, yet sameSize ends up as 1 below, because comparing checks
        // it.
        for (int id : {25003, 25001, 25007})
            Ctl<QCheckBox>(dialog, id)->click();
        // Joins rows 0 and 1, which the kept names selected on opening.
        Ctl<QListWidget>(dialog, 25006)->item(2)->setSelected(true);
        Ctl<QPushButton>(dialog, 25002)->click();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(state.enabled, 1);
        QCOMPARE(state.sameSize, 1);
        QCOMPARE(state.compareContents, 1);
        QCOMPARE(state.markInPaths, 1);
        QCOMPARE(state.selectAllPaths, 0);
        // The record opened with LIBPATH, GONE, PATH. Ok rebuilds it from the selected rows 0, 1
        // and 2, so GONE is dropped and the order changes.
        QCOMPARE(state.pathItemCount, 3); // in list order
        QCOMPARE(state.pathItems[0], std::string("PATH"));
        QCOMPARE(state.pathItems[1], std::string("LIBPATH"));
        QCOMPARE(state.pathItems[2], std::string("DPATH"));
        QVERIFY(state.pathItems[3].empty());
        // Ok saves the choice exactly once, with the same names the record now holds.
        QCOMPARE(sources.written.size(), size_t(1));
        QCOMPARE(sources.written[0].Entries,
                 (std::vector<std::string>{"PATH", "LIBPATH", "DPATH"}));
        QCOMPARE(sources.modes, std::vector<bool>{true});
    }

    void okSwitchesTheDuplicateModeOff() {
        DuplicateSearchState state;
        state.enabled = 1;
        Sources sources;
        D dialog(state, sources.Get(), nullptr);
        dialog.show();
        // The search was on, so this click turns it off in the record at once, before Ok.
        Ctl<QCheckBox>(dialog, 25003)->click();
        QVERIFY(sources.modes.empty()); // only Ok tells the main window
        Ctl<QPushButton>(dialog, 25002)->click();
        QCOMPARE(sources.modes, std::vector<bool>{false});
        QCOMPARE(state.enabled, 0);
    }

    void clearChangesOnlyTheControls() {
        DuplicateSearchState state;
        // All four start at 1, so a Clear that wrote to the record would show up as a 0 below.
        state.enabled = state.sameSize = state.compareContents = state.markInPaths = 1;
        Sources sources;
        D dialog(state, sources.Get(), nullptr);
        dialog.show();
        Ctl<QPushButton>(dialog, 25004)->click();
        for (int id : {25003, 25000, 25001, 25007, 25008})
            QVERIFY(!Checked(dialog, id));
        // The size box was locked on opening by the comparison; clearing that one has to unlock it
        // too.
        QVERIFY(Ctl(dialog, 25000)->isEnabled());
        QVERIFY(SelectedRows(Ctl<QListWidget>(dialog, 25006)).empty());
        QCOMPARE(Ctl(dialog, 25003)->palette().color(QPalette::WindowText), kRed);
        QVERIFY(dialog.isVisible());
        // A click on this box would change the record at once, but Clear unchecks it without doing
        // so.
        QCOMPARE(state.enabled, 1);
        QCOMPARE(state.compareContents, 1);
        QVERIFY(sources.written.empty());
        QVERIFY(sources.modes.empty());
    }

    // The chosen names as the profile keeps them ("EnvPathItems", 26006 bytes): read back with
    // a damaged count and slot clamped, written in list order.
    void envPathItemsBytesRoundTrip() {
        // The layout is 6 bytes in front and 100 slots of 260 bytes: 6 + 100 * 260 = 26006. The
        // count is in the first two bytes, low byte first, so 0xff and 0x7f make 0x7fff.
        std::vector<std::uint8_t> bytes(kPathItemsSize, 0);
        bytes[0] = 0xff; // count 0x7fff: taken as 100
        bytes[1] = 0x7f;
        const char* names[] = {"LIBPATH", "GONE", "DPATH"};
        // The slots start at bytes 6, 266 and 526. No NUL is copied, since the zeroed buffer
        // already ends each name.
        for (size_t k = 0; k < 3; ++k)
            std::memcpy(&bytes[6 + 260 * k], names[k], std::strlen(names[k]));
        // Slot 99 fills bytes 25746 to 26005, the very end of the buffer, so reading on to a NUL
        // would run past it.
        std::memset(&bytes[6 + 260 * 99], 'Q', 260); // a slot without its NUL
        DuplicateSearchState state;
        Sources sources;
        DuplicateDialogSources io = sources.Get();
        // Replaces the plain in-memory reader, so the dialog gets its choice through the decoder.
        // Both lambdas refer to local vectors, which are declared before the dialog and so outlive
        // it.
        io.readChosen = [&bytes] { return DecodePathItems(bytes); };
        std::vector<std::uint8_t> written;
        io.writeChosen = [&written](const PathItems& items) { written = EncodePathItems(items); };
        D dialog(state, io, nullptr);
        QCOMPARE(state.pathItemCount, 100);
        // Of the 260 characters 259 are kept, leaving room for the closing NUL.
        QCOMPARE(state.pathItems[99], std::string(259, 'Q'));
        // GONE, the empty slots and the run of Q match no listed name, so only LIBPATH and DPATH
        // are selected.
        QCOMPARE(SelectedRows(Ctl<QListWidget>(dialog, 25006)), (std::vector<int>{1, 2}));
        dialog.show();
        Ctl<QPushButton>(dialog, 25002)->click();

        // The whole buffer is compared, so nothing of the old count, of GONE or of the Q slot may
        // survive. DPATH moves up from the third slot to the second, at byte 266.
        std::vector<std::uint8_t> expected(kPathItemsSize, 0);
        expected[0] = 2; // LIBPATH and DPATH, in list order
        std::memcpy(&expected[6], "LIBPATH", 7);
        std::memcpy(&expected[6 + 260], "DPATH", 5);
        QCOMPARE(written, expected);
    }

    void closingTheFrameIsOk() {
        DuplicateSearchState state;
        Sources sources;
        bool accepted = false;
        // The dialog is shown before its loop runs, so it is there when the call comes.
        QTimer::singleShot(0, this, [&] {
            // RunDuplicateFilesDialog creates the dialog itself and hands out no pointer, so it is
            // looked up among the open windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<D*>(w); dialog && dialog->isVisible()) {
                    FindControl<QCheckBox>(dialog, 25003)->click();
                    // Closing the window has to save like Ok instead of dropping the changes. It
                    // also ends the dialog's loop, so the call below can return.
                    dialog->close();
                }
        });
        // Blocks until the dialog is closed; the timer set above fires inside its loop.
        accepted = RunDuplicateFilesDialog(nullptr, state, sources.Get());
        QVERIFY(accepted);
        QCOMPARE(state.enabled, 1);
        QCOMPARE(sources.written.size(), size_t(1));
        QCOMPARE(state.pathItemCount, 2); // LIBPATH and PATH, as they were chosen
        QCOMPARE(sources.modes, std::vector<bool>{true});
    }
};

// Provides main() with an application object, which the widgets here need.
QTEST_MAIN(DuplicateFilesDialogTest)
#include "duplicate_files_dialog_test.moc"
