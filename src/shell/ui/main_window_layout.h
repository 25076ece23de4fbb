// The main window's controls: the layout table and their creation on the client window.
#pragma once

#include "gui/control_layout.h"
#include "gui/dialog_units.h"

#include <span>

class QWidget;

namespace qob {

// The name the main window's handlers and tests give an entry of its table.
using ControlSpec = ControlLayout;

// Every control of the main window in creation order (also the stacking order).
std::span<const ControlLayout> MainWindowControls();

// The controls of one id (two labels share 1025, a button and a check box share 1060).
const ControlLayout* FindControlSpec(int id, ControlKind kind);

// Creates every control of the table on the client window, placed in the given units, with
// its id, text, style, colours and fonts.
void CreateMainWindowControls(QWidget* client, const DialogUnits& units);

// The extent of the layout (the largest right and top edges) in dialog units.
LayoutExtent MainWindowExtent();

} // namespace qob
