// Menu 1 and accelerator table 1.
#include "shell/ui/main_menu.h"

#include <QString>

#include <vector>

namespace qob {
namespace {

constexpr MenuItemSpec kSubmenus[] = {
    {500, "File", 0},
    {502, "Config", 0},
    {517, "Extended search", 0},
    {600, "Help", 0},
};

constexpr MenuItemSpec kItems[] = {
    {501, "Exit\tAlt+F3", 500},
    {518, "Regular expressions", 502},
    {503, "Editor", 502},
    {535, "WPS", 502},
    {511, "Default batchfile", 502},
    {520, "Output font", 502},
    {521, "Working options", 502},
    {513, "Attributes", 517},
    {514, "Date ~Size", 517},
    {515, "File patterns 2-5", 517},
    {516, "Text strings  2-5", 517},
    {532, "Duplicate files", 517},
    {534, "Extremes", 517},
    {601, "Help for help\tShift+F10", 600},
    {kCmdExtendedHelp, "Extended help\tF2", 600},
    {kCmdKeysHelp, "Keys help\tF9", 600},
    {kCmdHelpIndex, "Help index\tF11", 600},
    {0, "", 600},
    {602, "About", 600},
};

QKeySequence Alt(Qt::Key key, bool upper) {
    Qt::KeyboardModifiers mods = Qt::AltModifier;
    if (upper) mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, key));
}

const std::vector<AcceleratorSpec>& Accelerators() {
    static const std::vector<AcceleratorSpec> table = {
        {QKeySequence(Qt::ALT | Qt::Key_F3), 501},
        {Alt(Qt::Key_A, true), 1024},
        {Alt(Qt::Key_C, false), 1055},
        {Alt(Qt::Key_D, false), 1017},
        {Alt(Qt::Key_D, true), 1058},
        {Alt(Qt::Key_E, false), 1000},
        {Alt(Qt::Key_E, true), 1011},
        {Alt(Qt::Key_F, false), 1056},
        {Alt(Qt::Key_G, true), 1052},
        {QKeySequence(Qt::SHIFT | Qt::Key_F10), 601},
        {Alt(Qt::Key_I, false), 1057},
        {Alt(Qt::Key_L, true), 1019},
        {Alt(Qt::Key_M, false), 1051},
        {Alt(Qt::Key_P, false), 1018},
        {Alt(Qt::Key_P, true), 1053},
        {Alt(Qt::Key_R, false), 1016},
        {Alt(Qt::Key_R, true), 1059},
        {Alt(Qt::Key_S, false), 1006},
        {Alt(Qt::Key_S, true), 1012},
        {Alt(Qt::Key_W, false), 1054},
        {QKeySequence(Qt::Key_F2), kCmdExtendedHelp},
        {QKeySequence(Qt::Key_F9), kCmdKeysHelp},
        {QKeySequence(Qt::Key_F11), kCmdHelpIndex},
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
    s.replace('&', "&&");
    s.replace('~', '&');
    return s;
}

} // namespace qob
