// Building layout tables into widgets.
#include "gui/dialog_builder.h"

#include "gui/control_lookup.h"
#include "gui/control_placement.h"
#include "gui/fonts.h"
#include "gui/program_icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace qob {
namespace {

using K = ControlKind;

QWidget* CreateStatic(const ControlLayout& entry, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(entry.text), parent);
    // Left to itself QLabel guesses the format, and a text that looks like markup would be shown
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(((entry.style & kStyleCentre) ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    label->setWordWrap((entry.style & kStyleWordBreak) != 0);
    return label;
}

QWidget* CreateIcon(const ControlLayout& entry, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // Only the number is kept for now: the pixmap depends on the label's size, so ShowIcon sets it
    // after placing.
    label->setProperty("qobIcon", IconNumber(entry.text));
    return label;
}

QWidget* CreatePushButton(const ControlLayout& entry, QWidget* parent) {
    auto* button = new QPushButton(parent);
    if (entry.style & kStyleIcon) {
        button->setIcon(ProgramIcon(IconNumber(entry.text)));
        button->setIconSize(QSize(28, 28));
    } else {
        button->setText(MnemonicText(entry.text));
    }
    button->setDefault((entry.style & kStyleDefault) != 0);
    if (entry.style & kStyleHelp) button->setProperty(kHelpButtonProperty, true);
    return button;
}

QWidget* CreateEntryField(const ControlLayout& entry, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromLatin1(entry.text), parent);
    // With the margin style the field keeps its frame and gets one pixel of room left and right;
    // without it the frame goes.
    if (entry.style & kStyleMargin)
        edit->setTextMargins(1, 0, 1, 0);
    else
        edit->setFrame(false);
    edit->setReadOnly((entry.style & kStyleReadOnly) != 0);
    // A limit of 0 leaves the widget's own maximum in force. A preset text longer than the limit
    // is cut to it.
    if (entry.limit > 0) edit->setMaxLength(entry.limit);
    return edit;
}

QWidget* CreateListBox(const ControlLayout& entry, QWidget* parent) {
    auto* list = new QListWidget(parent);
    // Extended is tested first, so an entry with both styles gets the Shift/Ctrl selection.
    if (entry.style & kStyleExtended)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (entry.style & kStyleMultiple)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QWidget* CreateComboBox(const ControlLayout& entry, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(!(entry.style & kStyleDropDownList));
    // Otherwise pressing Enter in the entry field would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // A box that is not editable has no line edit, so lineEdit() would be null; its text and limit
    // in the table are not used.
    if (box->isEditable()) {
        box->setEditText(QString::fromLatin1(entry.text));
        if (entry.limit > 0) box->lineEdit()->setMaxLength(entry.limit);
    }
    return box;
}

// Stretched sections divide the widget evenly among the cells, whatever its size. The table starts
// without rows and columns; the window that uses it has to set them.
QWidget* CreateValueSet(QWidget* parent) {
    auto* cells = new QTableWidget(parent);
    cells->horizontalHeader()->hide();
    cells->verticalHeader()->hide();
    cells->setSelectionMode(QAbstractItemView::SingleSelection);
    cells->setSelectionBehavior(QAbstractItemView::SelectItems);
    cells->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cells->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cells->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return cells;
}

// Tells BuildControls which controls without a tab stop may still take the focus by a click.
bool TakesInput(ControlKind kind) {
    return kind != K::Static && kind != K::GroupBox && kind != K::Icon;
}

// The icon fills the smaller side of its rectangle, once the rectangle is known.
void ShowIcon(QWidget* control) {
    auto* label = qobject_cast<QLabel*>(control);
    const int number = control->property("qobIcon").toInt();
    if (!label || !number) return;
    // The shorter side keeps the icon square and inside its label: 40 by 30 gives 30. The lower
    // bound of 1 avoids asking for an empty pixmap.
    const int side = std::max(1, std::min(label->width(), label->height()));
    label->setPixmap(ProgramIcon(number).pixmap(side, side));
}

} // namespace

QString MnemonicText(const char* text) {
    QString s = QString::fromLatin1(text ? text : "");
    // The order matters: "&" is doubled before "~" becomes "&", or the new mnemonic mark would be
    // doubled too. "~Cut & paste" turns into "~Cut && paste", then "&Cut && paste".
    s.replace('&', "&&");
    s.replace('~', '&');
    return s;
}

// Applies only what belongs to the class; id, font, focus, the disabled state and the rectangle
// follow in BuildControls. The parent owns the new widget.
QWidget* CreateSystemControl(const ControlLayout& entry, QWidget* parent) {
    switch (entry.kind) {
    case K::Static:
        return CreateStatic(entry, parent);
    case K::GroupBox:
        return new QGroupBox(MnemonicText(entry.text), parent);
    case K::Icon:
        return CreateIcon(entry, parent);
    case K::PushButton:
        return CreatePushButton(entry, parent);
    case K::CheckBox: {
        auto* box = new QCheckBox(MnemonicText(entry.text), parent);
        box->setTristate((entry.style & kStyleThreeState) != 0);
        return box;
    }
    case K::RadioButton:
        return new QRadioButton(MnemonicText(entry.text), parent);
    case K::EntryField:
        return CreateEntryField(entry, parent);
    case K::MultiLineEntry: {
        auto* edit = new QPlainTextEdit(QString::fromLatin1(entry.text), parent);
        edit->setReadOnly((entry.style & kStyleReadOnly) != 0);
        return edit;
    }
    case K::ListBox:
        return CreateListBox(entry, parent);
    case K::ComboBox:
        return CreateComboBox(entry, parent);
    case K::SpinButton:
        return new QSpinBox(parent);
    case K::ValueSet:
        return CreateValueSet(parent);
    }
    // Reached only for a kind outside the enumeration, so that callers still get a widget and not
    // null.
    return new QWidget(parent);
}

// Takes each entry through the same steps: create, mark with properties, group, set focus and
// font, place, show. Positions use the parent's height at this moment; when that changes later,
// PlaceChildren has to run.
void BuildControls(QWidget* parent, std::span<const ControlLayout> controls,
                   const DialogUnits& units, const ControlFactory& factory) {
    QButtonGroup* radios = nullptr; // the radio buttons of the current group
    QWidget* previousTabStop = nullptr;
    for (const ControlLayout& entry : controls) {
        QWidget* control = factory ? factory(entry, parent) : nullptr;
        if (!control) control = CreateSystemControl(entry, parent);
        SetControlId(control, entry.id);
        const bool groupStart = (entry.style & kStyleGroup) != 0;
        control->setProperty(kGroupProperty, groupStart);
        // A class name that the factory has already set on its widget wins over the one in the
        // table.
        if (entry.className && !control->property(kClassProperty).isValid())
            control->setProperty(kClassProperty, entry.className);
        // Any control with the group style ends the running radio group, not just a radio button.
        // The button group itself is made only when the next radio button comes: of three radio
        // buttons with the style on the first and third, the first two exclude each other and the
        // third stands alone.
        if (groupStart) radios = nullptr;
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            if (!radios) {
                radios = new QButtonGroup(parent);
                radios->setExclusive(true);
            }
            radios->addButton(radio);
        }

        const bool tabStop = (entry.style & kStyleTabStop) != 0;
        // Tab stops take the focus by Tab and by click, other input controls by click only, and
        // texts, frames and icons not at all.
        control->setFocusPolicy(tabStop                  ? Qt::StrongFocus
                                : TakesInput(entry.kind) ? Qt::ClickFocus
                                                         : Qt::NoFocus);
        if (tabStop) {
            // Chains each tab stop to the one before it, so Tab follows the table even where a
            // factory creates widgets in another order.
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, control);
            previousTabStop = control;
        }
        // The font has to be set before placing, because a combination box takes its height from
        // the size hint, which depends on the font.
        if (entry.font) control->setFont(FontFromNameSize(QString::fromLatin1(entry.font)));
        if (entry.style & kStyleDisabled) control->setEnabled(false);

        const Anchor anchor = entry.kind == K::ComboBox ? Anchor::TopPart : Anchor::Whole;
        SetDialogRect(control, units, entry.x, entry.y, entry.cx, entry.cy, anchor);
        // Must follow SetDialogRect, which gives the label the size that the pixmap is scaled to.
        if (entry.kind == K::Icon) ShowIcon(control);
        // Raising each control in turn puts later entries above earlier ones. A child created on a
        // parent that is already visible stays hidden until it is shown itself.
        control->raise();
        control->show();
    }
}

} // namespace qob
