// A dialog built from its layout table: every control with its id, class, text, place and size
// in dialog units, the Tab order and the groups of radio buttons, and the help button.
#include "gui/control_lookup.h"
#include "gui/dialog_builder.h"
#include "gui/fonts.h"
#include "gui/program_dialog.h"
#include "platform/scoped_seam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace qob;

namespace {

using K = ControlKind;
// The table joins these bits with |. G is also the mask of the place test, which expects a
// control's group property to be true exactly when its entry has the bit.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto;

// Place and size are x, y, width and height in dialog units, with y counted from the bottom edge,
// so Ok at y 2 lies at the foot of the dialog. The order of the rows matters: Tab follows it, and
// a radio button without G joins the group opened by the last one with G, so 3003 belongs to 3002
// and 3005 to 3004. A new or moved row changes the list expected in tabStopsInTableOrder.
constexpr ControlLayout kControls[] = {
    {3013, K::Static, "Files & dirs", kStyleText, 4, 112, 100, 8, nullptr, "8.Courier"},
    {3014, K::Static, "", 0, 110, 112, 30, 8, "TextFieldUser"},
    {3000, K::GroupBox, "~Size", G, 4, 60, 120, 50},
    {3001, K::CheckBox, "~Search size", A | T | G, 8, 90, 80, 10},
    {3002, K::RadioButton, "Equal   (=)", A | T | G, 8, 78, 60, 10},
    {3003, K::RadioButton, "Greater (>)", A, 8, 68, 60, 10},
    {3004, K::RadioButton, "Oldest", A | T | G, 70, 78, 50, 10},
    {3005, K::RadioButton, "Largest", A, 70, 68, 50, 10},
    {3006, K::EntryField, "0", kStyleMargin | T | G, 130, 90, 60, 8, "UDNumeric", nullptr, 9},
    {3007, K::SpinButton, "", T, 130, 76, 30, 10},
    {3008, K::MultiLineEntry, "line", T, 130, 40, 80, 30},
    {3009, K::ListBox, "", kStyleMultiple | T, 4, 20, 60, 36},
    {3010, K::ComboBox, "", kStyleDropDownList | T, 70, 10, 60, 40},
    {3011, K::ValueSet, "", T | kStyleDisabled, 140, 20, 40, 16},
    {3012, K::Icon, "#1", 0, 190, 90, 20, 20},
    {1, K::PushButton, "~Ok", kStyleDefault | T | G, 4, 2, 40, 14},
    {2, K::PushButton, "~Cancel", T, 48, 2, 40, 14},
    {3, K::PushButton, "~Help", kStyleHelp | T, 92, 2, 40, 14},
};

// The help test expects the dialog's id, 101, as its panel number. The table's y values are turned
// over against the height of 124 units.
constexpr DialogLayout kLayout{101, "QOB V7.5a Sample", 220, 124, kControls};

// Stands in for a registered class of the program.
QWidget* MakeTextField(const ControlLayout& entry, QWidget* parent) {
    // The null check must come first, because building a string_view from a null pointer is
    // undefined. Null is also the answer for "UDNumeric", and that entry still comes out as a
    // QLineEdit, so a refused class name falls back to the entry's kind.
    if (!entry.className || std::string_view(entry.className) != "TextFieldUser") return nullptr;
    auto* field = new QFrame(parent);
    // The place test looks for this name at id 3014, which proves that the widget came from here
    // and not from the entry's own kind, Static.
    field->setObjectName("text field");
    return field;
}

// Records what the dialog reports, so that a test can compare ids and their order after clicking.
class SampleDialog : public ProgramDialog {
public:
    SampleDialog() : ProgramDialog(kLayout, nullptr, PlaceMode::CentreOnReference, MakeTextField) {
        SetCloseCommand(2);
    }
    std::vector<int> commands, controls;

protected:
    // Notes the id before closing with a result: 1 gives Accepted, any other id Rejected. The help
    // button must not arrive here, or it would close the dialog.
    void OnCommand(int id) override {
        commands.push_back(id);
        done(id == 1 ? Accepted : Rejected);
    }
    void OnControl(int id) override { controls.push_back(id); }
};

} // namespace

// Each test builds its own SampleDialog from the same table, so clicks and results of one test
// can't reach the next.
class DialogBuilderTest : public QObject {
    Q_OBJECT
private slots:
    void controlsHaveTheirClassTextAndPlace() {
        SampleDialog dialog;
        const DialogUnits units = dialog.Units();
        QCOMPARE(dialog.windowTitle(), QString("QOB V7.5a Sample"));
        QCOMPARE(ControlId(&dialog), 101);
        // A horizontal unit is a quarter of the character width, a vertical one an eighth of its
        // height. Multiplying first keeps the fraction: with a height of 17, 124 * 17 / 8 is 263,
        // while 124 / 8 * 17 would give 255.
        QCOMPARE(dialog.size(), QSize(220 * units.charWidth / 4, 124 * units.charHeight / 8));

        QCOMPARE(FindControl<QLabel>(&dialog, 3013)->text(), QString("Files & dirs"));
        QCOMPARE(FindControl(&dialog, 3014)->objectName(), QString("text field"));
        QCOMPARE(FindControl(&dialog, 3014)->property(kClassProperty).toString(),
                 QString("TextFieldUser"));
        // The table marks the access key with ~, Qt with &. The plain & in the static text above
        // is no such mark and comes back unchanged.
        QCOMPARE(FindControl<QGroupBox>(&dialog, 3000)->title(), QString("&Size"));
        QCOMPARE(FindControl<QCheckBox>(&dialog, 3001)->text(), QString("&Search size"));
        QCOMPARE(FindControl<QRadioButton>(&dialog, 3002)->text(), QString("Equal   (=)"));
        auto* numeric = FindControl<QLineEdit>(&dialog, 3006);
        // Ends the test here when the field is missing or of another type, before the pointer is
        // used below.
        QVERIFY(numeric);
        QCOMPARE(numeric->text(), QString("0"));
        QCOMPARE(numeric->maxLength(), 9);
        QCOMPARE(numeric->property(kClassProperty).toString(), QString("UDNumeric"));
        QVERIFY(FindControl<QSpinBox>(&dialog, 3007));
        QCOMPARE(FindControl<QPlainTextEdit>(&dialog, 3008)->toPlainText(), QString("line"));
        QCOMPARE(FindControl<QListWidget>(&dialog, 3009)->selectionMode(),
                 QAbstractItemView::MultiSelection);
        QVERIFY(!FindControl<QComboBox>(&dialog, 3010)->isEditable());
        QVERIFY(FindControl<QTableWidget>(&dialog, 3011));
        QVERIFY(!FindControl(&dialog, 3011)->isEnabled());
        QVERIFY(!FindControl<QLabel>(&dialog, 3012)->pixmap().isNull());
        QVERIFY(FindControl<QPushButton>(&dialog, 1)->isDefault());
        QCOMPARE(FindControl<QPushButton>(&dialog, 2)->text(), QString("&Cancel"));
        QCOMPARE(FindControl<QLabel>(&dialog, 3013)->font(), FontFromNameSize("8.Courier"));

        for (const ControlLayout& entry : kControls) {
            QWidget* control = FindControl(&dialog, entry.id);
            QVERIFY2(control, qPrintable(QString("control %1").arg(entry.id)));
            // Turns the bottom-up place into Qt's top-down one. Ok has y 2 and height 14 in a
            // dialog of 124 units, so its top edge lies 124 - 2 - 14 = 108 units below the top.
            QRect want = ToTopDown(DialogToPixels(units, entry.x, entry.y, entry.cx, entry.cy),
                                   dialog.height());
            if (entry.kind == K::ComboBox) // the drop-down list hangs below the field
                QCOMPARE(control->geometry().topLeft(), want.topLeft());
            else
                QCOMPARE(control->geometry(), want);
            QCOMPARE(control->property(kGroupProperty).toBool(), (entry.style & G) != 0);
        }
    }

    void tabStopsInTableOrder() {
        SampleDialog dialog;
        std::vector<int> order;
        QWidget* w = FindControl(&dialog, 3001);
        // The focus chain is a ring that also holds the dialog itself and inner widgets without an
        // id, so the walk starts at the first tab stop, skips what doesn't count and ends on
        // coming round again. The body has to run before the check, since the start already meets
        // the end condition.
        do {
            if (w != &dialog && ControlId(w) && (w->focusPolicy() & Qt::TabFocus))
                order.push_back(ControlId(w));
            w = w->nextInFocusChain();
        } while (w != FindControl(&dialog, 3001));
        QCOMPARE(order,
                 (std::vector<int>{3001, 3002, 3004, 3006, 3007, 3008, 3009, 3010, 3011, 1, 2, 3}));
        // Texts, frames and icons never take the focus; a control without a tab stop only by
        // the mouse.
        for (int id : {3013, 3000, 3012})
            QCOMPARE(FindControl(&dialog, id)->focusPolicy(), Qt::NoFocus);
        // 3003 has no T in its style, which is also why it and 3005 are absent from the order
        // above.
        QCOMPARE(FindControl(&dialog, 3003)->focusPolicy(), Qt::ClickFocus);
    }

    // All four buttons belong to one dialog, so the groups have to come from the G entries. One
    // button of each pair is checked first, then each pair is switched while the other must stay
    // as it is.
    void radioButtonsExcludeEachOtherWithinTheirGroup() {
        SampleDialog dialog;
        dialog.show();
        auto radio = [&](int id) { return FindControl<QRadioButton>(&dialog, id); };
        radio(3002)->click();
        radio(3004)->click();
        QVERIFY(radio(3002)->isChecked() && radio(3004)->isChecked());
        radio(3003)->click();
        QVERIFY(!radio(3002)->isChecked() && radio(3003)->isChecked());
        QVERIFY(radio(3004)->isChecked());
        radio(3005)->click();
        QVERIFY(!radio(3004)->isChecked() && radio(3003)->isChecked());
        // One notice for each click, with the id of the clicked button. The button that loses its
        // mark in the same step sends none.
        QCOMPARE(dialog.controls, (std::vector<int>{3002, 3004, 3003, 3005}));
    }

    void helpButtonShowsTheDialogsPanel() {
        SampleDialog dialog;
        dialog.show();
        int panel = -1;
        // The handler writes to panel by reference, so panel is declared first and outlives the
        // seam object.
        const auto help = InstallSeam(ProgramDialog::SetHelpHandler,
                                      std::function<void(int)>([&](int p) { panel = p; }));
        FindControl<QPushButton>(&dialog, 3)->click();
        // The handler gets the dialog's id, not the button's id 3. The dialog is still usable
        // afterwards, as the click on Ok shows.
        QCOMPARE(panel, 101);
        QVERIFY(dialog.commands.empty());
        FindControl<QPushButton>(&dialog, 1)->click();
        QCOMPARE(dialog.commands, std::vector<int>{1});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(DialogBuilderTest)
#include "dialog_builder_test.moc"
