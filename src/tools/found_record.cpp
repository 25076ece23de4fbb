// Kept entries as listed files.
#include "tools/found_record.h"

#include "search/result_list.h"
#include "system/text_utils.h"

namespace qob {

// Rebuilds a file record from a kept node's own fields, without going back to the disk.
FoundFile FoundRecordOf(const FoundNode& node) {
    FoundFile file;
    file.FullName = node.LineText;
    file.Size = node.NodeSize;
    file.Alloc = node.NodeAlloc;
    file.SizeText = GroupedNumber(static_cast<int64_t>(node.NodeSize), ',');
    file.AllocText = GroupedNumber(static_cast<int64_t>(node.NodeAlloc), ',');
    file.Dates = node.NodeDates;
    // C:\A.TXT gives C; an empty name has no first character and gets the question mark.
    file.Drive = node.LineText.empty() ? '?' : node.LineText[0];
    return file;
}

bool ListKeptFile(SearchServices& s, const FoundNode& node) {
    // Goes first, so that the sinks are not told of a line the list refused.
    if (!s.results.AddResultLine(node.LineText)) return false;
    if (!s.sinks.reported.empty()) {
        // The record costs two number formattings and string copies, so it is built only on
        // demand; otherwise the sinks get a null pointer.
        if (s.sinks.RecordsWanted(s)) {
            const FoundFile record = FoundRecordOf(node);
            s.sinks.FileReported(s, node.LineText, &record);
        } else {
            s.sinks.FileReported(s, node.LineText, nullptr);
        }
    }
    return true;
}

} // namespace qob
