// The default generated batch file's name and directory.
#include "command/default_batch_file.h"

#include "system/directory_change.h"
#include "system/message_service.h"

namespace qob {

void OpenDefaultBatchFile(DefaultBatchFile& record, const Settings& profile,
                          const SystemPaths& system) {
    ReadDefaultBatchFile(profile, record, system);
}

bool AcceptDefaultBatchFile(std::string_view name, std::string_view directory,
                            DefaultBatchFile& record, BatchMakerSettings& maker,
                            const Settings& profile, MessageService& messages) {
    // The record takes the shortened name before any check, so after a refusal it still holds the
    // rejected text.
    record.name = std::string(name.substr(0, 8));
    if (record.name.find('.') != std::string::npos) {
        ShowError(messages,
                  "Don't specify a file extension. QOB V7.5a will add .CMD as file postfix.");
        return false;
    }
    // A shorter or empty text is taken whole, since position 0 is valid for substr even at length
    // zero.
    record.directory = std::string(directory.substr(0, 260));
    if (!ChangeToDirectory(record.directory, false, messages)) return false;
    // Reached only after the name and the directory have both passed, so a refusal leaves the
    // profile and the maker's fileName as they were.
    profile.WriteDefBatchFileName(record.name);
    profile.WriteDefBatchFileDirName(record.directory);
    maker.fileName.clear();
    return true;
}

void CancelDefaultBatchFile(DefaultBatchFile& record) {
    record.name.clear();
    record.directory.clear();
}

} // namespace qob
