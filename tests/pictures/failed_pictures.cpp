/*
 * Compares two pictures channel by channel and, when they disagree, puts files on disk and their
 * paths into the assertion message. SamePicture checks the sizes first, then the pixels, and calls
 * KeepFailedPictures only on a failure, so a passing comparison writes nothing. KeepFailedPictures
 * asks Whole about each picture before WritePpm, which indexes the pixels by width and height
 * without a check of its own.
 */
#include "tests/pictures/failed_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

// The limit is inclusive and holds for each channel by itself: 0x102030 and 0x122030 are near at
// tolerance 2 but not at 1. The top byte is never looked at.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (const int shift : {16, 8, 0}) {
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  }
  return true;
}

std::string TestStem() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string stem = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "picture";
  // Names of parameterized tests contain slashes, which a path would take for folders that do not
  // exist.
  std::replace(stem.begin(), stem.end(), '/', '_');
  return stem;
}

bool WritePpm(const std::filesystem::path& path, const TestPicture& picture) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
  std::vector<unsigned char> row(static_cast<std::size_t>(picture.width) * 3);
  bool written = true;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                                 static_cast<std::size_t>(x)];
      for (int c = 0; c < 3; ++c) {
        // c = 0, 1, 2 gives the shifts 16, 8, 0: red, green, blue, the byte order of a P6 file.
        row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] =
            static_cast<unsigned char>(Channel(pixel, 16 - 8 * c));
      }
    }
    written = written && std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  // fclose stands first so that the file is closed even after a failed row; its result counts too,
  // since buffered bytes may reach the disk only here.
  return std::fclose(file) == 0 && written;
}

bool Whole(const TestPicture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.pixels.size() == static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
}

}  // namespace

std::string KeepFailedPictures(const TestPicture& actual, const TestPicture& expected) {
  const std::filesystem::path folder = BREVANDIL_FAILED_PICTURES;
  std::error_code error;
  // With an error code this does not throw; if the folder cannot be made, opening the files fails
  // and the message says so.
  std::filesystem::create_directories(folder, error);
  const std::string stem = TestStem();
  const std::filesystem::path actualPath = folder / (stem + ".actual.ppm");
  const std::filesystem::path expectedPath = folder / (stem + ".expected.ppm");
  const std::filesystem::path diffPath = folder / (stem + ".diff.ppm");
  bool kept = Whole(actual) && WritePpm(actualPath, actual);
  // kept comes last in the condition so that the expected picture is still written when the actual
  // one could not be.
  kept = Whole(expected) && WritePpm(expectedPath, expected) && kept;
  if (Whole(actual) && Whole(expected) && actual.width == expected.width && actual.height == expected.height) {
    TestPicture diff = expected;
    for (std::size_t i = 0; i < diff.pixels.size(); ++i) {
      const std::uint32_t e = expected.pixels[i];
      // This comparison is exact, whatever tolerance the caller used. In the dimmed value the mask
      // drops the bits that the shift moves in from the neighbouring channel: 0xFF8040 becomes
      // 0x3F2010.
      const bool same = (actual.pixels[i] & 0x00FFFFFFu) == (e & 0x00FFFFFFu);
      // What agrees stays faintly visible, a quarter of its brightness, so that the difference has a place.
      diff.pixels[i] = same ? ((e >> 2) & 0x003F3F3Fu) : 0x00FF00FFu;
    }
    kept = WritePpm(diffPath, diff) && kept;
  }
  std::ostringstream text;
  text << (kept ? "pictures kept: " : "pictures (not all could be written): ") << actualPath.string() << ", "
       << expectedPath.string() << ", " << diffPath.string();
  return text.str();
}

::testing::AssertionResult SamePicture(const TestPicture& actual, const TestPicture& expected, int tolerance) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << "the picture is " << actual.width << " x " << actual.height << ", not "
                                         << expected.width << " x " << expected.height << "; "
                                         << KeepFailedPictures(actual, expected);
  }
  std::size_t differing = 0;
  std::ostringstream first;
  for (std::size_t i = 0; i < actual.pixels.size() && i < expected.pixels.size(); ++i) {
    if (Near(actual.pixels[i], expected.pixels[i], tolerance)) continue;
    // All differing pixels are counted, but only the first four are described, which keeps the
    // message short.
    if (++differing <= 4) {
      const auto width = static_cast<std::size_t>(actual.width);
      // The index runs row by row: at width 784, index 1570 is column 2 of row 2. The stream must
      // return to decimal afterwards, or the next coordinates would print in hex.
      first << " (" << i % width << ", " << i / width << ") is 0x" << std::hex << (actual.pixels[i] & 0x00FFFFFFu)
            << ", not 0x" << (expected.pixels[i] & 0x00FFFFFFu) << std::dec << ";";
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ:" << first.str() << " "
                                       << KeepFailedPictures(actual, expected);
}
