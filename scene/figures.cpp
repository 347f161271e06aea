#include "scene/figures.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "scene/scene_constants.h"

namespace {

// The axis line spans this far either side of x = 0, the whole width of the view.
constexpr double AxisHalfWidth = 10.0;

// A point of the rim: each of the sine and cosine of the single-precision angle is evaluated in double,
// rounded to single precision, then multiplied by the radius in single precision.
LineVertex RimPoint(FLOAT angle, FLOAT radius, D3DCOLOR color) {
  const FLOAT cosine = static_cast<FLOAT>(std::cos(static_cast<double>(angle)));
  const FLOAT sine = static_cast<FLOAT>(std::sin(static_cast<double>(angle)));
  return {cosine * radius, 0.0f, sine * radius, color};
}

// The angular step for going `turns` times around the circle in `parts` steps, divided in double and
// stored in single precision.
FLOAT AngleStep(int turns, INT parts) {
  return static_cast<FLOAT>(static_cast<double>(turns) * 2.0 * std::numbers::pi / static_cast<double>(parts));
}

}  // namespace

std::vector<LineVertex> BuildAxisLine(D3DCOLOR color) {
  const double slope = static_cast<double>(ConeHeightFactor);
  const double apexHeight = slope * ConeRadius;
  const double rise = slope * AxisHalfWidth;
  return {
      {static_cast<FLOAT>(-AxisHalfWidth), static_cast<FLOAT>(apexHeight - rise), 0.0f, color},
      {static_cast<FLOAT>(AxisHalfWidth), static_cast<FLOAT>(apexHeight + rise), 0.0f, color},
  };
}

std::vector<LineVertex> BuildRimCircle(FLOAT radius, INT segments, D3DCOLOR color) {
  std::vector<LineVertex> figure;
  if (segments <= 0) return figure;

  const FLOAT step = AngleStep(1, segments);
  // Counted in size_t: segments + 1 does not fit an INT for the largest counts.
  const std::size_t vertices = static_cast<std::size_t>(segments) + 1;
  figure.reserve(vertices);
  // Accumulated by repeated single-precision addition, so the strip closes only within rounding.
  FLOAT angle = 0.0f;
  for (std::size_t i = 0; i < vertices; ++i) {
    figure.push_back(RimPoint(angle, radius, color));
    angle = angle + step;
  }
  return figure;
}

std::vector<LineVertex> BuildConeLines(FLOAT radius, INT count, D3DCOLOR color) {
  std::vector<LineVertex> figure;
  if (count <= 0) return figure;

  // Twice around the rim: with an even count, lines i and i + count/2 end on the same rim point
  // within rounding.
  const FLOAT step = AngleStep(2, count);
  const LineVertex apex = {0.0f, static_cast<FLOAT>(static_cast<double>(radius) * ConeHeightFactor), 0.0f, color};
  const std::size_t lines = static_cast<std::size_t>(count);
  figure.reserve(2 * lines);
  FLOAT angle = 0.0f;
  for (std::size_t i = 0; i < lines; ++i) {
    figure.push_back(apex);
    figure.push_back(RimPoint(angle, radius, color));
    angle = angle + step;
  }
  return figure;
}
