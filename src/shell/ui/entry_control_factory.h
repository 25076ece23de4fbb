// The factory that the dialog builder is handed for the program's entry controls: a layout
// entry of class "UDNumeric", "UDDate" or "UDHex" becomes that control, with the entry's text
// limit and border; other entries are left to the builder (or to the next factory).
#pragma once

#include "gui/dialog_builder.h"

#include <functional>
#include <initializer_list>

namespace qob {

// hexMode(id) tells whether the string of the UDHex field with that id is in hexadecimal mode;
// without it the UDHex fields take every character. The UDDate fields follow the national
// date order and separator as last read.
ControlFactory EntryControlFactory(std::function<bool(int controlId)> hexMode = {});

// Asks each factory in turn; the first control made wins.
ControlFactory CombinedFactory(std::initializer_list<ControlFactory> factories);

} // namespace qob
