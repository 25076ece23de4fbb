// Name, attribute, size, date and 8.3 filters.
#include "search/entry_filters.h"

#include "system/wildcard_match.h"

namespace qob {

namespace {

// A state other than kAttrSet or kAttrClear puts no condition on the bit, so the attribute then
// passes either way.
bool StateHolds(int32_t state, uint32_t attrFile, uint32_t bit) {
    if (state == kAttrSet) return (attrFile & bit) != 0;
    if (state == kAttrClear) return (attrFile & bit) == 0;
    return true;
}

} // namespace

// An empty name is refused before Exclude is looked at, so the inversion at the end cannot let it
// through. The extra patterns are tried only when the main one fails, and empty ones are skipped.
bool NameMatches(const FilterCriteria& criteria, std::string_view name) {
    if (name.empty()) return false;
    bool match = WildcardMatch(criteria.run.Pattern, name);
    if (!match && criteria.patterns.UsePatterns) {
        for (const std::string& pattern : criteria.patterns.Patterns) {
            if (pattern.empty()) continue;
            if (WildcardMatch(pattern, name)) {
                match = true;
                break;
            }
        }
    }
    // Exclude turns round the combined result: a name that fits the main pattern or one of the
    // extra ones is dropped.
    return criteria.run.Exclude ? !match : match;
}

bool AttributesMatch(const AttributeFilter& filter, uint32_t attrFile) {
    return StateHolds(filter.ReadOnly, attrFile, platform::FILE_READONLY) &&
           StateHolds(filter.Hidden, attrFile, platform::FILE_HIDDEN) &&
           StateHolds(filter.System, attrFile, platform::FILE_SYSTEM) &&
           StateHolds(filter.Archive, attrFile, platform::FILE_ARCHIVED);
}

bool SizeMatches(const ExtSearchOptions& ext, uint64_t cbFile) {
    // Sizes are compared whole: a file of 4 GB or more is not folded into 32 bits.
    uint64_t value = static_cast<uint32_t>(ext.SizeValue);
    // Equal and smaller are the named cases; any other operator value means strictly larger.
    switch (ext.SizeOperator) {
    case kSizeEqual:
        return cbFile == value;
    case kSizeSmaller:
        return cbFile < value;
    default:
        return cbFile > value;
    }
}

bool DateMatches(const ExtSearchOptions& ext, const platform::FileStatus& entry) {
    // Last write is the date used unless DateKind names one of the other two.
    uint16_t date = entry.fdateLastWrite;
    if (ext.DateKind == kDateLastAccess) date = entry.fdateLastAccess;
    if (ext.DateKind == kDateCreation) date = entry.fdateCreation;
    switch (ext.DateOperator) {
    case kDateEqual:
        return date == ext.DateFrom;
    case kDateSmaller:
        return date < ext.DateFrom;
    case kDateFromTo:
        // Both ends count as inside. With DateFrom later than DateTo no date passes.
        return ext.DateFrom <= date && date <= ext.DateTo;
    default:
        return date > ext.DateFrom;
    }
}

bool Breaks83(std::string_view name) {
    size_t n = name.size();
    size_t d = name.find('.');
    // Without a dot the whole name is the first part and the second has length 0. NOTES.HTML gives
    // d = 5 and n - d = 5, which breaks the rule; README.TXT gives 6 and 4, which does not.
    if (d == std::string_view::npos) d = n;
    return d > 8 || n - d > 4;
}

FilterResult EntryPasses(const FilterCriteria& criteria, const platform::FindEntry& entry) {
    // Both flags start false, so each early return below is a rejection.
    FilterResult result;
    if (!NameMatches(criteria, entry.achName)) return result;
    if (criteria.attributes.UseAttributes && !AttributesMatch(criteria.attributes, entry.attrFile))
        return result;
    if (criteria.ext.SizeCheck && !SizeMatches(criteria.ext, entry.cbFile)) return result;
    if (criteria.ext.DateCheck && !DateMatches(criteria.ext, entry)) return result;
    if (criteria.ext.Check83) {
        // With this check on, names that keep to 8.3 are the ones rejected. It comes last, so
        // not83 is set only on an entry that also passes.
        if (!Breaks83(entry.achName)) return result;
        result.not83 = true;
    }
    result.passes = true;
    return result;
}

} // namespace qob
