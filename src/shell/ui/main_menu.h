// The main window's menu bar (menu 1) and its accelerator table (table 1).
#pragma once

#include <QKeySequence>

#include <span>

class QMenuBar;
class QWidget;

namespace qob {

struct MenuItemSpec {
    int id; // 0 for a separator
    const char* text;
    int submenu; // the id of the submenu it belongs to
};
std::span<const MenuItemSpec> MainMenuSubmenus(); // id, title
std::span<const MenuItemSpec> MainMenuItems();

struct AcceleratorSpec {
    QKeySequence key;
    int command;
};
// Alt with a letter is case-sensitive: Alt+"S" is Alt+Shift+S, Alt+"s" is Alt+S.
std::span<const AcceleratorSpec> MainAccelerators();

// A menu text with "~" mnemonics as Qt writes them ("&").
QString MenuText(const char* text);

} // namespace qob
