// The main window's controls: the layout table and their creation on the client window.
#pragma once

#include "gui/dialog_units.h"
#include "shell/ui/control_spec.h"

#include <span>

class QWidget;

namespace qob {

// Every control of the main window in creation order (also the stacking order).
std::span<const ControlSpec> MainWindowControls();

// The controls of one id (two labels share 1025, a button and a check box share 1060).
const ControlSpec* FindControlSpec(int id, ControlKind kind);

// Creates every control of the table on the client window, placed in the given units, with
// its id, text, style, colours and fonts.
void CreateMainWindowControls(QWidget* client, const DialogUnits& units);

// The extent of the layout (the largest right and top edges) in dialog units.
struct LayoutExtent {
    int cx;
    int cy;
};
LayoutExtent MainWindowExtent();

} // namespace qob
