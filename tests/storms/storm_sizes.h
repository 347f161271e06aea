// The sizes that a storm of resizes made from C++ goes through, in turn: among them 1 x 1, sizes larger
// than the screen, and sizes at least twice the program's frame each way. The storms made through the
// window manager (window_storms_test.py) take the same list.
#pragma once

namespace window_storms {

struct Size {
  int width;
  int height;
};

inline constexpr Size StormSizes[] = {{1, 1},     {3000, 2400}, {200, 700},   {1000, 300}, {640, 480}, {1279, 1023},
                                      {2, 900},   {900, 2},     {1600, 1200}, {320, 240},  {801, 601}, {50, 50}};
inline constexpr int StormSizeCount = static_cast<int>(sizeof StormSizes / sizeof StormSizes[0]);

}  // namespace window_storms
