// Every record a search needs, held together with the result list: what the command-line
// driver and the tests search with. The main window keeps the same records among its client
// data and builds its SearchServices from them.
#pragma once

#include "search/result_list.h"
#include "search/search_services.h"

namespace qob {

class SearchSetup {
public:
    explicit SearchSetup(MessageService& messageService)
        : messages(messageService), results(run.Stops, messageService) {}
    SearchSetup(const SearchSetup&) = delete;
    SearchSetup& operator=(const SearchSetup&) = delete;

    SearchInputs inputs;
    TextSearchSpec spec;
    ExtSearchOptions ext;
    FilePatternSet patterns;
    AttributeFilter attributes;
    MetaCharSet meta;
    WorkingOptions working;
    ExtremesOptions extremes;
    SearchRun run;
    MessageService& messages;
    ResultList results;
    SearchWindow* window = &quietWindow;
    // The run's sinks; none attached: a plain file search.
    SearchSinks sinks;

    SearchServices Services() {
        return {inputs,   spec, ext,     patterns, attributes, meta, working,
                extremes, run,  results, messages, *window,    sinks};
    }

private:
    SearchWindow quietWindow;
};

} // namespace qob
