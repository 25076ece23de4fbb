// Builds a layout table (gui/control_layout.h) into widgets: every control of the table in table
// order (which is also the stacking order and the Tab order), with its id, text, style, font and
// text limit, placed from its dialog-unit rectangle. Radio buttons of one group exclude each
// other. Controls are found again by id (gui/control_lookup.h).
#pragma once

#include "gui/control_layout.h"
#include "gui/dialog_units.h"

#include <QString>

#include <functional>

class QWidget;

namespace qob {

// Makes the widget of one table entry on the parent, or returns nullptr to leave it to the
// builder. Windows pass one for their registered classes ("TextFieldUser") and for controls that
// need more than the system class gives (the result list).
using ControlFactory = std::function<QWidget*(const ControlLayout& entry, QWidget* parent)>;

// The dynamic properties the builder sets besides the id: whether a control starts a group, the
// registered class it stands for, whether a push button is the help button.
inline constexpr char kGroupProperty[] = "qobGroup";
inline constexpr char kClassProperty[] = "qobClass";
inline constexpr char kHelpButtonProperty[] = "qobHelp";

// Creates, places and shows every control of the table on the parent.
void BuildControls(QWidget* parent, std::span<const ControlLayout> controls,
                   const DialogUnits& units, const ControlFactory& factory = {});

// The widget of the entry's system class with its text and style, not yet placed.
QWidget* CreateSystemControl(const ControlLayout& entry, QWidget* parent);

// A button or box text as shown: "~" marks the mnemonic, "&" stands for itself.
QString MnemonicText(const char* text);

} // namespace qob
