// A started program's inputs and environment values, from the program's DOS form to the host's.
// Inputs become arguments: split at blanks, double quotes grouping (and left out), nothing
// expanded; a word that is a DOS path becomes its host path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qob::platform {

// The words of an input text: runs of non-blank characters, a double-quoted part (blanks
// included) belonging to the word it stands in. The quotes are left out; an unclosed quote runs
// to the end. An empty quoted word ("") is an empty argument.
std::vector<std::string> SplitInputWords(std::string_view text);

// True for a word that names a DOS path: it starts with a drive ("C:") or holds a backslash.
bool LooksLikeDosPath(std::string_view word);

// The host form of a DOS path word: a path with a drive, or starting with a backslash, becomes
// the host path (resolved without regard to letter case where the file system has it, the last
// component as written when it does not exist); a relative one gets slashes for backslashes.
// A path on a drive that is not mapped stays as it is. Other words stay as they are.
std::string DosWordToHost(std::string_view word);

// SplitInputWords with every DOS path word in host form.
std::vector<std::string> SplitProgramInputs(std::string_view text);

// The host form of an environment value written in DOS form: a ";"-separated list of which at
// least one part is an absolute DOS path ("C:\...") becomes a ":"-separated list, each DOS path
// part in host form and empty parts left out (an empty part would mean the current directory
// to the host). Any other value stays as it is.
std::string DosValueToHost(std::string_view value);

} // namespace qob::platform
