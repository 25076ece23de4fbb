// The process's profile: drive letters applied on opening, a damaged file reported once.
#include "shell/profile_process.h"

#include <gtest/gtest.h>

#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "platform/support/process_state.h"
#include "shell/settings_readers.h"
#include "shell/support/temp_dir.h"
#include "system/message_service.h"

namespace qob {
namespace {

TEST(ProgramProfile, DamageIsReportedOnceAndDrivesAreApplied) {
    test::TempDir dir;
    // The process's profile and drive table as they were come back at the end.
    const auto drives = platform::testing::KeepDriveTable();
    const auto profileGuard =
        InstallSeam(SetProgramProfile, std::shared_ptr<Profile>(Profile::InMemory()));
    std::string path = dir.File("QOB.INI");
    {
        auto profile = Profile::Open(path);
        profile->WriteText(kDrivesApp, "Q", dir.Path());
        profile->WriteText(kSettingsApp, "DosPattern", "*.H");
    }
    auto bytes = test::ReadBytes(path);
    bytes.resize(bytes.size() - 2);
    test::WriteBytes(path, bytes);

    RecordingMessageService messages;
    ReportProfileOpening(messages, OpenProgramProfile(path));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(path + ".damaged"), std::string::npos);
    EXPECT_EQ(platform::DriveRoot('Q'), dir.Path());
    EXPECT_EQ(ProgramSettings().QueryDosPattern(), "*"); // the cut value is gone, its default reads

    ProgramSettings().WriteIcons(1);
    ReportProfileOpening(messages, OpenProgramProfile(path));
    EXPECT_EQ(messages.Texts().size(), 1u); // the repaired file opens silently
    EXPECT_EQ(ProgramSettings().QueryIcons(), 1);
    EXPECT_EQ(ProgramProfile().Path(), path);
}

} // namespace
} // namespace qob
