// What kind of program a file is (DosQueryAppType), and finding programs by name.
// From the file's first bytes: an ELF executable linked against a GUI toolkit is a PM program
// (3), any other ELF executable or a script ("#!") runs in a window (2), an MZ executable is a
// DOS program (32) unless it carries a Windows header (PE or NE: 4096). Everything else,
// shared libraries and object files included, is 0.
#pragma once

#include "platform/return_codes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qob::platform {

inline constexpr std::uint32_t FAPPTYP_NOTSPEC = 0;
inline constexpr std::uint32_t FAPPTYP_NOTWINDOWCOMPAT = 1;
inline constexpr std::uint32_t FAPPTYP_WINDOWCOMPAT = 2;
inline constexpr std::uint32_t FAPPTYP_WINDOWAPI = 3;
inline constexpr std::uint32_t FAPPTYP_DOS = 32;
inline constexpr std::uint32_t FAPPTYP_WINDOWSREAL = 512;
inline constexpr std::uint32_t FAPPTYP_WINDOWSPROT = 1024;
inline constexpr std::uint32_t FAPPTYP_WINDOWSPROT31 = 4096;

// A program file this host cannot run in the way asked (a DOS program without an emulator, a
// document).
inline constexpr ReturnCode ERROR_BAD_EXE_FORMAT = 193;

// The application type of a host file (0 when it cannot be read or is no program).
std::uint32_t AppTypeOfHostFile(const std::string& hostPath);

// The host path of a program named by a DOS path ("C:\TOOLS\X.EXE", "\BIN\X") or by a bare
// name ("xterm"), which is looked for in the current directory and then in the directories of
// PATH: the exact spelling first, then the first case-insensitive match. nullopt when there is
// no such file.
std::optional<std::string> ResolveProgram(std::string_view program);

// The first directory of the host's PATH holding name as an executable file (exactly spelt,
// or else, with ignoreCase, the first case-insensitive match in PATH order).
std::optional<std::string> FindOnPath(std::string_view name, bool ignoreCase = false);

// DosQueryAppType: resolves the program as ResolveProgram does and reads its type.
// ERROR_FILE_NOT_FOUND (type 0) when there is no such file.
ReturnCode QueryAppType(std::string_view program, std::uint32_t& type);

} // namespace qob::platform
