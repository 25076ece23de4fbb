// Mapped file contents: a file cut short while it is mapped reads as zeros under the guard.
#include "platform/mapped_file.h"

#include "platform/scoped_seam.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace qob::platform {
namespace {

TEST(MappedContents, AFileCutShortReadsAsZerosUnderTheGuard) {
    char path[] = "/tmp/qob-mapped-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const ScopeExit remove([&] {
        close(fd);
        unlink(path);
    });
    const std::string data(5 * 65536, 'x');
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    {
        MappedContents contents;
        ASSERT_TRUE(contents.Map(fd, data.size()));
        EXPECT_EQ(contents.Data()[data.size() - 1], 'x');
        ASSERT_EQ(ftruncate(fd, 100), 0);
        TruncationGuard guard(contents);
        EXPECT_FALSE(guard.Truncated());
        EXPECT_EQ(contents.Data()[50], 'x');
        EXPECT_EQ(contents.Data()[data.size() - 1], 0); // past the new end
        EXPECT_TRUE(guard.Truncated());
    }
}

} // namespace
} // namespace qob::platform
