// The swap areas of /proc/swaps and the size of the swap file they stand for.
#include "platform/scoped_seam.h"
#include "platform/support/temp_tree.h"
#include "platform/swap_areas.h"

#include <gtest/gtest.h>

namespace qob::platform {
namespace {

// Feeds prepared /proc/swaps text to the parser and, through SetSwapsSource, to the functions that
// choose a swap area and work out the swap file's size. The machine's own swap setup therefore has
// no effect on the results. The sample mixes partitions, a file with an escaped blank in its name
// and a line that is no entry.
constexpr char kSwaps[] = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
                          "/dev/sda2                               partition\t8388604\t\t0\t\t-2\n"
                          "/var/my\\040swap                         file\t\t1048572\t\t0\t\t-3\n"
                          "/dev/zram0                              partition\t4096\t\t0\t\t100\n"
                          "garbage line\n";

TEST(SwapAreasTest, ParsedFromTheKernelsTable) {
    // The heading and the garbage line are skipped, which leaves three areas. The kernel writes a
    // blank in a name as \040, and the parser turns it back.
    const std::vector<SwapArea> areas = ParseSwaps(kSwaps);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].name, "/dev/sda2");
    EXPECT_EQ(areas[0].type, "partition");
    EXPECT_EQ(areas[0].sizeKB, 8388604u);
    EXPECT_EQ(areas[1].name, "/var/my swap");
    EXPECT_EQ(areas[1].type, "file");
    EXPECT_TRUE(ParseSwaps("Filename Type Size Used Priority\n").empty());

    const auto guard = InstallSeam(SetSwapsSource, [] { return std::string(kSwaps); });
    ASSERT_TRUE(FirstSwapArea());
    EXPECT_EQ(FirstSwapArea()->name, "/var/my swap"); // a file first
    // This guard sits on top of the first one. They are destroyed in reverse order, so the sources
    // are put back one after the other.
    const auto none = InstallSeam(SetSwapsSource, [] { return std::string(); });
    EXPECT_FALSE(FirstSwapArea());
}

TEST(SwapAreasTest, TheSwapFileSizeByItsPath) {
    testing::TempTree tree;
    tree.WriteFile("SWAPPER.DAT", std::string(3000, 'x'));
    tree.WriteFile("swapfile", std::string(5000, 'y'));
    const std::string swaps = "Filename Type Size Used Priority\n" + tree.Path("swapfile") +
                              " file 4 0 -2\n/dev/zram0 partition 4096 0 100\n"
                              "/dev/sdb1 partition 1024 0 -3\n";
    const auto guard = InstallSeam(SetSwapsSource, [swaps] { return swaps; });
    EXPECT_EQ(SwapFileSize(tree.Path("SWAPPER.DAT")), 3000u);            // a file of the name
    EXPECT_EQ(SwapFileSize(tree.Path("sub/SWAPPER.DAT")), std::nullopt); // nothing there
    std::remove(tree.Path("SWAPPER.DAT").c_str());
    // With no file of that name left, the swap file listed in the same directory answers. Its size
    // on disk, 5000, is used and not the table's 4 KB, which would be 4096.
    EXPECT_EQ(SwapFileSize(tree.Path("SWAPPER.DAT")), 5000u); // the swap file there, its size
    // Below /dev the partitions are added up: 4096 KB and 1024 KB make 5242880 bytes.
    EXPECT_EQ(SwapFileSize("/dev/SWAPPER.DAT"), (4096u + 1024u) * 1024u); // both devices
}

} // namespace
} // namespace qob::platform
