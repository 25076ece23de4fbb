// The main window layout table and the creation of its controls.
#include "shell/ui/main_window_layout.h"

#include "gui/control_lookup.h"
#include "gui/dialog_builder.h"
#include "gui/pm_colours.h"
#include "gui/result_list_view.h"
#include "shell/ui/client_window.h"
#include "shell/ui/entry_control_factory.h"
#include "shell/ui/text_field_user.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

#include <string_view>

namespace qob {
namespace {

using K = ControlKind;
// Letters that share a table entry are combined with "|". E stands for two flags because the
// table's entry fields always scroll and have a margin together; the other letters are one flag
// each.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, I = kStyleIcon, X = kStyleText,
                   A = kStyleAuto, E = kStyleAutoScroll | kStyleMargin;

// Each entry gives id, kind, text, styles, then x, y, width and height in dialog units, with y
// counted upwards: the four counter rows at 200, 193, 186 and 179 run down the window. The order
// of the entries is the stacking order, so a moved line changes which control lies on top. A class
// name such as "TextFieldUser" or "UDHex" decides in CreateMainWindowControl and its factory what
// gets built.
constexpr ControlLayout kControls[] = {
    {1033, K::Static, "", X | G, 3, 200, 40, 7, nullptr, "8.Courier"},
    {1036, K::Static, "", 0, 46, 200, 33, 7, "TextFieldUser"},
    {1034, K::Static, "", X | G, 3, 193, 40, 7, nullptr, "8.Courier"},
    {1037, K::Static, "", 0, 46, 193, 33, 7, "TextFieldUser"},
    {1038, K::Static, "Match:", X | G, 3, 186, 40, 7, nullptr, "8.Courier"},
    {1040, K::Static, "", 0, 46, 186, 33, 7, "TextFieldUser"},
    {1039, K::Static, "Done:", X | G, 3, 179, 40, 7, nullptr, "8.Courier"},
    {1041, K::Static, "", 0, 46, 179, 33, 7, "TextFieldUser"},
    {1024, K::PushButton, "#12", I | T, 85, 173, 22, 19},
    {1005, K::ComboBox, "", kStyleDropDown | kStyleCompatible | T, 117, 83, 100, 103, nullptr,
     nullptr, 260},
    {1004, K::EntryField, "", E | T, 255, 176, 50, 8, nullptr, nullptr, 31},
    {1045, K::PushButton, ">", T, 305, 175, 11, 11},
    {1025, K::Static, "search", X | G, 80, 161, 35, 8},
    {1025, K::Static, "replace", X | G, 80, 146, 35, 8},
    {1026, K::Static, "Pattern", X | G, 220, 176, 35, 8},
    {1003, K::EntryField, "", E | T, 117, 161, 188, 8, "UDHex", nullptr, 1000},
    {1046, K::PushButton, ">", T, 305, 160, 11, 11},
    {1044, K::EntryField, "", E | T, 117, 146, 188, 8, "UDHex", nullptr, 1000},
    {1047, K::PushButton, ">", T, 305, 145, 11, 11},
    {1050, K::CheckBox, "Show icons", A | T, 3, 118, 57, 8},
    {1060, K::CheckBox, "WPS Folder", A | T, 3, 108, 57, 8},
    {1032, K::CheckBox, "All Drives", A | T, 3, 98, 55, 8},
    {1029, K::Static, "Currently searching at...", X, 82, 198, 320, 8, nullptr, "8.Courier"},
    {1049, K::Static, "", X, 82, 189, 320, 8, nullptr, "8.Courier"},
    {1002, K::ListBox, "", kStyleMultiple | kStyleExtended | T, 3, 16, 44, 80, nullptr,
     "10.System Monospaced"},
    {1001, K::ListBox, "", kStyleOwnerDraw | kStyleHScroll | kStyleClipChildren | T, 60, 4, 260,
     114},
    {1042, K::Static, "-:", 0, 1, 1, 16, 10, "TextFieldUser"},
    {1010, K::CheckBox, "Dirs only", A | T, 3, 170, 50, 8},
    {1015, K::CheckBox, "No subdirs", A | T, 3, 160, 65, 8},
    {1014, K::CheckBox, "Exclude", A | T, 3, 150, 50, 8},
    {1021, K::CheckBox, "Environment", A | T, 3, 140, 70, 8},
    {1008, K::CheckBox, "All occurences?", A | T, 118, 125, 80, 9},
    {1031, K::CheckBox, "Regular expr.?", A | T, 200, 125, 75, 9},
    {1006, K::PushButton, "#13", I | T, 324, 170, 22, 19},
    {1000, K::PushButton, "#10", I | T, 324, 150, 22, 19},
    {1011, K::PushButton, "#5", I | T, 324, 130, 22, 19},
    {1017, K::PushButton, "#6", I | T, 324, 110, 22, 19},
    {1019, K::PushButton, "#11", I | T, 324, 90, 22, 19},
    {1018, K::PushButton, "#8", I | T, 324, 70, 22, 19},
    {1016, K::PushButton, "#7", I | T, 324, 50, 22, 19},
    {1051, K::PushButton, "#20021", I | T, 324, 30, 22, 19},
    {1060, K::PushButton, "#22", I | T, 324, 10, 22, 19},
    {1012, K::PushButton, "#9", I | T, 350, 170, 22, 19},
    {1052, K::PushButton, "#14", I | T, 350, 150, 22, 19},
    {1053, K::PushButton, "#15", I | T, 350, 130, 22, 19},
    {1054, K::PushButton, "#16", I | T, 350, 110, 22, 19},
    {1055, K::PushButton, "#17", I | T, 350, 90, 22, 19},
    {1056, K::PushButton, "#18", I | T, 350, 70, 22, 19},
    {1057, K::PushButton, "#19", I | T, 350, 50, 22, 19},
    {1058, K::PushButton, "#20", I | T, 350, 30, 22, 19},
    {1059, K::PushButton, "#21", I | T, 350, 10, 22, 19},
    {1013, K::CheckBox, "Case sensitive?", A | T, 118, 132, 80, 9},
    {1009, K::CheckBox, "Word?", A | T, 200, 132, 50, 9},
    {1048, K::CheckBox, "Hex?", A | T, 275, 132, 30, 9},
    {1030, K::CheckBox, "Not", A | T, 275, 125, 30, 9},
    {1020, K::ComboBox, "", kStyleDropDown | T, 16, 78, 80, 60, nullptr, nullptr, 260},
    {1061, K::CheckBox, "Big listbox", A | T, 323, 1, 53, 8},
};

// The starting look of a text field. The drive label 1042 is red on blue, the four counters black
// on the background colour; MarkCountersActive later changes only the foreground of the counters
// and returns to this same black.
TextFieldData FieldData(int id) {
    if (id == 1042) return {24, kClrRed, kClrBlue, 1, 1, kFontBold};
    return {24, kClrBlack, kClrBackground, 1, 0, kFontBold};
}

// The result list, the text fields and string 1's two entry fields (hexadecimal while its Hex
// box is ticked); everything else is a system control.
QWidget* CreateMainWindowControl(const ControlLayout& entry, QWidget* parent) {
    // Picked by id, because the entry has no class name and shares its kind with the drives list
    // 1002. CreateMainWindowControls later looks 1001 up as a ResultListView, so no other type
    // will do here.
    if (entry.id == 1001) return new ResultListView(parent);
    // The null test has to come first: entries without a class name hold nullptr there, and
    // building a string_view from nullptr is undefined.
    if (entry.className && std::string_view(entry.className) == kTextFieldClass)
        return new TextFieldUser(FieldData(entry.id), QString::fromLatin1(entry.text), parent);
    // The cast gives null when the parent is not a ClientWindow, and the QPointer turns null when
    // the client is destroyed; in both cases the lambda answers "not hexadecimal". It reads the
    // Hex flag anew at each call, so no control has to be rebuilt when the flag changes. Its
    // argument is ignored because both "UDHex" fields belong to string 1, which is slot 0.
    QPointer<ClientWindow> client = qobject_cast<ClientWindow*>(parent);
    return EntryControlFactory(
        [client](int) { return client && client->Engine().text.Slots[0].Hex != 0; })(entry, parent);
}

} // namespace

// The span looks at the static table itself, so it stays valid for the whole run.
std::span<const ControlLayout> MainWindowControls() {
    return kControls;
}

// The kind separates entries that share an id: 1060 with CheckBox is "WPS Folder", with PushButton
// it is the button "#22". It cannot separate the two labels of 1025, as both are Static.
const ControlLayout* FindControlSpec(int id, ControlKind kind) {
    return FindLayoutEntry(kControls, id, kind);
}

// With the present table this is 402 by 207: the status lines end at 82 + 320, the first counter
// row at 200 + 7. An entry reaching past either edge enlarges the layout.
LayoutExtent MainWindowExtent() {
    return ExtentOf(kControls);
}

// The controls must all exist before the steps that follow, which search the client's children for
// them.
void CreateMainWindowControls(QWidget* client, const DialogUnits& units) {
    BuildControls(client, kControls, units, CreateMainWindowControl);
    // A focused QPushButton with autoDefault is also pressed by Enter, and Qt turns that on for
    // buttons in a dialog. findChildren searches recursively, so buttons nested inside other
    // controls are covered too.
    for (QPushButton* button : client->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // "Show icons" decides whether the result list draws file icons, however it is switched.
    auto* icons = FindControl<QCheckBox>(client, 1050);
    auto* results = FindControl<ResultListView>(client, 1001);
    // Nothing is sent when connecting: toggled is emitted only on a change, so the list keeps its
    // own starting setting until the box first flips.
    QObject::connect(icons, &QCheckBox::toggled, results, &ResultListView::SetShowIcons);
}

} // namespace qob
