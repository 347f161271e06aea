// The target name shows either what was there before or the whole new file, and nothing is left beside it.
#include <gtest/gtest.h>

#include "tests/capture/capture_test_support.h"
#include "tools/capture/atomic_file.h"

namespace {

const std::vector<unsigned char> NewBytes = {'n', 'e', 'w', 0, 255, '\n'};

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(AtomicFile, NewFileAppearsOnlyWhenCommitted) {
  ScratchDir dir;
  const std::string target = dir.File("shot.png");
  AtomicFile file;
  std::string error;
  ASSERT_TRUE(file.Open(target, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(target)) << "the name must not show a file before it is complete";
  ASSERT_EQ(dir.Names().size(), 1u);
  EXPECT_EQ(dir.Names()[0].front(), '.') << "the temporary is hidden";

  ASSERT_TRUE(file.Commit(NewBytes, &error)) << error;
  EXPECT_EQ(ReadBytes(target), NewBytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});
}

TEST(AtomicFile, CommitReplacesAnExistingFile) {
  ScratchDir dir;
  const std::string target = dir.File("shot.png");
  WriteBytes(target, "an older and longer picture");
  AtomicFile file;
  std::string error;
  ASSERT_TRUE(file.Open(target, &error)) << error;
  EXPECT_EQ(ReadBytes(target), Bytes("an older and longer picture"));
  ASSERT_TRUE(file.Commit(NewBytes, &error)) << error;
  EXPECT_EQ(ReadBytes(target), NewBytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});
}

TEST(AtomicFile, AbandonedWriteLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  const std::string target = dir.File("shot.png");
  WriteBytes(target, "old");
  std::string error;
  {
    AtomicFile discarded;
    ASSERT_TRUE(discarded.Open(target, &error)) << error;
    discarded.Discard();
  }
  {
    AtomicFile dropped;  // destroyed while open, as on an early return
    ASSERT_TRUE(dropped.Open(target, &error)) << error;
  }
  EXPECT_EQ(ReadBytes(target), Bytes("old"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});
}

TEST(AtomicFile, UnwritablePlacesFailAtOpenAndCreateNothing) {
  ScratchDir dir;
  WriteBytes(dir.Path() / "plain-file", "x");
  std::filesystem::create_directory(dir.Path() / "folder.png");
  const std::string targets[] = {dir.File("missing/shot.png"), dir.File("plain-file/shot.png"), dir.File("folder.png")};
  for (const std::string& target : targets) {
    AtomicFile file;
    std::string error;
    EXPECT_FALSE(file.Open(target, &error)) << target;
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(file.Commit(NewBytes, &error));
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.png", "plain-file"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder.png"));
  EXPECT_EQ(ReadBytes(dir.Path() / "plain-file"), Bytes("x"));
}

}  // namespace
