// The texts of a print job's error message: the windowing system's last errors and the return
// codes, and the message composed from a context text and both codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qob {

// The text for the low 16 bits of a last error; empty for a code not in the table.
std::string_view LastErrorText(std::uint32_t lastError);
// The text for a return code; empty for a code not in the table.
std::string_view PrintReturnCodeText(std::uint32_t rc);

// Appends to message: "WinGetLastError = %x\n" and its text when lastError is not 0, then
// "RetCode = %d\n" and its text when rc is not 0.
void AppendPrintErrorCodes(std::string& message, std::uint32_t lastError, std::uint32_t rc);

} // namespace qob
