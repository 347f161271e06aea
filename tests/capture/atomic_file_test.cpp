// The target name shows either what was there before or the whole new file, and nothing is left beside it,
// with an unnamed temporary where the file system offers one and with a named one.
#include <gtest/gtest.h>

#include "tests/capture/capture_test_support.h"
#include "tools/capture/atomic_file.h"

namespace {

// The zero byte would end a C string early, and 255 and the line feed would suffer from any
// treatment as text, so only a writer that takes length and bytes as they are passes.
const std::vector<unsigned char> NewBytes = {'n', 'e', 'w', 0, 255, '\n'};

// Turns text into the element type ReadBytes results are compared with.
std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class AtomicFileTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Named() const { return GetParam(); }
};

TEST_P(AtomicFileTest, NewFileAppearsOnlyWhenCommitted) {
  ScratchDir dir;
  const std::string target = dir.File("shot.png");
  AtomicFile file;
  std::string error;
  ASSERT_TRUE(file.Open(target, &error, Named())) << error;
  ASSERT_TRUE(file.Write(NewBytes, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(target)) << "the name must not show a file before it is complete";
  // With an unnamed temporary the folder is empty here and the loop checks nothing; with a named
  // one it sees the dot file.
  for (const std::string& name : dir.Names()) EXPECT_EQ(name.front(), '.') << "a temporary is hidden: " << name;

  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(ReadBytes(target), NewBytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});
}

TEST_P(AtomicFileTest, CommitReplacesAnExistingFileWhole) {
  ScratchDir dir;
  const std::string target = dir.File("shot.png");
  // At 27 bytes this is longer than the 6 of NewBytes, so writing over it in place without cutting
  // it would leave a tail behind.
  WriteBytes(target, "an older and longer picture");
  AtomicFile file;
  std::string error;
  ASSERT_TRUE(file.Open(target, &error, Named())) << error;
  // The content goes in as two pieces of three bytes, which must be joined in order; the second
  // begins with the zero byte.
  ASSERT_TRUE(file.Write({NewBytes.data(), 3}, &error)) << error;
  EXPECT_EQ(ReadBytes(target), Bytes("an older and longer picture"));
  ASSERT_TRUE(file.Write({NewBytes.data() + 3, NewBytes.size() - 3}, &error)) << error;
  // All bytes are handed over by now, yet the target must still show the old file until Commit.
  EXPECT_EQ(ReadBytes(target), Bytes("an older and longer picture"));
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(ReadBytes(target), NewBytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});
}

TEST_P(AtomicFileTest, AbandonedWriteLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  const std::string target = dir.File("shot.png");
  WriteBytes(target, "old");
  std::string error;
  {
    AtomicFile discarded;
    ASSERT_TRUE(discarded.Open(target, &error, Named())) << error;
    ASSERT_TRUE(discarded.Write(NewBytes, &error)) << error;
    discarded.Discard();
    EXPECT_FALSE(discarded.Commit(&error)) << "nothing is left to commit";
  }
  {
    AtomicFile dropped;  // destroyed while open, as on an early return
    ASSERT_TRUE(dropped.Open(target, &error, Named())) << error;
    ASSERT_TRUE(dropped.Write(NewBytes, &error)) << error;
  }
  // Both blocks have ended, so both destructors have run and the folder shows the final state.
  EXPECT_EQ(ReadBytes(target), Bytes("old"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});
}

TEST_P(AtomicFileTest, AnyNameTheFileSystemTakesWorks) {
  // 255 bytes is the longest name of the usual file systems; the temporary's name must still fit.
  ScratchDir dir;
  // The temporary's name adds two dots, a dash, two numbers and ".tmp" to the target's. With the
  // numbers 4321 and 7, as in the table further down, that is 12 bytes, so a 250-byte name would
  // come to 262 and has to be cut.
  for (const std::size_t length : {240u, 241u, 250u, 255u}) {
    // Four bytes are left for ".png", so the whole name is exactly as long as the case says.
    const std::string name = std::string(length - 4, 'n') + ".png";
    AtomicFile file;
    std::string error;
    ASSERT_TRUE(file.Open(dir.File(name), &error, Named())) << length << ": " << error;
    ASSERT_TRUE(file.Write(NewBytes, &error)) << error;
    ASSERT_TRUE(file.Commit(&error)) << length << ": " << error;
    EXPECT_EQ(ReadBytes(dir.Path() / name), NewBytes) << length;
    std::filesystem::remove(dir.Path() / name);
  }
  EXPECT_TRUE(dir.Names().empty());
}

TEST_P(AtomicFileTest, UnwritablePlacesFailAtOpenAndCreateNothing) {
  ScratchDir dir;
  WriteBytes(dir.Path() / "plain-file", "x");
  std::filesystem::create_directory(dir.Path() / "folder.png");
  // Three ways to fail: the parent folder is missing, the parent is a plain file, and the target
  // itself is a folder.
  const std::string targets[] = {dir.File("missing/shot.png"), dir.File("plain-file/shot.png"), dir.File("folder.png")};
  for (const std::string& target : targets) {
    AtomicFile file;
    std::string error;
    EXPECT_FALSE(file.Open(target, &error, Named())) << target;
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // After a failed Open the object must answer false to further calls, so a caller that goes on
    // regardless gets no file.
    EXPECT_FALSE(file.Write(NewBytes, &error));
    EXPECT_FALSE(file.Commit(&error));
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.png", "plain-file"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder.png"));
  EXPECT_EQ(ReadBytes(dir.Path() / "plain-file"), Bytes("x"));
}

TEST_P(AtomicFileTest, AWriteProtectedFileIsRefusedAndKept) {
  // As `cp` and `>` refuse it: renaming over it would be allowed by the folder, but the file says no.
  ScratchDir dir;
  std::filesystem::create_directory(dir.Path() / "sub");
  WriteBytes(dir.Path() / "sub" / "shot.png", "old");
  // These three bits make 0444: readable by all, writable by no one.
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                        std::filesystem::perms::others_read;
  std::filesystem::permissions(dir.Path() / "sub" / "shot.png", readOnly);
  const std::string target = (dir.Path() / "sub" / "shot.png").string();
  AtomicFile file;
  std::string error;
  EXPECT_FALSE(file.Open(target, &error, Named()));
  EXPECT_NE(error.find(target), std::string::npos) << error;
  EXPECT_NE(error.find("write-protected"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_FALSE(file.Commit(&error));
  EXPECT_EQ(ReadBytes(target), Bytes("old"));
  // Refusing must not loosen the mode either. This has to be checked before the owner's write bit
  // is added below.
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all, readOnly);
  std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  std::vector<std::string> names;
  // The target lies in "sub", so that is the folder where a temporary beside it would turn up.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "sub")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"shot.png"}) << "no temporary left beside it";
}

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& named) {
                           return std::string(named.param ? "Named" : "Unnamed");
                         });

// One row of the table: the limit nameMax counts bytes, not characters, and expected is the exact
// name.
struct NameCase {
  const char* name;
  std::string target;
  std::size_t nameMax;
  std::string expected;
};

// GoogleTest finds this by argument type and prints the case's name; otherwise it would dump the
// raw bytes of the struct, pointers included.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class TemporaryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TemporaryNames, FitTheLimitAndKeepWholeCharacters) {
  const NameCase& c = GetParam();
  // The two numbers end up in the name as "4321-7", which makes the fixed part 12 bytes long in
  // every row.
  const std::string name = TemporaryName(c.target, 4321, 7, c.nameMax);
  EXPECT_EQ(name, c.expected);
  EXPECT_LE(name.size(), c.nameMax);
}

// What the limit leaves after the 12 fixed bytes goes to the target's name, cut at the end.
// "abcd.png" has 8 bytes and fills 20 exactly; "abcdefgh.png" has 12 and keeps its first 8. With
// the two-byte character the eighth byte would be its first half, so 7 bytes stay and the name is
// 19 long. A limit of 12 leaves nothing, and the two dots meet.
INSTANTIATE_TEST_SUITE_P(
    Table, TemporaryNames,
    ::testing::Values(NameCase{"Short", "shot.png", 255, ".shot.png.4321-7.tmp"},
                      NameCase{"ExactlyFull", "abcd.png", 20, ".abcd.png.4321-7.tmp"},
                      NameCase{"CutShort", "abcdefgh.png", 20, ".abcdefgh.4321-7.tmp"},
                      // "é" is two bytes; a cut between them would leave half a character.
                      NameCase{"CutBeforeATwoByteCharacter", "abcdefg\xC3\xA9.png", 20, ".abcdefg.4321-7.tmp"},
                      NameCase{"NoRoomForTheName", "shot.png", 12, "..4321-7.tmp"}),
    [](const ::testing::TestParamInfo<NameCase>& c) { return std::string(c.param.name); });

}  // namespace
