// Names that are no files on Windows are refused at Open, with one line, and nothing is created.
#include <gtest/gtest.h>

#include "tests/capture/capture_test_support.h"
#include "tools/capture/atomic_file.h"

namespace {

class NotAFileName : public ::testing::TestWithParam<const char*> {};

// Commit is called after the refused Open to show that it fails as well and does not create the
// file late.
TEST_P(NotAFileName, FailsAtOpenWithOneLineAndCreatesNothing) {
  ScratchDir dir;
  const std::string target = dir.File(GetParam());
  AtomicFile file;
  std::string error;
  EXPECT_FALSE(file.Open(target, &error)) << target;
  EXPECT_NE(error.find("cannot write '"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_FALSE(file.Commit(&error));
  EXPECT_TRUE(dir.Names().empty());
}

// Windows matches device names without regard to case and even with an extension, hence "nul.png"
// and "CON.tar.png". The last five names hold characters that Windows forbids in file names.
INSTANTIATE_TEST_SUITE_P(Table, NotAFileName,
                         ::testing::Values("CON.png", "NUL.png", "nul.png", "Aux.png", "COM1.png", "lpt9.png",
                                           "CON.tar.png", "a<b.png", "a?.png", "a*.png", "a|b.png", "a\"b.png"));

// Guards against refusing too much: a device name counts only as the whole part before the first
// dot, and the numbered ports have a single digit, so COM10 is an ordinary file.
TEST(AtomicFileWindows, DeviceLikeNamesThatAreFilesStillWork) {
  ScratchDir dir;
  for (const char* name : {"CONSOLE.png", "COM10.png", "NULL.png", "xCON.png"}) {
    AtomicFile file;
    std::string error;
    const std::vector<unsigned char> bytes = {'n', 'e', 'w'};
    ASSERT_TRUE(file.Open(dir.File(name), &error) && file.Write(bytes, &error) && file.Commit(&error))
        << name << ": " << error;
    EXPECT_EQ(ReadBytes(dir.Path() / name), bytes) << name;
  }
}

}  // namespace
