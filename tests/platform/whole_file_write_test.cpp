// The whole-file write: its refusals, what the new file keeps of the old one, the writes that go
// in place, a file changed after it was read, and faults and crashes at every step (the file is
// the old or the new one, whole, and nothing is left beside it).
#include "platform/whole_file_write.h"

#include "platform/file.h"
#include "platform/scoped_seam.h"
#include "platform/support/temp_tree.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace qob::platform {
namespace {

class WholeFileWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.MakeDir("Dir");
        tree.WriteFile("Dir/Text.txt", "old text");
        tree.MapAsDrive('D');
    }
    std::string Contents(const std::string& relative) const {
        std::ifstream in(tree.Path(relative), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // The names in a directory of the tree, sorted.
    std::vector<std::string> Names(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Path(relative)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    struct stat Status(const std::string& relative) const {
        struct stat st {};
        EXPECT_EQ(lstat(tree.Path(relative).c_str(), &st), 0) << relative;
        return st;
    }
    ReturnCode Write(const std::string& relative, const std::string& text,
                     const WholeFileWriteOptions& options = {}) const {
        return WriteWholeFile(tree.Path(relative), text.data(), text.size(), options);
    }
    testing::TempTree tree;
};

WholeFileWriteOptions MustExist() {
    WholeFileWriteOptions options;
    options.mustExist = true;
    return options;
}

WholeFileWriteOptions MustBeNew() {
    WholeFileWriteOptions options;
    options.mustBeNew = true;
    return options;
}

TEST_F(WholeFileWriteTest, RefusalsLeaveEverythingAsItWas) {
    tree.WriteFile("Dir/ro.txt", "keep");
    chmod(tree.Path("Dir/ro.txt").c_str(), 0444);
    tree.MakeFifo("Dir/pipe");
    tree.MakeLink("Dir/dangling", "nowhere");
    tree.MakeDir("Dir/Sub");
    struct Case {
        const char* dosPath;
        WholeFileWriteOptions options;
        ReturnCode rc;
    } cases[] = {
        {"D:\\Dir\\ro.txt", {}, ERROR_ACCESS_DENIED}, // no write bit, whoever runs it
        {"D:\\Dir\\pipe", {}, ERROR_ACCESS_DENIED},
        {"D:\\Dir\\Sub", {}, ERROR_ACCESS_DENIED},
        {"D:\\Dir\\dangling", {}, ERROR_ACCESS_DENIED}, // never created through a link
        {"D:\\Dir\\none", MustExist(), ERROR_OPEN_FAILED},
        {"D:\\None\\new.txt", {}, ERROR_PATH_NOT_FOUND},
        {"D:\\Dir\\Text.txt", MustBeNew(), ERROR_FILE_EXISTS},
    };
    const std::vector<std::string> before = Names("Dir");
    for (const Case& c : cases) {
        EXPECT_EQ(WriteWholeDosFile(c.dosPath, "x", 1, c.options), c.rc) << c.dosPath;
    }
    EXPECT_EQ(Names("Dir"), before);
    EXPECT_EQ(Contents("Dir/ro.txt"), "keep");
    EXPECT_EQ(Contents("Dir/Text.txt"), "old text");
}

TEST_F(WholeFileWriteTest, NewFilesAndReplacementsThroughLinksAndInChunks) {
    ASSERT_EQ(WriteWholeDosFile("D:\\DIR\\NEW.TXT", "fresh", 5), NO_ERROR);
    EXPECT_EQ(Contents("Dir/NEW.TXT"), "fresh");
    WholeFileWriteOptions privateFile = MustBeNew();
    privateFile.newFileMode = 0600;
    ASSERT_EQ(Write("Dir/private", "secret", privateFile), NO_ERROR);
    EXPECT_EQ(Status("Dir/private").st_mode & 07777, 0600u);

    // A link (and a link to the link) is kept; the file it leads to is replaced.
    chmod(tree.Path("Dir/Text.txt").c_str(), 0640);
    tree.MakeLink("Dir/alias", "Text.txt");
    tree.MakeLink("alias2", "Dir/alias");
    const ino_t oldInode = Status("Dir/Text.txt").st_ino;
    WholeFileWrite write;
    ASSERT_EQ(write.Open(tree.Path("alias2"), MustExist()), NO_ERROR);
    EXPECT_EQ(write.TargetPath(), tree.Path("Dir/Text.txt"));
    EXPECT_FALSE(write.InPlace());
    for (const char* chunk : {"new ", "text ", "in chunks"})
        ASSERT_EQ(write.Write(chunk, std::strlen(chunk)), NO_ERROR);
    EXPECT_EQ(Contents("Dir/Text.txt"), "old text"); // nothing changes before the commit
    ASSERT_EQ(write.Commit(), NO_ERROR);
    EXPECT_EQ(Contents("Dir/Text.txt"), "new text in chunks");
    EXPECT_TRUE(S_ISLNK(Status("Dir/alias").st_mode));
    EXPECT_TRUE(S_ISLNK(Status("alias2").st_mode));
    EXPECT_EQ(Status("Dir/Text.txt").st_mode & 07777, 0640u);
    EXPECT_NE(Status("Dir/Text.txt").st_ino, oldInode); // replaced, not written over

    // Given up, or gone without a commit: the old file and nothing else.
    ASSERT_EQ(write.Open(tree.Path("Dir/Text.txt")), NO_ERROR);
    ASSERT_EQ(write.Write("half", 4), NO_ERROR);
    write.Abandon();
    {
        WholeFileWrite forgotten;
        ASSERT_EQ(forgotten.Open(tree.Path("Dir/Text.txt")), NO_ERROR);
        ASSERT_EQ(forgotten.Write("half", 4), NO_ERROR);
    }
    EXPECT_EQ(Contents("Dir/Text.txt"), "new text in chunks");
    EXPECT_EQ(Names("Dir"), (std::vector<std::string>{"NEW.TXT", "Text.txt", "alias", "private"}));
}

// A POSIX access ACL in its extended attribute form: owner rw, user 4321 r, group r, mask r.
std::vector<char> AccessAcl() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                             {0x02, 4, 4321},
                             {0x04, 4, 0xFFFFFFFF},
                             {0x10, 4, 0xFFFFFFFF},
                             {0x20, 0, 0xFFFFFFFF}};
    std::vector<char> bytes(4 + sizeof entries);
    const std::uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    std::memcpy(bytes.data() + 4, entries, sizeof entries);
    return bytes;
}

std::vector<char> Attribute(const std::string& path, const char* name) {
    std::vector<char> value(256);
    const ssize_t n = lgetxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
}

TEST_F(WholeFileWriteTest, TheNewFileKeepsOwnerGroupWholeModeAndExtendedAttributes) {
    const std::string path = tree.Path("Dir/Text.txt");
    const bool root = geteuid() == 0;
    // A superuser keeps another user's file that user's; anyone else their own.
    const uid_t owner = root ? 1234 : geteuid();
    const gid_t group = root ? 2345 : getegid();
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    const bool userAttribute = setxattr(path.c_str(), "user.qob.note", "kept", 4, 0) == 0;
    const std::vector<char> acl = AccessAcl();
    const bool hasAcl =
        setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    // After the ACL (which sets the group bits from its mask): set-user-id and set-group-id.
    ASSERT_EQ(chmod(path.c_str(), 06740), 0);
    const ino_t oldInode = Status("Dir/Text.txt").st_ino;
    const std::vector<char> aclBefore = Attribute(path, "system.posix_acl_access");

    ASSERT_EQ(Write("Dir/Text.txt", "new text", MustExist()), NO_ERROR);
    EXPECT_EQ(Contents("Dir/Text.txt"), "new text");
    const struct stat st = Status("Dir/Text.txt");
    EXPECT_NE(st.st_ino, oldInode);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_mode & 07777, 06740u);
    if (userAttribute) {
        EXPECT_EQ(Attribute(path, "user.qob.note"), (std::vector<char>{'k', 'e', 'p', 't'}));
    }
    if (hasAcl) {
        EXPECT_EQ(Attribute(path, "system.posix_acl_access"), aclBefore);
    }
    EXPECT_EQ(Names("Dir"), std::vector<std::string>{"Text.txt"});
}

TEST_F(WholeFileWriteTest, FilesThatAnotherFileWouldLoseSomethingOfAreWrittenInPlace) {
    // Every name of a file with hard links sees the new contents.
    ASSERT_EQ(link(tree.Path("Dir/Text.txt").c_str(), tree.Path("Dir/Other.txt").c_str()), 0);
    const ino_t inode = Status("Dir/Text.txt").st_ino;
    WholeFileWrite write;
    ASSERT_EQ(write.Open(tree.Path("Dir/Text.txt"), MustExist()), NO_ERROR);
    EXPECT_TRUE(write.InPlace());
    ASSERT_EQ(write.Write("new", 3), NO_ERROR);
    ASSERT_EQ(write.Commit(), NO_ERROR);
    EXPECT_EQ(Contents("Dir/Text.txt"), "new"); // cut to the new length
    EXPECT_EQ(Contents("Dir/Other.txt"), "new");
    EXPECT_EQ(Status("Dir/Text.txt").st_ino, inode);

    // A directory that takes no new file: the file itself is written; a new file cannot be.
    tree.WriteFile("Dir/Single.txt", "old and old");
    const ino_t single = Status("Dir/Single.txt").st_ino;
    const auto guard = InstallSeam(SetWriteStepHook, [](WriteStep step, const std::string&) {
        return step == WriteStep::CreateTemporary ? ERROR_ACCESS_DENIED : NO_ERROR;
    });
    ASSERT_EQ(Write("Dir/Single.txt", "new and old", MustExist()), NO_ERROR);
    EXPECT_EQ(Contents("Dir/Single.txt"), "new and old");
    EXPECT_EQ(Status("Dir/Single.txt").st_ino, single);
    EXPECT_EQ(Write("Dir/Brand.txt", "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Names("Dir"), (std::vector<std::string>{"Other.txt", "Single.txt", "Text.txt"}));
}

TEST_F(WholeFileWriteTest, RealDirectoryWithoutRoomForANewFile) {
    // Permissions do not bind the superuser: it writes as an ordinary user in a child process.
    const bool root = geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (root) {
        ASSERT_EQ(chmod(tree.Root().c_str(), 0711), 0); // the way in
        ASSERT_EQ(chown(tree.Path("Dir").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(tree.Path("Dir/Text.txt").c_str(), kNobody, kNobody), 0);
    }
    chmod(tree.Path("Dir").c_str(), 0555);
    const ScopeExit writable([&] { chmod(tree.Path("Dir").c_str(), 0755); });
    const auto write = [&] { return Write("Dir/Text.txt", "new text", MustExist()); };
    if (root) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                setresuid(kNobody, kNobody, kNobody) != 0)
                _exit(100);
            _exit(static_cast<int>(write() & 0x7F));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(NO_ERROR));
    } else {
        EXPECT_EQ(write(), NO_ERROR);
    }
    EXPECT_EQ(Contents("Dir/Text.txt"), "new text");
    EXPECT_EQ(Names("Dir"), std::vector<std::string>{"Text.txt"});
}

TEST_F(WholeFileWriteTest, AFileChangedAfterItWasReadIsNotReplaced) {
    const std::string path = tree.Path("Dir/Text.txt");
    File file;
    ASSERT_EQ(OpenHostFile(path, OpenMode::ReadOnly, file), NO_ERROR);
    const std::optional<FileIdentity> read = IdentityOf(file);
    file.Close();
    ASSERT_TRUE(read);
    EXPECT_EQ(IdentityOfPath(path), read);
    WholeFileWriteOptions options = MustExist();
    options.expected = read;

    // What an editor's save does: a new file renamed over the old one.
    const auto swapIn = [&](const std::string& text) {
        tree.WriteFile("Dir/.saved", text);
        ASSERT_EQ(rename(tree.Path("Dir/.saved").c_str(), path.c_str()), 0);
    };
    struct Case {
        const char* what;
        std::optional<WriteStep> when; // the change comes right before this step (or the write)
        bool swapped;                  // another file put in its place, else changed where it is
        bool secondName;               // a hard link: the write goes in place
    } cases[] = {
        {"swapped before the write began", std::nullopt, true, false},
        {"swapped while the temporary was made", WriteStep::CreateTemporary, true, false},
        {"swapped while the data was written", WriteStep::DataWritten, true, false},
        {"swapped right before the rename", WriteStep::BeforeRename, true, false},
        {"changed where it is while the data was written", WriteStep::DataWritten, false, false},
        {"changed before a write in place", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.WriteFile("Dir/Text.txt", "as read");
        if (c.secondName) {
            ASSERT_EQ(link(path.c_str(), tree.Path("Dir/Second").c_str()), 0);
        }
        options.expected = IdentityOfPath(path);
        const auto change = [&] {
            if (c.swapped)
                swapIn("saved by the editor");
            else
                std::ofstream(path, std::ios::app) << " and more";
        };
        if (!c.when) change();
        bool changed = false;
        const auto guard = InstallSeam(SetWriteStepHook, [&](WriteStep step, const std::string&) {
            if (c.when && step == *c.when && !changed) {
                changed = true;
                change();
            }
            return NO_ERROR;
        });
        WholeFileWrite write;
        ReturnCode rc = write.Open(path, options);
        if (rc == NO_ERROR) rc = write.Write("replaced", 8);
        if (rc == NO_ERROR) rc = write.Commit();
        EXPECT_EQ(rc, ERROR_FILE_CHANGED);
        EXPECT_EQ(Contents("Dir/Text.txt"), c.swapped ? "saved by the editor" : "as read and more");
        if (c.secondName) unlink(tree.Path("Dir/Second").c_str());
        EXPECT_EQ(Names("Dir"), std::vector<std::string>{"Text.txt"});
    }
    // A file that went away is not brought back.
    options.expected = IdentityOfPath(path);
    unlink(path.c_str());
    EXPECT_EQ(Write("Dir/Text.txt", "replaced", options), ERROR_FILE_CHANGED);
    EXPECT_TRUE(Names("Dir").empty());
}

TEST_F(WholeFileWriteTest, ANewFileNeverOverwritesOneThatAppearedMeanwhile) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        const auto guard = InstallSeam(SetWriteStepHook, [&](WriteStep step, const std::string&) {
            if (step == WriteStep::UnnamedTemporary && !unnamed) return ERROR_NOT_SUPPORTED;
            if (step == WriteStep::BeforeRename) tree.WriteFile("Dir/Copy", "theirs");
            return NO_ERROR;
        });
        EXPECT_EQ(Write("Dir/Copy", "ours", MustBeNew()), ERROR_FILE_EXISTS);
        EXPECT_EQ(Contents("Dir/Copy"), "theirs");
        EXPECT_EQ(Names("Dir"), (std::vector<std::string>{"Copy", "Text.txt"}));
        unlink(tree.Path("Dir/Copy").c_str());
    }
}

constexpr WriteStep kCommitSteps[] = {WriteStep::DataWritten, WriteStep::BeforeSync,
                                      WriteStep::AfterSync, WriteStep::BeforeRename};

TEST_F(WholeFileWriteTest, AFailureAtAnyStepLeavesTheOldFileAndNothingElse) {
    for (const bool unnamed : {true, false}) {
        for (const WriteStep failing : kCommitSteps) {
            for (const bool exists : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << (unnamed ? "unnamed" : "named") << " temporary, step "
                             << static_cast<int>(failing) << (exists ? ", replacing" : ", new"));
                // A failing sync stands for a disk that could not keep the data.
                const auto guard =
                    InstallSeam(SetWriteStepHook, [&](WriteStep step, const std::string&) {
                        if (step == WriteStep::UnnamedTemporary && !unnamed)
                            return ERROR_NOT_SUPPORTED;
                        return step == failing ? ERROR_WRITE_FAULT : NO_ERROR;
                    });
                const std::string name = exists ? "Dir/Text.txt" : "Dir/New.txt";
                EXPECT_EQ(Write(name, "new contents"), ERROR_WRITE_FAULT);
                EXPECT_EQ(Contents("Dir/Text.txt"), "old text");
                EXPECT_EQ(Names("Dir"), std::vector<std::string>{"Text.txt"});
            }
        }
    }
    // Without faults the named temporary works as well.
    const auto guard = InstallSeam(SetWriteStepHook, [](WriteStep step, const std::string&) {
        return step == WriteStep::UnnamedTemporary ? ERROR_NOT_SUPPORTED : NO_ERROR;
    });
    ASSERT_EQ(Write("Dir/Text.txt", "new contents"), NO_ERROR);
    EXPECT_EQ(Contents("Dir/Text.txt"), "new contents");
    EXPECT_EQ(Names("Dir"), std::vector<std::string>{"Text.txt"});
}

// Runs the write in a child process that dies at the step (or, without one, after writing half
// of the data), as a crash or a kill would end it.
void WriteAndDie(const std::string& path, std::optional<WriteStep> dyingAt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetWriteStepHook([dyingAt](WriteStep step, const std::string&) {
            if (dyingAt && step == *dyingAt) _exit(0);
            return NO_ERROR;
        });
        const std::string text(100000, 'n');
        WholeFileWrite write;
        if (write.Open(path) != NO_ERROR) _exit(2);
        write.Write(text.data(), dyingAt ? text.size() : text.size() / 2);
        if (!dyingAt) _exit(0);
        write.Commit();
        _exit(3); // the step was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(WholeFileWriteTest, ACrashAtAnyStepLeavesTheOldFileAndNothingElse) {
    // Where the file system has no unnamed files a crash leaves the named temporary.
    const int probe = open(tree.Path("Dir").c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files";
    close(probe);
    std::vector<std::optional<WriteStep>> moments{std::nullopt};
    moments.insert(moments.end(), std::begin(kCommitSteps), std::end(kCommitSteps));
    for (const std::optional<WriteStep>& moment : moments) {
        SCOPED_TRACE(moment ? static_cast<int>(*moment) : -1);
        WriteAndDie(tree.Path("Dir/Text.txt"), moment);
        EXPECT_EQ(Contents("Dir/Text.txt"), "old text");
        EXPECT_EQ(Names("Dir"), std::vector<std::string>{"Text.txt"});
    }
}

} // namespace
} // namespace qob::platform
