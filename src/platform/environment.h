// The environment scan and the path search.
// Values that are host path lists read in DOS form: a value of ":"-separated parts of which at
// least one is an absolute path (and which holds no "://") reads with its absolute parts as DOS
// paths and the other parts as they stand, joined by ";" ("/usr/bin:.:/bin" reads
// "C:\usr\bin;.;C:\bin"). Other values read unchanged.
#pragma once

#include "platform/return_codes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qob::platform {

// The DOS form of an environment value (rule above).
std::string HostValueToDos(std::string_view value);

// The value of an environment variable, in DOS form (DosScanEnv). The name is looked up
// exactly first, then case-insensitively. ERROR_ENVVAR_NOT_FOUND when it is not set.
ReturnCode ScanEnv(std::string_view name, std::string& value);

// Control bits of SearchPath.
inline constexpr std::uint32_t SEARCH_PATH = 0x0000;          // pathOrName is a ";" list
inline constexpr std::uint32_t SEARCH_CUR_DIRECTORY = 0x0001; // the current directory first
inline constexpr std::uint32_t SEARCH_ENVIRONMENT = 0x0002;   // pathOrName names a variable
inline constexpr std::uint32_t SEARCH_IGNORENETERRS = 0x0004; // accepted, no meaning here

// Looks for fileName in each directory of a ";"-separated list of DOS directories (empty parts
// are skipped; a bare "X:" stands for that drive's current directory) and gives the fully
// qualified DOS name of the first hit, in the file system's spelling (DosSearchPath).
// ERROR_FILE_NOT_FOUND when no directory holds it, ERROR_ENVVAR_NOT_FOUND when the variable
// named with SEARCH_ENVIRONMENT is not set.
ReturnCode SearchPath(std::uint32_t control, std::string_view pathOrName, std::string_view fileName,
                      std::string& foundName);

} // namespace qob::platform
