// Derived values of the search criteria and the checks made before a search starts.
#include "search/search_criteria.h"

#include <mutex>
#include <utility>

#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

namespace {

std::mutex metaLoaderMutex;
std::function<void(MetaCharSet&)> metaLoader;

// A character that is not a hexadecimal digit counts as 0, so bad input still yields a byte
// instead of an error: "G5" becomes 0 * 16 + 5 = 5.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// Tested before the cast to size_t, which would turn a slot of -1 into a huge index.
bool ValidSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

void ClearReplacement(StringSlot& s) {
    s.ReplaceHexBytes.clear();
    s.ReplaceLength = 0;
    s.ReplaceHexLength = 0;
    s.ReplaceOn = 0;
}

} // namespace

void RefreshUsePatterns(FilePatternSet& set) {
    bool any = false;
    for (std::string& pattern : set.Patterns) {
        // The assignment comes before the test of any, so all four patterns are cut and
        // upper-cased even after a non-empty one was met.
        pattern = UpperCasedAscii(LimitText(pattern, kExtraPatternLimit));
        any = any || !pattern.empty();
    }
    set.UsePatterns = set.AcceptSelected && any ? 1 : 0;
}

// Loaded is set even when no loader is installed: the defaults then count as loaded, and a loader
// installed later is not asked for this set.
void EnsureMetaCharsLoaded(MetaCharSet& meta) {
    if (meta.Loaded) return;
    std::function<void(MetaCharSet&)> loader;
    {
        std::lock_guard lock(metaLoaderMutex);
        // Copied out so that the loader runs without the lock; a loader that called
        // SetMetaCharLoader would otherwise wait on a mutex its own thread holds.
        loader = metaLoader;
    }
    if (loader) loader(meta);
    meta.Loaded = 1;
}

std::function<void(MetaCharSet&)> SetMetaCharLoader(std::function<void(MetaCharSet&)> loader) {
    std::lock_guard lock(metaLoaderMutex);
    return std::exchange(metaLoader, std::move(loader));
}

bool RefreshExcludeBox(SearchInputs& inputs, const FilePatternSet& patterns) {
    bool enabled = !inputs.Pattern.empty() || patterns.UsePatterns;
    if (!enabled) inputs.Exclude = 0;
    return enabled;
}

// An odd length does not fail: "4A1" gives 4 * 16 + 10 = 74 and then 1 for the lone last digit.
// That is why one byte more than half the length is reserved.
std::string HexPairsToBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (size_t k = 0; k < text.size(); k += 2) {
        if (k + 1 < text.size())
            bytes.push_back(static_cast<char>(HexDigit(text[k]) * 16 + HexDigit(text[k + 1])));
        else
            bytes.push_back(static_cast<char>(HexDigit(text[k])));
    }
    return bytes;
}

std::string BytesToHexPairs(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The unsigned type matters: as a negative char, a byte such as 0xE9 would make b >> 4 index
    // before the table instead of giving 14.
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

size_t SlotTextLimit(int slot) {
    return slot == 0 ? kString1Limit : kStringLimit;
}

// Brings everything derived from Text back in step with it, so it has to follow each change of
// Text. An empty text switches the slot off but leaves its options, such as Case, Hex and Regex,
// as they are.
bool RefreshSlotText(TextSearchSpec& spec, int slot, MetaCharSet& meta) {
    if (!ValidSlot(slot)) return false;
    StringSlot& s = spec.Slots[static_cast<size_t>(slot)];
    s.Text = LimitText(s.Text, SlotTextLimit(slot));
    if (s.Text.empty()) {
        s.TextLength = 0;
        s.HexLength = 0;
        s.HexBytes.clear();
        s.ReplaceText.clear();
        ClearReplacement(s);
        s.InUse = 0;
        s.AnchorStart = 0;
        s.AnchorEnd = 0;
        s.AnchorEndAdjust = 0;
        return false;
    }
    s.HexBytes = HexPairsToBytes(s.Text);
    s.HexLength = static_cast<uint16_t>(s.HexBytes.size());
    s.TextLength = static_cast<uint16_t>(s.Text.size());
    s.InUse = 1;
    // Both read Text, so they come after the cut: in slots 1-4, a text of 300 characters ending in
    // the end-of-line sign loses that sign and gets no end anchor.
    RefreshSlotAnchors(spec, slot, meta);
    RefreshSlotReplace(spec, slot);
    return true;
}

void RefreshSlotReplace(TextSearchSpec& spec, int slot) {
    if (!ValidSlot(slot)) return;
    StringSlot& s = spec.Slots[static_cast<size_t>(slot)];
    s.ReplaceText = LimitText(s.ReplaceText, SlotTextLimit(slot));
    // A replacement without a search text never turns replacing on.
    if (s.ReplaceText.empty() || s.Text.empty()) {
        ClearReplacement(s);
        return;
    }
    s.ReplaceHexBytes = HexPairsToBytes(s.ReplaceText);
    s.ReplaceLength = static_cast<uint16_t>(s.ReplaceText.size());
    s.ReplaceHexLength = static_cast<uint16_t>(s.ReplaceHexBytes.size());
    s.ReplaceOn = 1;
}

// With the default signs and Regex on, ^abc$ gives AnchorStart 1, AnchorEnd 1 and AnchorEndAdjust
// -1; ^abc gives 1, 0 and 0.
void RefreshSlotAnchors(TextSearchSpec& spec, int slot, MetaCharSet& meta) {
    if (!ValidSlot(slot)) return;
    StringSlot& s = spec.Slots[static_cast<size_t>(slot)];
    if (!s.Regex || s.Text.empty()) {
        s.AnchorStart = 0;
        s.AnchorEnd = 0;
        s.AnchorEndAdjust = 0;
        return;
    }
    EnsureMetaCharsLoaded(meta);
    s.AnchorStart = s.Text.front() == meta.StartOfLine ? 1 : 0;
    s.AnchorEnd = s.Text.back() == meta.EndOfLine ? 1 : 0;
    s.AnchorEndAdjust = s.AnchorEnd ? -1 : 0;
}

// Switching on doubles the texts, so long ones are cut: 998 digits in slot 0 keep the first 499
// characters, 258 digits in slots 1-4 keep 129. Switching off again restores neither the lost
// characters nor the former Case and Regex settings.
void ToggleSlotHex(TextSearchSpec& spec, int slot, bool on, MetaCharSet& meta) {
    if (!ValidSlot(slot)) return;
    StringSlot& s = spec.Slots[static_cast<size_t>(slot)];
    size_t limit = SlotTextLimit(slot);
    s.Hex = on ? 1 : 0;
    if (on) {
        s.Case = 1;
        s.Regex = 0;
        // The fields hold at most limit characters: keep whole pairs only.
        s.Text = BytesToHexPairs(s.Text).substr(0, limit & ~size_t{1});
        s.ReplaceText = BytesToHexPairs(s.ReplaceText).substr(0, limit & ~size_t{1});
    } else {
        s.Case = 0;
        s.Text = LimitText(HexPairsToBytes(s.Text), limit);
        s.ReplaceText = LimitText(HexPairsToBytes(s.ReplaceText), limit);
    }
    // Comes last because the lengths, hex bytes, anchors and replacement state depend on the texts
    // and the Regex flag set above.
    RefreshSlotText(spec, slot, meta);
}

int ComputeStringCount(const TextSearchSpec& spec) {
    if (!spec.UseSelectedValues) return spec.Slots[0].InUse ? 1 : 0;
    // The count reaches up to the highest slot in use, gaps included: slots 0 and 3 in use give 4,
    // so loops over the count still have to test InUse.
    for (int k = kSlotCount - 1; k >= 0; --k)
        if (spec.Slots[static_cast<size_t>(k)].InUse) return k + 1;
    return 0;
}

// The second bound keeps a count above kSlotCount from running past the array; a count of 0 gives
// false.
bool AnyReplaceOn(const TextSearchSpec& spec, int stringCount) {
    for (int k = 0; k < stringCount && k < kSlotCount; ++k)
        if (spec.Slots[static_cast<size_t>(k)].ReplaceOn) return true;
    return false;
}

bool AnyInUse(const TextSearchSpec& spec, int stringCount) {
    for (int k = 0; k < stringCount && k < kSlotCount; ++k)
        if (spec.Slots[static_cast<size_t>(k)].InUse) return true;
    return false;
}

bool AnyAllOccurrences(const TextSearchSpec& spec, int stringCount) {
    for (int k = 0; k < stringCount && k < kSlotCount; ++k)
        if (spec.Slots[static_cast<size_t>(k)].InUse && spec.Slots[static_cast<size_t>(k)].All)
            return true;
    return false;
}

bool CheckSearchInputs(const SearchInputs& inputs, const FilePatternSet& patterns,
                       MessageService& messages) {
    if (inputs.Environment) return false;
    // Both tests run before the result is returned, so a user who gave neither a pattern nor a
    // drive sees both messages.
    bool refuse = false;
    if (LimitText(inputs.Pattern, kPatternLimit).empty() && !patterns.UsePatterns) {
        ShowError(messages, "No DOS search pattern has been specified!");
        refuse = true;
    }
    if (inputs.Drives.SelectedCount() == 0) {
        ShowError(messages, "Select a drive to search!");
        refuse = true;
    }
    return refuse;
}

bool CheckReplaceLoop(const TextSearchSpec& spec, int first, int end, MessageService& messages) {
    bool ok = true;
    for (int k = first < 0 ? 0 : first; k < end && k < kSlotCount; ++k) {
        const StringSlot& s = spec.Slots[static_cast<size_t>(k)];
        if (s.Text.empty()) continue;
        // Copies, so that upper-casing for the comparison leaves the slot alone. Without Case, abc
        // and xABCx become ABC and XABCX and are refused; with Case they differ and pass.
        std::string text = s.Text;
        std::string replace = s.ReplaceText;
        if (!s.Case) {
            UpperCaseAscii(text);
            UpperCaseAscii(replace);
        }
        if (replace.find(text) == std::string::npos) continue;
        ShowError(messages,
                  FormatText("The string to be searched for is fully contained in the string to be "
                             "replaced.This leads to a loop. Change the string to be searched  for "
                             "in two steps: first into an intermediate string and change the "
                             "intermediate string into the wanted one. You can do this in one step "
                             "using the Text Strings 2-5 dialog. \n For instance, change SHORT to "
                             "XXXXX and XXXXX to __SHORT! \n\nString:        %s\nReplace:     %s\n",
                             s.Text.c_str(), s.ReplaceText.c_str()));
        ok = false;
    }
    return ok;
}

std::string PrepareSlotsForSearch(TextSearchSpec& spec, const SearchInputs& inputs,
                                  SearchRun& run) {
    for (StringSlot& s : spec.Slots)
        if (!s.Case) UpperCaseAscii(s.Text);
    // The count comes first, since the two calls after it look only at slots below it.
    run.StringCount = ComputeStringCount(spec);
    run.AllOccurrencesMode = AnyAllOccurrences(spec, run.StringCount);
    run.ContentMode = AnyInUse(spec, run.StringCount);
    if (run.ContentMode) {
        // The copies are taken after the upper-casing, so a slot without Case is saved in
        // capitals. A slot not in use keeps the copy an earlier search left.
        for (int k = 0; k < run.StringCount; ++k) {
            StringSlot& s = spec.Slots[static_cast<size_t>(k)];
            if (s.InUse) s.SavedText = s.Text;
            if (s.ReplaceOn) s.SavedReplaceText = s.ReplaceText;
        }
    }
    run.Pattern = UpperCasedAscii(LimitText(inputs.Pattern, kPatternLimit));
    return spec.Slots[0].Text;
}

} // namespace qob
