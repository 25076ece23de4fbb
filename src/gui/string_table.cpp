// The string table's entries.
#include "gui/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qob {
namespace {

// Answers a string id with its text from a constant table built into the program. The entries are
// checked for order while compiling, because the look-up halves the range at every step and would
// miss entries in an unsorted table. A caller gets a view into the table's own literals, so
// nothing is allocated and the view holds for the whole run.
struct StringEntry {
    int id;
    std::string_view text;
};

// Sorted by id.
constexpr std::array kStrings = std::to_array<StringEntry>({
    {16, "QOB V7.5a Output display font selection"},
    {17, "QOB V7.5a Dir selection"},
    {18, "QOB V7.5a File selection"},
    {19, "Accept"},
    {20, "Accept"},
    // The main window's controls.
    {1000, "Load file into your editor."},
    {1002, "Select drives to search on."},
    {1003, "Enter a file pattern like *.exe."},
    {1004, "Search pattern like *.exe"},
    {1005, "Enter a searchpath."},
    {1006, "Start a search."},
    {1008, "Show all matched strings."},
    {1009, "Search for words (blanks around)."},
    {1010, "Search directories only."},
    {1011, "Start a program."},
    {1012, "Stop search."},
    {1013, "Case sensitive search."},
    {1014, "Show files not matching."},
    {1015, "Flat no subdir search."},
    {1016, "Reverse search results list box."},
    {1017, "Delete a file."},
    {1018, "Print a file with header."},
    {1019, "Invoke the shell."},
    {1020, "Search environment (PATH, LIBPATH...) ."},
    {1024, "Select a searchpath."},
    {1030, "Show files not matching."},
    {1031, "Enable grep search. (*) allowed."},
    {1032, "Toggle all drives on and off."},
    {1033, "Enter text to search for."},
    {1044, "Enter replacement text."},
    {1045, "Enter more file patterns."},
    {1046, "Enter more search strings."},
    {1047, "Enter more text to replace."},
    {1048, "Enter search text in hexadecimal."},
    {1050, "Show icon with file name."},
    {1051, "Show memory and swapper.dat usage."},
    {1052, "Generate batch commands."},
    {1053, "Print the output listbox contents."},
    {1054, "Write the search results into a file."},
    {1055, "Open the clipboard."},
    {1056, "Open the container (details view)."},
    {1057, "Get the size of a directory."},
    {1058, "Delete a dir with subdirs."},
    {1059, "Reboot your computer."},
    {1060, "Load found files into a work place folder."},
    {1061, "Toggle search results listbox size."},
    // The command file maker's controls.
    {5000, "Comment out duplicate filenames."},
    {5001, "A pattern like %d%%p%%f%.sav"},
    {5002, "Reset controls."},
    {5003, "A valid OS/2 command like copy."},
    {5004, "A valid OS/2 command (copy xx lpt1:)."},
    {5005, "The name of the generated file."},
    {5006, "Generate the command file."},
    {5007, "Edit the command file."},
    {5008, "Run the command file."},
    {5009, "Leave the dialog."},
    {5011, "Get more then bubble help...."},
    {5012, "Generate REXX commands."},
    {5013, "From the duplicate files dialog."},
    {5014, "Comment the first of duplicate files."},
});

// An entry added out of order stops the build here instead of making some ids impossible to find
// at run time.
static_assert(std::is_sorted(kStrings.begin(), kStrings.end(),
                             [](const StringEntry& a, const StringEntry& b) {
                                 // Equal neighbours pass this test: of two entries with one id,
                                 // the look-up would find the first.
                                 return a.id < b.id;
                             }));

} // namespace

// The view may end before its literal does when the text is cut, so callers must go by size() and
// not expect a terminating zero, as SetFont does.
std::optional<std::string_view> LoadProgramString(int id) {
    auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                               [](const StringEntry& e, int key) { return e.id < key; });
    // lower_bound gives the first id not below the one asked for, which need not be equal: 1007
    // lands on the entry 1008 and gives nullopt, while 6000 reaches the end, which must be tested
    // before it->id is read.
    if (it == kStrings.end() || it->id != id) return std::nullopt;
    return it->text.substr(0, kMaxStringLength);
}

} // namespace qob
