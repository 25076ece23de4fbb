// A content search set up the way the search driver sets it up: the records, a result list,
// recorded message boxes, the summary table and the mutexes, with strings given by tests.
// Files live in a fresh temporary directory mapped as drive Q:.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "search/content_search.h"
#include "search/result_list.h"
#include "search/search_criteria.h"
#include "search/search_mutexes.h"
#include "search/search_report.h"
#include "system/message_service.h"

namespace qob::testing {

struct StringOptions {
    bool caseSensitive = false;
    bool word = false;
    bool all = false;
    bool notFlag = false;
    bool hex = false;
    bool regex = false;
    bool andLink = false;
    std::string replace;
};

class ContentFixture {
public:
    ContentFixture() {
        char pattern[] = "/tmp/qob-content-XXXXXX";
        dir_ = mkdtemp(pattern);
        platform::MapDrive('Q', dir_);
        options.ContextLines = 0;
        options.WarnOnReplaceStrings = 0;
    }
    ~ContentFixture() {
        platform::UnmapDrive('Q');
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Fills a slot as the window would (the text as typed, then its replacement).
    void SetString(int slot, const std::string& text, const StringOptions& o = {}) {
        StringSlot& s = spec.Slots[static_cast<size_t>(slot)];
        s.Case = o.caseSensitive || o.hex;
        s.Word = o.word;
        s.All = o.all;
        s.Not = o.notFlag;
        s.Hex = o.hex;
        s.Regex = o.regex;
        s.Link = o.andLink ? 1 : 0;
        s.Text = text;
        RefreshSlotText(spec, slot, meta);
        s.ReplaceText = o.replace;
        RefreshSlotReplace(spec, slot);
        if (slot > 0) spec.UseSelectedValues = 1;
    }

    // The driver's preparations before walking.
    void Prepare() {
        PrepareSlotsForSearch(spec, inputs, run);
        FormatSavedTexts(spec, run.StringCount);
        summary.Reset(run.StringCount);
        env.Spec = &spec;
        env.Options = &options;
        env.Meta = &meta;
        env.Ext = &ext;
        env.Run = &run;
        env.Results = &results;
        env.Messages = &messages;
        env.Summary = &summary;
        env.Mutexes = &mutexes;
        env.StringCount = run.StringCount;
        env.ReplaceOn = AnyReplaceOn(spec, run.StringCount);
        env.AllOccurrencesMode = run.AllOccurrencesMode;
        env.EnvMode = run.EnvMode;
    }

    std::string HostPath(const std::string& name) const { return dir_ + "/" + name; }
    void WriteFile(const std::string& name, const std::string& contents) const {
        std::ofstream(HostPath(name), std::ios::binary) << contents;
    }
    std::string ReadBack(const std::string& name) const {
        std::ifstream in(HostPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ContentJob Job(const std::string& name) const {
        ContentJob job;
        job.FileName = "Q:\\" + name;
        job.HostPath = HostPath(name);
        return job;
    }

    // Searches a file written with contents; the result lines it gave.
    std::vector<std::string> SearchFileText(const std::string& name, const std::string& contents) {
        WriteFile(name, contents);
        const ContentJob job = Job(name);
        SearchFile(env, job);
        return results.Lines();
    }
    // Searches contents held in memory only.
    std::vector<std::string> SearchMemory(const std::string& contents) {
        const ContentJob job = Job("MEM.TXT");
        results.Clear();
        SearchText(env, job, contents);
        return results.Lines();
    }

    TextSearchSpec spec;
    WorkingOptions options;
    MetaCharSet meta;
    ExtSearchOptions ext;
    SearchInputs inputs;
    SearchRun run;
    RecordingMessageService messages;
    ResultList results{run.Stops, messages};
    SummaryTable summary;
    SearchMutexes mutexes;
    ContentSearchEnv env;

private:
    std::string dir_;
};

} // namespace qob::testing
