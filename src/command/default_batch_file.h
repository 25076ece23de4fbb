// The default generated batch file (dialog 111): the name and directory the ".CMD-File maker"
// starts with, kept in the profile.
#pragma once

#include <string_view>

#include "shell/client_data_records.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"

namespace qob {

class MessageService;

// The profile's defaults into the record, for the dialog to show.
void OpenDefaultBatchFile(DefaultBatchFile& record, const Settings& profile,
                          const SystemPaths& system);

// Ok with the typed name (at most 8 characters are taken) and directory: a name with an
// extension is refused; the directory must be one the process can change to (the change reports
// its own errors and stays made). On success both are kept in the profile, the maker's
// fileName is emptied so that its next opening takes the new defaults, and true is returned.
bool AcceptDefaultBatchFile(std::string_view name, std::string_view directory,
                            DefaultBatchFile& record, BatchMakerSettings& maker,
                            const Settings& profile, MessageService& messages);

// Cancel: the record forgets both values.
void CancelDefaultBatchFile(DefaultBatchFile& record);

} // namespace qob
