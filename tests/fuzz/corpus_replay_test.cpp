// Every input kept in the fuzzing corpus, run through the device harness in the ordinary test tiers
// (and so under the sanitizers in theirs), so that what the fuzzer once found stays found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(BREVANDIL_FUZZ_CORPUS)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzCorpus, EveryKeptInputRunsCleanThroughTheDeviceHarness) {
  const std::vector<std::filesystem::path> files = CorpusFiles();
  ASSERT_GE(files.size(), 10u) << "the corpus in " << BREVANDIL_FUZZ_CORPUS << " is missing";
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream stream(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // A broken rule of the harness ends the process with its message; coming back is the pass.
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
  }
  // And the empty input, and one of a single byte of each operation.
  EXPECT_EQ(LLVMFuzzerTestOneInput(nullptr, 0), 0);
  for (std::uint8_t operation = 0; operation < 24; ++operation) {
    EXPECT_EQ(LLVMFuzzerTestOneInput(&operation, 1), 0);
  }
}

}  // namespace
