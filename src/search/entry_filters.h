// The filters every file entry of a walk goes through, in order: name patterns, attributes,
// size, one of the three dates and the 8.3 naming rule. The entry's name has already been
// upper-cased by the walker.
#pragma once

#include <string_view>

#include "platform/directory_search.h"
#include "search/search_criteria.h"

namespace qob {

// The criteria the filters read.
struct FilterCriteria {
    const SearchRun& run; // upper-cased main pattern and Exclude
    const FilePatternSet& patterns;
    const AttributeFilter& attributes;
    const ExtSearchOptions& ext;
};

struct FilterResult {
    bool passes = false;
    bool not83 = false; // the 8.3 test is on and the name breaks the rule
};

bool NameMatches(const FilterCriteria& criteria, std::string_view name);
bool AttributesMatch(const AttributeFilter& filter, uint32_t attrFile);
bool SizeMatches(const ExtSearchOptions& ext, uint64_t cbFile);
bool DateMatches(const ExtSearchOptions& ext, const platform::FileStatus& entry);
// The part before the first dot longer than 8, or the part from it (dot included) longer than 4.
bool Breaks83(std::string_view name);
FilterResult EntryPasses(const FilterCriteria& criteria, const platform::FindEntry& entry);

} // namespace qob
