// The four stop flags: the file search, the directory-name search, the directory report and
// the directory deleter. While any is set no line goes into the result list; workers test
// their own flag between units of work.
#pragma once

#include <atomic>

namespace qob {

struct StopFlags {
    std::atomic<bool> Search{false};
    std::atomic<bool> DirSearch{false};
    std::atomic<bool> DirReport{false};
    std::atomic<bool> Deleter{false};

    bool Any() const { return Search || DirSearch || DirReport || Deleter; }
    void SetAll() { Search = DirSearch = DirReport = Deleter = true; }
    void ClearAll() { Search = DirSearch = DirReport = Deleter = false; }
};

} // namespace qob
