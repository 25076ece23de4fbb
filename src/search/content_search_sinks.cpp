// The content search's sinks: the report, the replacement's go-ahead and the scheduler.
#include "search/content_search_sinks.h"

#include "search/replacement.h"
#include "search/result_list.h"
#include "search/search_driver.h"
#include "search/walker.h"
#include "system/national_formats.h"

namespace qob {

// Points env_ at the members of s, and the callbacks hold s by plain pointer, so s must outlive
// every search that uses env_. The counts and flags are copies: if they change in the run, this
// has to be called again, as ResetSummary does.
void ContentSearchSinks::PrepareEnv(SearchServices& s) {
    env_ = ContentSearchEnv();
    env_.Spec = &s.spec;
    env_.Options = &s.working;
    env_.Meta = &s.meta;
    env_.Ext = &s.ext;
    env_.Run = &s.run;
    env_.Results = &s.results;
    env_.Messages = &s.messages;
    env_.Summary = &summary_;
    env_.Mutexes = mutexes_;
    env_.StringCount = s.run.StringCount;
    env_.ReplaceOn = AnyReplaceOn(s.spec, s.run.StringCount);
    env_.AllOccurrencesMode = s.run.AllOccurrencesMode;
    env_.EnvMode = s.run.EnvMode;
    SearchServices* services = &s;
    env_.WriteDateLines = [services](const ContentJob& job) {
        // ScheduleFile attaches the record whenever dates are compared; a job without one gets no
        // date lines.
        if (job.Found) AddDateLines(*services, *job.Found);
    };
    // Without reported-file sinks a reported file costs no call.
    env_.FileReported = nullptr;
    if (!s.sinks.reported.empty())
        env_.FileReported = [services](const ContentJob& job) {
            services->sinks.FileReported(*services, job.FileName, job.Found.get());
        };
    env_.ShowCurrentFile = [services](std::string_view name) {
        services->window.SetCurrentlySearching(name);
    };
    env_.ShowFound = [services](int32_t found) { services->window.SetFoundField(found); };
}

void ContentSearchSinks::StartReport(SearchServices& s) {
    // The qualifier is needed here and in the methods below that share a name with a free
    // function: unqualified, the name would find the member itself.
    qob::StartReport(s.results, DateTimeStamp(""));
}

void ContentSearchSinks::ResetSummary(SearchServices& s) {
    // The old scheduler goes first, since its workers could still be adding to the summary that is
    // cleared next. The next scheduled file then creates a new one from the fresh env_.
    scheduler_.reset();
    summary_.Reset(s.run.StringCount);
    PrepareEnv(s);
}

void ContentSearchSinks::FormatSavedTexts(SearchServices& s) {
    qob::FormatSavedTexts(s.spec, s.run.StringCount);
}

bool ContentSearchSinks::ConfirmReplaceRun(SearchServices& s) {
    return qob::ConfirmReplaceRun(s.spec, s.run.StringCount, s.working, s.messages);
}

// Creates the scheduler with the first candidate, so a run without candidates has none and the
// methods below must allow for that. The total memory is taken from that first file only.
void ContentSearchSinks::ScheduleFile(SearchServices& s, FoundFile& file) {
    if (!scheduler_) {
        if (env_.Run != &s.run) PrepareEnv(s);
        scheduler_ = std::make_unique<ContentScheduler>(env_);
        scheduler_->SetTotalMemoryKB(file.Context.TotalMemoryKB);
    }
    ContentJob& job = *scheduler_->NewJob();
    job.FileName.assign(file.FullName);
    job.HostPath.assign(file.HostName);
    job.Size = file.Size;
    job.Alloc = file.Alloc;
    job.SizeText.assign(file.SizeText);
    job.AllocText.assign(file.AllocText);
    job.Dates = file.Dates;
    job.Not83 = file.Not83;
    // The directory and the open file pass from the walker's record to the job, so the caller
    // can't go on using them through file. The copy made for Found below is taken after this
    // hand-over.
    job.Directory = std::move(file.HostDirectory);
    job.Opened = std::move(file.Opened);
    job.ListedRegular = !job.HostPath.empty() && (file.AttrFile & platform::FILE_SYSTEM) == 0 &&
                        (file.AttrFile & platform::FILE_DIRECTORY) == 0;
    // The record itself is kept only for those who take it: the container view and the date
    // lines of a reported file.
    job.Found.reset();
    if (s.ext.DateCheck || s.sinks.RecordsWanted(s)) job.Found = std::make_shared<FoundFile>(file);
    scheduler_->Schedule(&job);
}

void ContentSearchSinks::WaitForDrive(SearchServices& s) {
    if (scheduler_)
        scheduler_->WaitForDrive();
    else
        WaitForDriveContent(s.run);
}

void ContentSearchSinks::EntriesHandled(SearchServices&) {
    if (scheduler_) scheduler_->Flush();
}

void ContentSearchSinks::WriteOptionsReport(SearchServices& s) {
    OptionsReportInputs in;
    in.Spec = &s.spec;
    in.Run = &s.run;
    in.Inputs = &s.inputs;
    in.Patterns = &s.patterns;
    in.Attributes = &s.attributes;
    in.Ext = &s.ext;
    // One copy of the settings serves both fields, so date order and separator belong together.
    const NationalSettings national = LastNationalSettings();
    in.DateOrder = national.dateOrder;
    in.DateSeparator = national.dateSeparator;
    in.Duplicates = s.sinks.DuplicateSearchOn();
    // The duplicates sink is dereferenced only once DuplicateSearchOn has confirmed that such a
    // search is on.
    if (in.Duplicates) {
        in.DuplicatesSameSize = s.sinks.duplicates->RespectsSize();
        in.DuplicatesCompare = s.sinks.duplicates->ComparesContents();
    }
    qob::WriteOptionsReport(s.results, in);
}

// The order matters: the workers end before the summary is read, and the row names are freed only
// after SummaryLines has made its texts from the table.
void ContentSearchSinks::EndReport(SearchServices& s) {
    scheduler_.reset(); // every content search has finished: the workers end
    if (s.run.AllOccurrencesMode || s.run.ContentMode) {
        std::vector<char> drives;
        // Starts before the first item with -1 and passes each item found back in to get the next;
        // a negative result ends the list.
        for (int item = s.inputs.Drives.NextSelectedDrive(-1); item >= 0;
             item = s.inputs.Drives.NextSelectedDrive(item))
            drives.push_back(s.inputs.Drives.LetterAt(item));
        const std::vector<std::string> lines =
            SummaryLines(summary_, s.run.EnvMode, s.working.VerboseSearchResults != 0, drives);
        s.results.SetReportLineCount(3);
        for (const std::string& line : lines)
            if (!s.results.AddReportLine(line)) break;
    }
    if (s.run.EnvMode) summary_.FreeRowNames();
}

} // namespace qob
