// qobsearch options of the search strings: up to five, each with its options and replacement.
#include "options.h"
#include "system/text_utils.h"

namespace qobsearch {

namespace {

using namespace qob;

// One search string as given on the command line.
struct StringArgs {
    std::string text;
    std::string replace;
    bool caseOn = false, word = false, all = false, notOn = false, hex = false, regex = false,
         andLink = false;
};

// Filled while the command line is read and copied further down: entry k becomes slot k, so the
// order of the --string options is the order of the slots.
std::vector<StringArgs> strings;

const UsageLines usage(
    30, "  --string TEXT      starts the next search string (up to five); until the next\n"
        "                     --string: --case --word --all --not --hex --regex\n"
        "                     --replace TEXT  --and (joined to the previous one; OR otherwise)\n");

const Option stringOption({"--string"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    // An empty text is refused here, so every entry in strings has a text to search for.
    if (!values.Next(v) || v.empty()) return std::string("--string needs a text");
    // Checked before the entry is added: strings never grows past kSlotCount, which keeps the
    // index into Slots in range later.
    if (strings.size() == kSlotCount) return std::string("at most five --string");
    strings.emplace_back();
    strings.back().text = v;
    return std::string();
});

const Option slotFlagsOption({"--case", "--word", "--all", "--not", "--hex", "--regex", "--and",
                              "--replace"},
                             [](Cli&, const std::string& name, OptionValues& values) {
                                 // back() on an empty vector is undefined, so a flag ahead of the
                                 // first --string is turned away here.
                                 if (strings.empty()) return name + " belongs after a --string";
                                 // The flags go to the latest string: with --string a --case
                                 // --string b --word, a gets the case flag and b the word flag.
                                 StringArgs& str = strings.back();
                                 // The last branch is --replace, the one name here that takes a
                                 // value; a name added to the list without its own branch would
                                 // end up there.
                                 if (name == "--case")
                                     str.caseOn = true;
                                 else if (name == "--word")
                                     str.word = true;
                                 else if (name == "--all")
                                     str.all = true;
                                 else if (name == "--not")
                                     str.notOn = true;
                                 else if (name == "--hex")
                                     str.hex = true;
                                 else if (name == "--regex")
                                     str.regex = true;
                                 else if (name == "--and")
                                     str.andLink = true;
                                 else if (!values.Next(str.replace) || str.replace.empty())
                                     return std::string("--replace needs a text");
                                 return std::string();
                             });

// The strings into the slots, as the window's fields fill them.
const Finish slots(300, [](Cli& cli) {
    SearchSetup& setup = cli.setup;
    for (size_t k = 0; k < strings.size(); ++k) {
        const StringArgs& str = strings[k];
        const int slot = static_cast<int>(k);
        StringSlot& s = setup.spec.Slots[k];
        // A string without --replace passes, since an empty text holds no wrong digit.
        if (str.hex &&
            (str.text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
             str.replace.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos))
            return std::string("--hex strings and their replacements are hexadecimal digits");
        s.Case = str.caseOn || str.hex;
        s.Word = str.word;
        s.All = str.all;
        s.Not = str.notOn;
        s.Hex = str.hex;
        s.Regex = str.regex && !str.hex; // a hex string is always compared byte for byte
        // Slot 0 has no string before it, so --and has no effect there; with --and on the second
        // of two strings, Link is 0 and then 1.
        s.Link = slot > 0 && str.andLink ? 1 : 0;
        s.AndSelected = s.Link;
        s.OrSelected = !s.Link;
        s.Text = LimitText(str.text, SlotTextLimit(slot));
        // The refresh is handed the spec and a slot number, not the text, so the slot's flags and
        // its shortened text are set first.
        RefreshSlotText(setup.spec, slot, setup.meta);
        s.ReplaceText = LimitText(str.replace, SlotTextLimit(slot));
        RefreshSlotReplace(setup.spec, slot);
    }
    if (strings.size() > 1) setup.spec.UseSelectedValues = 1;
    return std::string();
});

} // namespace

} // namespace qobsearch
