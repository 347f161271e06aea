// What the atomic write keeps on Linux: the replaced file's mode and owner, symbolic links, and the folder
// of the file a link names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/capture/capture_test_support.h"
#include "tools/capture/atomic_file.h"

namespace {

// Three bytes, as many as the "old" the tests put there first, so the size cannot tell a replaced
// file from a kept one and the content has to.
const std::vector<unsigned char> NewBytes = {'n', 'e', 'w'};

// The && chain stops at the first step that fails, so a refusal at Open never reaches Write or
// Commit. The AtomicFile is destroyed on return, so what a caller then finds in the folder
// includes whatever its destructor did.
bool WriteThrough(const std::string& target, bool named, std::string* error) {
  AtomicFile file;
  return file.Open(target, error, named) && file.Write(NewBytes, error) && file.Commit(error);
}

// Uses lstat, so a symbolic link is reported as the link and not as the file it names. A failure
// is only recorded: the caller goes on with a zeroed struct, whose mode 0 then fails most
// comparisons too.
struct stat StatOf(const std::filesystem::path& path) {
  struct stat status = {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

class AtomicFilePosix : public ::testing::TestWithParam<bool> {
 protected:
  // The suite is instantiated with false and true, so each test body runs twice; the value goes to
  // Open as its last argument.
  bool Named() const { return GetParam(); }
};

TEST_P(AtomicFilePosix, TheReplacementKeepsThePermissionBits) {
  ScratchDir dir;
  for (const mode_t mode : {0600u, 0640u, 0200u, 0755u, 02750u}) {
    const std::filesystem::path target = dir.Path() / "k.png";
    WriteBytes(target, "old");
    // The mode is set by chmod because a mode given at creation would be cut by the umask.
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    std::string error;
    ASSERT_TRUE(WriteThrough(target.string(), Named(), &error)) << error;
    // 07777 drops the file type that st_mode also holds, but keeps the set-user-ID, set-group-ID
    // and sticky bits; with 0777 the 02750 case could never match.
    EXPECT_EQ(StatOf(target).st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(ReadBytes(target), NewBytes);
    std::filesystem::remove(target);
  }
}

TEST_P(AtomicFilePosix, ANewFileTakesTheUsualMode) {
  ScratchDir dir;
  // The umask belongs to the whole process, so it is pinned for a known result, 0666 without 022
  // being 0644, and put back afterwards. The write in between is checked with EXPECT, since a
  // failing ASSERT would return before the umask is restored.
  const mode_t mask = umask(022);
  std::string error;
  EXPECT_TRUE(WriteThrough(dir.File("n.png"), Named(), &error)) << error;
  umask(mask);
  EXPECT_EQ(StatOf(dir.Path() / "n.png").st_mode & 07777, 0644u);
}

TEST_P(AtomicFilePosix, TheReplacementKeepsOwnerAndGroupWhereTheProcessMaySetThem) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file to someone else";
  ScratchDir dir;
  const std::filesystem::path target = dir.Path() / "k.png";
  WriteBytes(target, "old");
  // Plain numbers serve as ids, with no account needed behind them. They differ from each other,
  // so a swap of owner and group would show.
  ASSERT_EQ(chown(target.c_str(), 12345, 54321), 0);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteThrough(target.string(), Named(), &error)) << error;
  const struct stat status = StatOf(target);
  EXPECT_EQ(status.st_uid, 12345u);
  EXPECT_EQ(status.st_gid, 54321u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_P(AtomicFilePosix, ALinkStaysALinkAndTheFileItNamesIsReplacedInItsOwnFolder) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() / "pictures");
  WriteBytes(dir.Path() / "pictures" / "real.png", "old");
  // A relative link is resolved from the folder that holds it, not from the working folder of the
  // process.
  std::filesystem::create_symlink("pictures/real.png", dir.Path() / "near.png");       // relative
  std::filesystem::create_symlink(dir.Path() / "near.png", dir.Path() / "chain.png");  // a link to a link
  for (const char* link : {"near.png", "chain.png"}) {
    std::string error;
    AtomicFile file;
    ASSERT_TRUE(file.Open(dir.File(link), &error, Named())) << error;
    // The whole chain is followed at Open already: chain.png leads to near.png and that to
    // pictures/real.png.
    EXPECT_EQ(file.Destination(), dir.Path() / "pictures" / "real.png");
    ASSERT_TRUE(file.Write(NewBytes, &error) && file.Commit(&error)) << error;
    // A rename onto the link's own name would have put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / link)) << link;
    EXPECT_EQ(ReadBytes(dir.Path() / "pictures" / "real.png"), NewBytes) << link;
    // Puts the old bytes back, so the second link cannot pass on what the first one wrote.
    WriteBytes(dir.Path() / "pictures" / "real.png", "old");
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"chain.png", "near.png", "pictures"}));
  EXPECT_EQ(std::filesystem::read_symlink(dir.Path() / "near.png"), "pictures/real.png");
}

TEST_P(AtomicFilePosix, ADanglingLinkCreatesTheFileItNames) {
  ScratchDir dir;
  std::filesystem::create_symlink("made.png", dir.Path() / "link.png");
  std::string error;
  ASSERT_TRUE(WriteThrough(dir.File("link.png"), Named(), &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.png"));
  EXPECT_EQ(ReadBytes(dir.Path() / "made.png"), NewBytes);
}

TEST_P(AtomicFilePosix, ALoopOfLinksFailsAtOpen) {
  ScratchDir dir;
  std::filesystem::create_symlink("b.png", dir.Path() / "a.png");
  std::filesystem::create_symlink("a.png", dir.Path() / "b.png");
  AtomicFile file;
  std::string error;
  EXPECT_FALSE(file.Open(dir.File("a.png"), &error, Named()));
  // The message holds the name the caller gave, not just some link met on the way round.
  EXPECT_NE(error.find(dir.File("a.png")), std::string::npos) << error;
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_P(AtomicFilePosix, WhatIsNoRegularFileIsNeverReplaced) {
  ScratchDir dir;
  const std::filesystem::path fifo = dir.Path() / "pipe.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The link itself is harmless to replace, but the type that counts is that of the device it
  // names.
  std::filesystem::create_symlink("/dev/null", dir.Path() / "null.png");
  for (const char* name : {"pipe.png", "null.png"}) {
    AtomicFile file;
    std::string error;
    EXPECT_FALSE(file.Open(dir.File(name), &error, Named())) << name;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Run as root, a replacement through the link would have hit the system's own /dev/null.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"null.png", "pipe.png"}));
}

// A file is write-protected when its permission bits let this process not write it. Root, whom the kernel
// lets write any file, is held to the bits too: a file that no one may write is refused, one that someone
// may write is root's to replace.
TEST_P(AtomicFilePosix, WhatThePermissionBitsForbidIsRefused) {
  const bool root = geteuid() == 0;
  // For 0020 and 0002 the answer depends on who runs the test: the kernel looks at the owner's
  // bits alone for a file's owner, so a group or other write bit does not help an ordinary user,
  // while root may replace the file.
  const struct {
    mode_t mode;
    bool refused;
  } cases[] = {{0444, true}, {0400, true}, {0555, true}, {0000, true}, {04555, true},
               {0200, false}, {0644, false}, {0020, !root}, {0002, !root}};
  ScratchDir dir;
  const std::filesystem::path target = dir.Path() / "k.png";
  for (const auto& c : cases) {
    WriteBytes(target, "old");
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
    std::string error;
    EXPECT_EQ(!WriteThrough(target.string(), Named(), &error), c.refused) << std::oct << c.mode << ": " << error;
    if (c.refused) {
      EXPECT_NE(error.find("write-protected"), std::string::npos) << error;
      EXPECT_EQ(StatOf(target).st_mode & 07777, c.mode);
    }
    // Opens the file up again for the check below and for the next round: its owner could not read
    // it at 0000 or 0200, nor write "old" into it at 0444.
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const std::vector<unsigned char> old = {'o', 'l', 'd'};
    EXPECT_EQ(ReadBytes(target), c.refused ? old : NewBytes) << std::oct << c.mode;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"k.png"});
  }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFilePosix, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& named) {
                           return std::string(named.param ? "Named" : "Unnamed");
                         });

}  // namespace
