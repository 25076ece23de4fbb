// Menu 1 and accelerator table 1.
#include "shell/ui/main_menu.h"

#include "shell/ui/main_window_ids.h"

#include <QString>

#include <vector>

namespace qob {

using namespace ids;

namespace {

// Holds the constant tables from which the frame builds its menu bar and shortcuts, and hands them
// out as spans. Items name their submenu by id, and menu and shortcut entries that share a command
// id lead to the same command. Menu texts are stored with a tilde before the mnemonic letter and
// pass through MenuText before Qt sees them.
constexpr MenuItemSpec kSubmenus[] = {
    {kFileMenu, "File", 0},
    {kConfigMenu, "Config", 0},
    {kExtendedSearchMenu, "Extended search", 0},
    {kHelpMenu, "Help", 0},
};

// Items appear in table order within their submenu. The key after the tab is only shown; it acts
// through its own entry in Accelerators, so change both together. The row with id 0 becomes a
// separator.
constexpr MenuItemSpec kItems[] = {
    {kExitCommand, "Exit\tAlt+F3", kFileMenu},
    {kRegularExpressionsCommand, "Regular expressions", kConfigMenu},
    {kEditorConfigCommand, "Editor", kConfigMenu},
    {kWpsConfigCommand, "WPS", kConfigMenu},
    {kDefaultBatchFileCommand, "Default batchfile", kConfigMenu},
    {kOutputFontCommand, "Output font", kConfigMenu},
    {kWorkingOptionsCommand, "Working options", kConfigMenu},
    {kAttributesCommand, "Attributes", kExtendedSearchMenu},
    {kDateSizeCommand, "Date ~Size", kExtendedSearchMenu},
    {kFilePatternsCommand, "File patterns 2-5", kExtendedSearchMenu},
    {kTextStringsCommand, "Text strings  2-5", kExtendedSearchMenu},
    {kDuplicateFilesCommand, "Duplicate files", kExtendedSearchMenu},
    {kExtremesCommand, "Extremes", kExtendedSearchMenu},
    {kHelpForHelpCommand, "Help for help\tShift+F10", kHelpMenu},
    {kExtendedHelpCommand, "Extended help\tF2", kHelpMenu},
    {kKeysHelpCommand, "Keys help\tF9", kHelpMenu},
    {kHelpIndexCommand, "Help index\tF11", kHelpMenu},
    {0, "", kHelpMenu},
    {kAboutCommand, "About", kHelpMenu},
};

// upper stands for the capital letter, typed with Shift: Alt(Qt::Key_D, false) is Alt+D and
// Alt(Qt::Key_D, true) is Alt+Shift+D.
QKeySequence Alt(Qt::Key key, bool upper) {
    Qt::KeyboardModifiers mods = Qt::AltModifier;
    if (upper) mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, key));
}

const std::vector<AcceleratorSpec>& Accelerators() {
    // Built on the first call and kept until the program ends, so the span MainAccelerators
    // returns stays valid. Each key may appear only once: Qt treats a shortcut shared by two
    // enabled actions of a window as ambiguous and triggers neither.
    static const std::vector<AcceleratorSpec> table = {
        {QKeySequence(Qt::ALT | Qt::Key_F3), kExitCommand},
        {Alt(Qt::Key_A, true), kSearchPathButton},
        {Alt(Qt::Key_C, false), kClipboardButton},
        {Alt(Qt::Key_D, false), kDeleteButton},
        {Alt(Qt::Key_D, true), kDeleteTreeButton},
        {Alt(Qt::Key_E, false), kEditorButton},
        {Alt(Qt::Key_E, true), kProgramButton},
        {Alt(Qt::Key_F, false), kContainerButton},
        {Alt(Qt::Key_G, true), kBatchButton},
        {QKeySequence(Qt::SHIFT | Qt::Key_F10), kHelpForHelpCommand},
        {Alt(Qt::Key_I, false), kDirSizeButton},
        {Alt(Qt::Key_L, true), kShellButton},
        {Alt(Qt::Key_M, false), kMemoryButton},
        {Alt(Qt::Key_P, false), kPrintFileButton},
        {Alt(Qt::Key_P, true), kPrintListButton},
        {Alt(Qt::Key_R, false), kReverseButton},
        {Alt(Qt::Key_R, true), kRebootButton},
        {Alt(Qt::Key_S, false), kSearchButton},
        {Alt(Qt::Key_S, true), kStopButton},
        {Alt(Qt::Key_W, false), kWriteFileButton},
        {QKeySequence(Qt::Key_F2), kExtendedHelpCommand},
        {QKeySequence(Qt::Key_F9), kKeysHelpCommand},
        {QKeySequence(Qt::Key_F11), kHelpIndexCommand},
    };
    return table;
}

} // namespace

std::span<const MenuItemSpec> MainMenuSubmenus() {
    return kSubmenus;
}
std::span<const MenuItemSpec> MainMenuItems() {
    return kItems;
}
std::span<const AcceleratorSpec> MainAccelerators() {
    return Accelerators();
}

QString MenuText(const char* text) {
    QString s = QString::fromLatin1(text);
    // Literal ampersands are doubled first, so that Qt shows them; in the other order the mnemonic
    // marks made from tildes would be doubled too. "Date ~Size" becomes "Date &Size", with S as
    // the mnemonic.
    s.replace('&', "&&");
    s.replace('~', '&');
    return s;
}

} // namespace qob
