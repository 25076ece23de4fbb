// The text of one corpus file: lines of words with the file's line ends and planted tokens.
#pragma once

#include <string>

#include "corpus_plan.h"

namespace qob::bench {

// Fills `out` with the text of `file` (about file.size bytes; empty for size 0).
void MakeFileText(const PlannedFile& file, std::string& out);

} // namespace qob::bench
