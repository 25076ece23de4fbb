// The layout of a window's controls as data: for each control its id, class, text, style,
// rectangle in dialog units (counted from the lower left corner of the window), and optionally a
// registered class name, a font and a text limit; for a dialog also its id, title and size. Every
// window and dialog of the program is such a table, built into widgets by BuildControls
// (gui/dialog_builder.h). The table is plain data and needs no window system to be read.
#pragma once

#include <span>

namespace qob {

// The system control classes. A control of a registered class (ControlLayout::className) names
// the system class it refines or stands in for, which is built when no factory makes the class.
enum class ControlKind {
    Static,         // a text (or, with a registered class, a display of the program's own)
    GroupBox,       // a frame with a title around a group of controls
    Icon,           // a static showing the program's icon "#n" of its text
    PushButton,     // also the help button (kStyleHelp)
    CheckBox,       // two or three states
    RadioButton,    // one of the radio buttons of its group
    EntryField,     // a one-line entry field
    MultiLineEntry, // a multi-line entry field
    ListBox,        // a list of texts with one or several selected
    ComboBox,       // an entry field with a list below it, or a drop-down list
    SpinButton,     // a number field with up and down arrows
    ValueSet,       // a grid of cells of which one is selected
};

enum ControlStyle : unsigned {
    kStyleTabStop = 1u << 0, // reached with Tab
    kStyleGroup = 1u << 1,   // starts a group (radio buttons of one group exclude each other)
    kStyleIcon = 1u << 2,    // a push button showing the icon "#n" of its text
    kStyleText = 1u << 3,    // a static text
    kStyleAutoScroll = 1u << 4,
    kStyleMargin = 1u << 5,   // an entry field with a border
    kStyleDropDown = 1u << 6, // a combination box with an entry field and a list
    kStyleCompatible = 1u << 7,
    kStyleMultiple = 1u << 8, // a list box with several selected items
    kStyleExtended = 1u << 9, // and Shift/Ctrl selection
    kStyleOwnerDraw = 1u << 10,
    kStyleHScroll = 1u << 11,
    kStyleClipChildren = 1u << 12,
    kStyleAuto = 1u << 13,         // a check box or radio button that sets itself
    kStyleDefault = 1u << 14,      // the push button that Enter presses
    kStyleHelp = 1u << 15,         // a push button that shows the dialog's help
    kStyleThreeState = 1u << 16,   // a check box with an undetermined third state
    kStyleReadOnly = 1u << 17,     // an entry field that cannot be typed into
    kStyleDropDownList = 1u << 18, // a combination box whose entry only shows the list's choice
    kStyleCentre = 1u << 19,       // a static text centred in its rectangle
    kStyleWordBreak = 1u << 20,    // a static text broken into lines at word ends
    kStyleDisabled = 1u << 21,     // created disabled
};

struct ControlLayout {
    int id;
    ControlKind kind;
    const char* text; // as the program shows it; "~" marks the mnemonic of buttons and boxes
    unsigned style;
    int x, y, cx, cy;
    const char* className = nullptr; // a registered class ("UDHex", "TextFieldUser"), or none
    const char* font = nullptr;      // "points.face" ("8.Courier"), or the default font
    int limit = 0;                   // text limit of an entry field; 0: none set
};

struct DialogLayout {
    int id; // the dialog's resource id, also its help panel
    const char* title;
    int cx, cy; // the size of the dialog's inside, in dialog units
    std::span<const ControlLayout> controls;
};

// The icon number of an icon text "#n", 0 for other texts.
int IconNumber(const char* text);

// The first entry of this id and kind, or nullptr.
const ControlLayout* FindLayoutEntry(std::span<const ControlLayout> controls, int id,
                                     ControlKind kind);

// The extent of a layout (the largest right and top edges) in dialog units.
struct LayoutExtent {
    int cx;
    int cy;
};
LayoutExtent ExtentOf(std::span<const ControlLayout> controls);

} // namespace qob
