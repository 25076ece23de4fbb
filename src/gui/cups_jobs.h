// Hands a finished print file to a CUPS queue as one job, through the CUPS client library that
// Qt's printer support loads anyway (looked up at run time, so the build needs no CUPS headers).
#pragma once

#include "platform/return_codes.h"

#include <string>
#include <utility>
#include <vector>

namespace qob {

struct CupsJobResult {
    int jobId = 0;               // > 0 when the spooler took the job
    platform::ReturnCode rc = 0; // 2150 no such queue, 2161 no spooler, 5 not allowed
    std::uint32_t lastError = 0; // 0x4008 when the spooler refused it otherwise
    std::string message;         // the client library's own words
};

// Prints file on queue under title with the options (name, value), like cupsPrintFile.
CupsJobResult SubmitCupsJob(const std::string& queue, const std::string& file,
                            const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& options);

} // namespace qob
