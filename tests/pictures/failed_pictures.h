// When a test's picture is not the one expected: the actual picture, the expected one and a map of their
// differences, written side by side as PPM files, so that a person can look at what went wrong.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Pictures are rows of X8R8G8B8 pixels, top row first; only red, green and blue are compared and written.
struct TestPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Writes <test>.actual.ppm, <test>.expected.ppm and <test>.diff.ppm (each pixel that differs in magenta,
// the others dimmed) in the failed-pictures folder, named after the running test, and returns one line
// naming them, for the failure message.
std::string KeepFailedPictures(const TestPicture& actual, const TestPicture& expected);

// Success when the two pictures have the same size and every channel of every pixel is within
// `tolerance`; else a failure that counts and names the first differing pixels and keeps the pictures.
::testing::AssertionResult SamePicture(const TestPicture& actual, const TestPicture& expected, int tolerance = 0);
