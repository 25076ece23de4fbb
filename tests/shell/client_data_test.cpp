// The client data records: initial values on a fresh and on a filled profile, and their
// process-wide lifetime.
#include "shell/client_data.h"

#include "platform/scoped_seam.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

// Stands in for the system so that the results do not depend on the machine. Each request for file
// handles is appended to the caller's vector, which is captured as a pointer and so has to outlive
// the services and any copy of them.
ClientDataServices FakeServices(std::vector<std::int32_t>* limits) {
    ClientDataServices services;
    services.ensureFileHandles = [limits](std::int32_t n) { limits->push_back(n); };
    services.system.activeDesktopPath = [] { return std::optional<std::string>("C:\\DESK"); };
    services.system.bootDrive = [] { return std::optional<std::uint32_t>(3); };
    return services;
}

// Nothing is stored in the profile, so each value below is the one CreateClientData falls back to.
TEST(ClientData, FreshProfileGivesTheInitialValues) {
    auto profile = Profile::InMemory();
    std::vector<std::int32_t> limits;
    auto r = CreateClientData(Settings(*profile), FakeServices(&limits));
    EXPECT_EQ(r->extSearchOptions.SizeOperator, 3008);
    EXPECT_EQ(r->extSearchOptions.DateOperator, 3011);
    EXPECT_EQ(r->extSearchOptions.DateKind, 3027);
    const AttributeFilter& a = r->attributeFilter;
    EXPECT_EQ((std::vector<int>{a.ReadOnly, a.Hidden, a.System, a.Archive, a.UseAttributes}),
              (std::vector<int>{2, 2, 2, 2, 0}));
    const ExtremesOptions& x = r->extremesOptions;
    EXPECT_EQ(x.Count, 100);
    // Oldest is preselected among the four kinds, but the whole group stays without effect while
    // UseExtremes is 0.
    EXPECT_EQ((std::vector<int>{x.Largest, x.Smallest, x.Oldest, x.MostRecent, x.UseExtremes}),
              (std::vector<int>{0, 0, 1, 0, 0}));
    const WorkingOptions& w = r->workingOptions;
    EXPECT_EQ(w.ThreadsLimit, 100);
    EXPECT_EQ(w.ContextLines, 3);
    EXPECT_EQ(w.BubbleHelp, 1);
    EXPECT_EQ(w.FileSizeLimit, 0);
    EXPECT_EQ((std::vector<int>{w.ScheduleMethod, w.WarnOnAccessDenied, w.WarnOnReplaceStrings,
                                w.VerboseSearchResults, w.DispFoundLine}),
              (std::vector<int>{1, 0, 1, 0, 1}));
    // The vector must hold exactly one element: handles are asked for once, with the limit on
    // threads as the number.
    EXPECT_EQ(limits, std::vector<std::int32_t>{100});
    // With no folder stored, the path comes from the desktop service faked above.
    EXPECT_EQ(r->wpsFolderSettings.folderPath, "C:\\DESK");
    EXPECT_EQ(r->wpsFolderSettings.folderBehaviour, 28008);
    EXPECT_EQ(r->wpsFolderSettings.objectBehaviour, 28013);
    EXPECT_EQ(r->wpsFolderSettings.filling, 0);
    EXPECT_EQ(r->clipboardPattern.useQuitEnabled, 1);
    EXPECT_EQ(r->clipboardPattern.useEnabled, 1);
    EXPECT_EQ(r->clipboardPattern.edited, 0);
    EXPECT_EQ(r->programStarterSettings.goOn, 1);
    EXPECT_EQ(r->metaCharSet.Loaded, 0);
    // OR is the preset link for each slot. The five other flags are added up so that one
    // comparison covers them.
    for (const StringSlot& slot : r->textSearchSpec.Slots) {
        EXPECT_EQ(slot.OrSelected, 1);
        EXPECT_EQ(slot.InUse + slot.Hex + slot.Regex + slot.Not + slot.AndSelected, 0);
    }
    EXPECT_EQ(r->textSearchSpec.UseSelectedValues, 0);
    EXPECT_TRUE(r->editorSettings.editorName.empty()); // filled by the editor's reader on use
    EXPECT_TRUE(r->defaultBatchFile.name.empty());
    EXPECT_EQ(r->duplicateSearchState.enabled + r->duplicateSearchState.sameSize +
                  r->duplicateSearchState.compareContents,
              0);
}

// The texts are read as leading numbers and then forced into a range, 1 to 4095 for threads and 0
// to 99 for context lines. "junk" counts as 0 and is raised to 1, "-5" is raised to 0, "150" is
// cut to 99, and "7 lines" gives 7.
TEST(ClientData, WorkingOptionsComeFromTheProfileWithinTheirRanges) {
    struct Case {
        const char* threads;
        const char* context;
        std::int32_t expectedThreads;
        std::int32_t expectedContext;
    } cases[] = {
        {"250", "0", 250, 0},
        {"0", "150", 1, 99},
        {"junk", "-5", 1, 0},
        {"99999", "7 lines", 4095, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threads);
        // A new profile for each case keeps stored values from carrying over.
        auto profile = Profile::InMemory();
        Settings s(*profile);
        s.WriteThreadsLimit(c.threads);
        s.WriteContextLines(c.context);
        s.WriteFileSizeLimit("4096");
        s.WriteBubbleHelp(0);
        s.WriteDispFoundLine(0);
        s.WriteFolderBehaviour(28006);
        s.WriteFolderPath("E:\\FOUND");
        std::vector<std::int32_t> limits;
        auto r = CreateClientData(s, FakeServices(&limits));
        EXPECT_EQ(r->workingOptions.ThreadsLimit, c.expectedThreads);
        EXPECT_EQ(r->workingOptions.ContextLines, c.expectedContext);
        EXPECT_EQ(r->workingOptions.FileSizeLimit, 4096);
        EXPECT_EQ(r->workingOptions.BubbleHelp, 0);
        EXPECT_EQ(r->workingOptions.DispFoundLine, 0);
        // The handle request gets the number after the range check: "99999" asks for 4095.
        EXPECT_EQ(limits, std::vector<std::int32_t>{c.expectedThreads});
        EXPECT_EQ(r->wpsFolderSettings.folderBehaviour, 28006);
        // The stored path wins over the desktop path that the fake service would supply.
        EXPECT_EQ(r->wpsFolderSettings.folderPath, "E:\\FOUND");
    }
}

// The process-wide records hold one shared reference and a worker may hold another. Releasing the
// records drops only the first, so the data lives until the worker lets go.
TEST(ClientData, ReleasedRecordsStayAliveForAWorkerThatHoldsThem) {
    auto profile = Profile::InMemory();
    Settings s(*profile);
    s.WriteMetaChar("Joker", '&');
    std::vector<std::int32_t> limits;
    EXPECT_EQ(AcquireClientData(), nullptr);
    // Declared before the release guard and so destroyed after it: the records are gone before the
    // seam's guard ends.
    const auto loader = InstallSeam(SetMetaCharLoader, nullptr); // the records install theirs
    // The guard exists before the records do, so they are released even when the ASSERT below
    // leaves the test early.
    ScopeExit release(ReleaseAllRecords);
    CreateAllRecords(s, FakeServices(&limits));
    std::shared_ptr<ClientData> held = AcquireClientData();
    ASSERT_NE(held, nullptr);
    // Creating the records does not read the meta characters. This call does, and the '&' written
    // above shows that they come from the profile.
    EnsureMetaCharsLoaded(held->metaCharSet); // loads from the profile on first use
    EXPECT_EQ(held->metaCharSet.Joker, '&');
    EXPECT_EQ(held->metaCharSet.Loaded, 1);

    // Releases now instead of at the end of the scope, so that the state afterwards can be checked
    // while the worker's reference is still held.
    release.Run();
    EXPECT_EQ(AcquireClientData(), nullptr);
    held->workingOptions.ThreadsLimit = 7; // still valid for the worker that holds it
    held.reset();
}

} // namespace
} // namespace qob
