// One control of a window layout: id, class, text, style and rectangle in dialog units.
#pragma once

namespace qob {

enum class ControlKind {
    Static,
    TextField,
    PushButton,
    CheckBox,
    ComboBox,
    EntryField,
    HexEntry,
    ListBox
};

enum ControlStyle : unsigned {
    kStyleTabStop = 1u << 0,
    kStyleGroup = 1u << 1,
    kStyleIcon = 1u << 2, // a push button showing the icon "#n" of its text
    kStyleText = 1u << 3, // a static text
    kStyleAutoScroll = 1u << 4,
    kStyleMargin = 1u << 5,   // an entry field with a border
    kStyleDropDown = 1u << 6, // a combination box with an entry field and a list
    kStyleCompatible = 1u << 7,
    kStyleMultiple = 1u << 8, // a list box with several selected items
    kStyleExtended = 1u << 9, // and Shift/Ctrl selection
    kStyleOwnerDraw = 1u << 10,
    kStyleHScroll = 1u << 11,
    kStyleClipChildren = 1u << 12,
    kStyleAuto = 1u << 13, // a check box that toggles itself
};

struct ControlSpec {
    int id;
    ControlKind kind;
    const char* text;
    unsigned style;
    int x, y, cx, cy;
};

// The icon number of an icon button's text "#n", 0 for other texts.
int IconNumber(const char* text);

} // namespace qob
