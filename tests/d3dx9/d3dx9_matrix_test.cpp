// The D3DX matrix functions against their documented forms. Every expectation holds for any correct
// D3DX 9, ours or the platform's own: computed elements are compared within a few units in the last
// place at the matrix's scale, exact ones (0, 1, copied arguments) exactly.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows_api.h"

namespace {

// One unit in the last place of a single-precision 1, in double.
constexpr double FloatEpsilon = FLT_EPSILON;

constexpr double Pi = 3.14159265358979323846;

struct Point {
  double x, y, z;
};

// Row and column count from zero, so At(m, 1, 2) reads the element named _23. Widening a float to
// double is exact, so reading adds no error.
double At(const D3DXMATRIX& m, int row, int col) { return static_cast<double>(m.m[row][col]); }

// A row vector (x, y, z, 1) multiplied on the left of the matrix, in double precision.
Point Transform(const Point& p, const D3DXMATRIX& m) {
  double out[4];
  for (int col = 0; col < 4; ++col) {
    out[col] = p.x * At(m, 0, col) + p.y * At(m, 1, col) + p.z * At(m, 2, col) + At(m, 3, col);
  }
  // The division by the fourth component matters only if the fourth column is not (0, 0, 0, 1).
  // Should that component come out as zero, the results are infinite or NaN and PointNear reports
  // a failure.
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

::testing::AssertionResult PointNear(const Point& actual, const Point& expected, double tolerance) {
  // The test is written for success, so a NaN coordinate, for which every comparison is false,
  // falls through to the failure message.
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not within " << tolerance << " of (" << expected.x << ", "
                                       << expected.y << ", " << expected.z << ")";
}

// The expected elements in double, row by row, as the documentation writes them.
using Elements = std::vector<double>;

::testing::AssertionResult MatrixNear(const D3DXMATRIX& actual, const Elements& expected, double ulps = 4) {
  // Starting at 1 keeps the tolerance from shrinking below `ulps` units of a single-precision 1,
  // even for a matrix of tiny elements.
  double scale = 1;
  for (double e : expected) scale = std::fmax(scale, std::fabs(e));
  // All sixteen elements share one tolerance set by the largest expected one. With a largest
  // element of 1e6 and 4 ulps it is about 0.48, while a rotation gets about 4.8e-7. Passing 0 for
  // `ulps` demands equal values.
  const double tolerance = ulps * FloatEpsilon * scale;
  for (int i = 0; i < 16; ++i) {
    const double a = At(actual, i / 4, i % 4);
    // The negated comparison makes a NaN element fail. `expected` must hold at least sixteen
    // values, since the index is not checked.
    if (!(std::fabs(a - expected[static_cast<size_t>(i)]) <= tolerance)) {
      // The message uses the one-based member names: i = 6 gives row 2, column 3, hence "_23".
      return ::testing::AssertionFailure() << "_" << i / 4 + 1 << i % 4 + 1 << " is " << a << ", expected "
                                           << expected[static_cast<size_t>(i)] << " within " << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

// Flattens a computed matrix row by row, so that one result can serve as the expectation for
// another in MatrixNear.
Elements ElementsOf(const D3DXMATRIX& m) {
  Elements e;
  for (int i = 0; i < 16; ++i) e.push_back(At(m, i / 4, i % 4));
  return e;
}

// Two dense matrices with no special structure, so that every term of a product counts.
D3DXMATRIX Dense(float seed) {
  D3DXMATRIX m;
  // For seed 0.75 and i = 6 this gives 5.25 - 1 = 4.25 at row 1, column 2. The seeds used here are
  // multiples of a quarter, so the elements are exact in single precision.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = seed * static_cast<float>(i + 1) - static_cast<float>(i % 5);
  return m;
}

// The reference product is summed in double without calling D3DXMatrixMultiply, so it can check
// that function. It writes to a separate vector, which makes passing the same matrix twice
// harmless.
Elements ProductOf(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  Elements e;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += At(a, row, k) * At(b, k, col);
      e.push_back(sum);
    }
  }
  return e;
}

TEST(D3DXMatrix, EveryFunctionReturnsItsOutput) {
  D3DXMATRIX out, a = Dense(0.5f), b = Dense(-1.25f);
  EXPECT_EQ(D3DXMatrixIdentity(&out), &out);
  EXPECT_EQ(D3DXMatrixTranslation(&out, 1, 2, 3), &out);
  EXPECT_EQ(D3DXMatrixRotationX(&out, 0.3f), &out);
  EXPECT_EQ(D3DXMatrixRotationY(&out, 0.3f), &out);
  EXPECT_EQ(D3DXMatrixRotationZ(&out, 0.3f), &out);
  EXPECT_EQ(D3DXMatrixMultiply(&out, &a, &b), &out);
  EXPECT_EQ(D3DXMatrixOrthoOffCenterLH(&out, -1, 1, -1, 1, 0, 1), &out);
}

TEST(D3DXMatrix, IdentityIsExact) {
  // The matrix starts out filled because an element the function failed to write must show up.
  // With seed 3 no element is 0 or 1: they run from 3 to 48.
  D3DXMATRIX m = Dense(3.0f);
  D3DXMatrixIdentity(&m);
  // Element (k, k) has flat index 5k, so the multiples of five, 0, 5, 10 and 15, are the diagonal.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
}

struct TranslationCase {
  float x, y, z;
};

class D3DXTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(D3DXTranslation, SitsInTheFourthRowAndMovesPoints) {
  const TranslationCase c = GetParam();
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, c.x, c.y, c.z);
  // The expectation is widened from the same floats that were passed in. A value such as 3e-7,
  // which has no exact float form, therefore still compares exactly.
  const double x = c.x, y = c.y, z = c.z;
  const Elements expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  EXPECT_TRUE(MatrixNear(m, expected, 0));
  // Zero tolerance works because Transform multiplies only by exact zeros and ones here, leaving
  // the same double addition on both sides.
  EXPECT_TRUE(PointNear(Transform({1, -2, 0.5}, m), {1.0 + x, -2.0 + y, 0.5 + z}, 0));
}

INSTANTIATE_TEST_SUITE_P(Distances, D3DXTranslation,
                         ::testing::Values(TranslationCase{0, 0, 0}, TranslationCase{2, 0, 0},
                                           TranslationCase{-2, 0, 0}, TranslationCase{1.5f, -7.25f, 1e6f},
                                           TranslationCase{-1e-3f, 3e-7f, -42}));

// The documented rotation matrices, elements in double for the single-precision angle.
Elements DocumentedRotation(char axis, float angle) {
  // The angle is the rounded float, not the ideal one. The float nearest to a quarter turn lies
  // slightly above it, so its cosine is about -4.4e-8 rather than 0, and the expectation includes
  // that.
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  switch (axis) {
    case 'x':
      // The layout suits row vectors: the second row (0, c, s, 0) is the image of +y, which
      // therefore turns towards +z for a positive angle.
      return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    case 'y':
      return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    default:
      return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  }
}

class D3DXRotation : public ::testing::TestWithParam<float> {};

TEST_P(D3DXRotation, MatchesTheDocumentedForm) {
  const float angle = GetParam();
  D3DXMATRIX x, y, z;
  D3DXMatrixRotationX(&x, angle);
  D3DXMatrixRotationY(&y, angle);
  D3DXMatrixRotationZ(&z, angle);
  EXPECT_TRUE(MatrixNear(x, DocumentedRotation('x', angle))) << "about x";
  EXPECT_TRUE(MatrixNear(y, DocumentedRotation('y', angle))) << "about y";
  EXPECT_TRUE(MatrixNear(z, DocumentedRotation('z', angle))) << "about z";
}

TEST_P(D3DXRotation, UndoesItsOppositeAndKeepsLengths) {
  const float angle = GetParam();
  // The three functions must have the same signature, since the braced list needs a single pointer
  // type for its elements.
  for (auto* rotation : {&D3DXMatrixRotationX, &D3DXMatrixRotationY, &D3DXMatrixRotationZ}) {
    D3DXMATRIX forth, back, both;
    rotation(&forth, angle);
    // Cosine is even and sine is odd, so the product has c*c + s*s = 1 on the diagonal and c*s -
    // s*c = 0 beside it, up to rounding.
    rotation(&back, -angle);
    D3DXMatrixMultiply(&both, &forth, &back);
    EXPECT_TRUE(MatrixNear(both, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // The point has length 13, as 9 + 16 + 144 = 169, so the tolerance below is scaled by 13 as
    // well.
    const Point p = Transform({3, -4, 12}, forth);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 13.0, 13.0 * 4 * FloatEpsilon);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, D3DXRotation,
                         ::testing::Values(0.0f, 0.5f, static_cast<float>(Pi / 6), static_cast<float>(Pi / 2),
                                           static_cast<float>(-Pi / 3), static_cast<float>(Pi), 4.0f, -7.5f,
                                           0.32175055f, 1.5707964f));

// A quarter turn takes each axis to the next one, in the documented sense of rotation.
TEST(D3DXMatrix, QuarterTurnsTurnAxisOntoAxis) {
  // Rounding the angle to float leaves a cosine of about -4.4e-8 where an ideal quarter turn has
  // 0. The tolerance of about 4.8e-7 covers it.
  const float quarter = static_cast<float>(Pi / 2);
  D3DXMATRIX x, y, z;
  D3DXMatrixRotationX(&x, quarter);
  D3DXMatrixRotationY(&y, quarter);
  D3DXMatrixRotationZ(&z, quarter);
  const double tolerance = 4 * FloatEpsilon;
  EXPECT_TRUE(PointNear(Transform({0, 1, 0}, x), {0, 0, 1}, tolerance)) << "x turns +y onto +z";
  EXPECT_TRUE(PointNear(Transform({0, 0, 1}, y), {1, 0, 0}, tolerance)) << "y turns +z onto +x";
  EXPECT_TRUE(PointNear(Transform({1, 0, 0}, z), {0, 1, 0}, tolerance)) << "z turns +x onto +y";
}

TEST(D3DXMatrix, MultiplyFormsTheRowByColumnProduct) {
  // Both orders are checked because the product does not commute: a function that swapped its
  // factors would fail on either one.
  const D3DXMATRIX a = Dense(0.75f), b = Dense(-1.5f);
  D3DXMATRIX ab, ba;
  D3DXMatrixMultiply(&ab, &a, &b);
  D3DXMatrixMultiply(&ba, &b, &a);
  EXPECT_TRUE(MatrixNear(ab, ProductOf(a, b)));
  EXPECT_TRUE(MatrixNear(ba, ProductOf(b, a)));
}

// In a product M1 * M2 the transformation M1 acts first.
TEST(D3DXMatrix, MultiplyAppliesTheFirstFactorFirst) {
  D3DXMATRIX move, turn, moveThenTurn, turnThenMove;
  D3DXMatrixTranslation(&move, 2, 0, 0);
  D3DXMatrixRotationZ(&turn, static_cast<float>(Pi / 2));
  D3DXMatrixMultiply(&moveThenTurn, &move, &turn);
  D3DXMatrixMultiply(&turnThenMove, &turn, &move);
  const double tolerance = 8 * FloatEpsilon;
  // Moving first takes (1, 0, 0) to (3, 0, 0), which the turn carries to (0, 3, 0). Turning first
  // gives (0, 1, 0), which the move carries to (2, 1, 0).
  EXPECT_TRUE(PointNear(Transform({1, 0, 0}, moveThenTurn), {0, 3, 0}, tolerance));
  EXPECT_TRUE(PointNear(Transform({1, 0, 0}, turnThenMove), {2, 1, 0}, tolerance));
}

enum class Alias { OutIsFirst, OutIsSecond, OutIsBoth };

class D3DXMultiplyAliasing : public ::testing::TestWithParam<Alias> {};

// An implementation that stored elements straight into the output would overwrite factor values
// still needed for later elements. The expectations come from `a` and `b`, which stay untouched
// while `out` plays the part of a factor.
TEST_P(D3DXMultiplyAliasing, ReadsBothFactorsBeforeWriting) {
  const D3DXMATRIX a = Dense(0.75f), b = Dense(-1.5f);
  D3DXMATRIX out;
  Elements expected;
  switch (GetParam()) {
    case Alias::OutIsFirst:
      out = a;
      expected = ProductOf(a, b);
      EXPECT_EQ(D3DXMatrixMultiply(&out, &out, &b), &out);
      break;
    case Alias::OutIsSecond:
      out = b;
      expected = ProductOf(a, b);
      EXPECT_EQ(D3DXMatrixMultiply(&out, &a, &out), &out);
      break;
    case Alias::OutIsBoth:
      out = a;
      expected = ProductOf(a, a);
      EXPECT_EQ(D3DXMatrixMultiply(&out, &out, &out), &out);
      break;
  }
  EXPECT_TRUE(MatrixNear(out, expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, D3DXMultiplyAliasing,
                         ::testing::Values(Alias::OutIsFirst, Alias::OutIsSecond, Alias::OutIsBoth));

TEST(D3DXMatrix, ProductOperatorsAgreeWithMultiply) {
  const D3DXMATRIX a = Dense(0.75f), b = Dense(-1.5f);
  D3DXMATRIX viaFunction;
  D3DXMatrixMultiply(&viaFunction, &a, &b);
  // Zero tolerance requires the operator to give the same values as the function. For these
  // factors each sum of products is a multiple of 1/8 small enough to be exact in a float, so the
  // order of the additions cannot matter.
  EXPECT_TRUE(MatrixNear(a * b, ElementsOf(viaFunction), 0));
  D3DXMATRIX accumulated = a;
  accumulated *= b;
  EXPECT_TRUE(MatrixNear(accumulated, ElementsOf(viaFunction), 0));
  D3DXMATRIX self = a;
  // Here the destination is also both factors, so the result is compared with a product formed
  // from the unchanged `a`.
  self *= self;
  EXPECT_TRUE(MatrixNear(self, ProductOf(a, a)));
}

TEST(D3DXMatrix, ElementwiseOperators) {
  const D3DXMATRIX a = Dense(0.75f), b = Dense(-1.5f);
  Elements sum, difference, negated, doubled, halved;
  for (int i = 0; i < 16; ++i) {
    const double x = At(a, i / 4, i % 4), y = At(b, i / 4, i % 4);
    sum.push_back(x + y);
    difference.push_back(x - y);
    negated.push_back(-x);
    // The factor is 2.5 and the divisor on the next line is 4, whatever the vector names suggest.
    // The operator calls below must use the same numbers.
    doubled.push_back(2.5 * x);
    halved.push_back(x / 4.0);
  }
  EXPECT_TRUE(MatrixNear(a + b, sum));
  EXPECT_TRUE(MatrixNear(a - b, difference));
  // Flipping a sign never rounds, so negation is held to exact equality.
  EXPECT_TRUE(MatrixNear(-a, negated, 0));
  EXPECT_TRUE(MatrixNear(+a, ElementsOf(a), 0));
  EXPECT_TRUE(MatrixNear(a * 2.5f, doubled));
  EXPECT_TRUE(MatrixNear(2.5f * a, doubled));
  EXPECT_TRUE(MatrixNear(a / 4.0f, halved));
  D3DXMATRIX c = a;
  c += b;
  EXPECT_TRUE(MatrixNear(c, sum));
  // `c` is loaded afresh before each compound operator, because every expectation is computed from
  // `a` alone and not from the previous result.
  c = a;
  c -= b;
  EXPECT_TRUE(MatrixNear(c, difference));
  c = a;
  c *= 2.5f;
  EXPECT_TRUE(MatrixNear(c, doubled));
  c = a;
  c /= 4.0f;
  EXPECT_TRUE(MatrixNear(c, halved));
}

TEST(D3DXMatrix, EqualityLooksAtEveryElement) {
  const D3DXMATRIX a = Dense(0.75f);
  const D3DXMATRIX same = a;
  EXPECT_TRUE(a == same);
  EXPECT_FALSE(a != same);
  for (int i = 0; i < 16; ++i) {
    D3DXMATRIX other = a;
    // Only one element differs in each pass, so a comparison that skipped an element would be
    // caught at that index. The elements are small enough for adding 1 to change them.
    other.m[i / 4][i % 4] += 1.0f;
    EXPECT_FALSE(a == other) << "element " << i;
    EXPECT_TRUE(a != other) << "element " << i;
  }
}

TEST(D3DXMatrix, ConstructorsAndAccessKeepRowOrder) {
  FLOAT values[16];
  // Each value spells its own one-based position: i = 6 gives 23, which belongs in _23. A
  // transposed layout would put 32 there.
  for (int i = 0; i < 16; ++i) values[i] = static_cast<FLOAT>(10 * (i / 4 + 1) + i % 4 + 1);  // 11, 12, ...
  const D3DXMATRIX fromArray(values);
  const D3DXMATRIX fromList(11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 41, 42, 43, 44);
  D3DMATRIX plain;
  // The copy relies on the plain structure being sixteen consecutive floats in row order.
  std::memcpy(&plain, values, sizeof(plain));
  const D3DXMATRIX fromPlain(plain);
  EXPECT_TRUE(fromArray == fromList);
  EXPECT_TRUE(fromPlain == fromList);
  EXPECT_EQ(fromList._23, 23.0f);
  EXPECT_EQ(fromList._41, 41.0f);
  const FLOAT* flat = fromList;
  for (UINT row = 0; row < 4; ++row) {
    for (UINT col = 0; col < 4; ++col) {
      EXPECT_EQ(fromList(row, col), values[row * 4 + col]);
      EXPECT_EQ(flat[row * 4 + col], values[row * 4 + col]);
    }
  }
  D3DXMATRIX writable = fromList;
  // The call operator counts from zero while the member names count from one, so (2, 1) is _32.
  // Assigning through it must reach the matrix itself, not a copy.
  writable(2, 1) = -5.0f;
  EXPECT_EQ(writable._32, -5.0f);
}

struct OrthoCase {
  float l, r, b, t, zn, zf;
};

class D3DXOrthoOffCenterLH : public ::testing::TestWithParam<OrthoCase> {};

TEST_P(D3DXOrthoOffCenterLH, MatchesTheDocumentedForm) {
  const OrthoCase c = GetParam();
  D3DXMATRIX m;
  D3DXMatrixOrthoOffCenterLH(&m, c.l, c.r, c.b, c.t, c.zn, c.zf);
  // Widening before the subtractions keeps rounding of the differences out of the expectation. For
  // the volume -1, 3, -2, 5, 0.5, 100 the x scale is 2 / 4 = 0.5 and the x offset is 2 / -4 =
  // -0.5.
  const double l = c.l, r = c.r, b = c.b, t = c.t, zn = c.zn, zf = c.zf;
  const Elements expected = {2 / (r - l),       0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
                             (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1};
  EXPECT_TRUE(MatrixNear(m, expected));
}

TEST_P(D3DXOrthoOffCenterLH, MapsTheVolumeOntoTheClipBox) {
  const OrthoCase c = GetParam();
  D3DXMATRIX m;
  D3DXMatrixOrthoOffCenterLH(&m, c.l, c.r, c.b, c.t, c.zn, c.zf);
  const double tolerance = 16 * FloatEpsilon;
  // Depth runs from 0 at zn to 1 at zf, while x and y run from -1 to 1. In the 800 by 600 case the
  // y scale is -1/300 and the offset 1, so the bottom, y = 600, lands on -1 and the top, y = 0, on
  // 1.
  EXPECT_TRUE(PointNear(Transform({c.l, c.b, c.zn}, m), {-1, -1, 0}, tolerance));
  EXPECT_TRUE(PointNear(Transform({c.r, c.t, c.zf}, m), {1, 1, 1}, tolerance));

  const double l = c.l, r = c.r, b = c.b, t = c.t, zn = c.zn, zf = c.zf;
  // The centre must land at depth 0.5, as depth is linear in an orthographic projection.
  EXPECT_TRUE(PointNear(Transform({(l + r) / 2, (b + t) / 2, (zn + zf) / 2}, m), {0, 0, 0.5}, tolerance));
}

INSTANTIATE_TEST_SUITE_P(Volumes, D3DXOrthoOffCenterLH,
                         ::testing::Values(OrthoCase{-10, 10, -7.5f, 7.5f, -20, 20},
                                           OrthoCase{-10, 10, -7.1683674f, 7.1683674f, -20, 20},
                                           OrthoCase{0, 800, 600, 0, 0, 1},  // y running down, as on a screen
                                           OrthoCase{-1, 3, -2, 5, 0.5f, 100}));

#if !defined(_WIN32)
// Our layer's own guard, beyond what the documentation promises: null matrices are never touched.
TEST(D3DXMatrix, NullPointersWriteNothing) {
  D3DXMATRIX a = Dense(0.75f);
  const D3DXMATRIX before = a;
  EXPECT_EQ(D3DXMatrixIdentity(nullptr), nullptr);
  EXPECT_EQ(D3DXMatrixTranslation(nullptr, 1, 2, 3), nullptr);
  EXPECT_EQ(D3DXMatrixRotationX(nullptr, 1), nullptr);
  EXPECT_EQ(D3DXMatrixRotationY(nullptr, 1), nullptr);
  EXPECT_EQ(D3DXMatrixRotationZ(nullptr, 1), nullptr);
  EXPECT_EQ(D3DXMatrixOrthoOffCenterLH(nullptr, -1, 1, -1, 1, 0, 1), nullptr);
  EXPECT_EQ(D3DXMatrixMultiply(nullptr, &a, &a), nullptr);
  // The output is valid but a factor is null: the call must return null and leave `a` as it was,
  // which the comparison with `before` at the end confirms.
  EXPECT_EQ(D3DXMatrixMultiply(&a, nullptr, &before), nullptr);
  EXPECT_EQ(D3DXMatrixMultiply(&a, &before, nullptr), nullptr);
  EXPECT_TRUE(a == before);
}
#endif

}  // namespace
