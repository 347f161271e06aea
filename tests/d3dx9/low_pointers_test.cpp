// Our layer's own guard, as for null matrices: a matrix pointer below 64 KiB, where no pointer of a
// Windows process lies, is refused. The function returns NULL and writes nothing. Each row runs at both
// ends of that range.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "platform/windows_api.h"

namespace {

// A matrix of distinct elements, so that any element written shows.
D3DXMATRIX Distinct() {
  D3DXMATRIX m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = 0.5f + static_cast<float>(i);
  return m;
}

struct LowMatrixCase {
  std::string name;
  // Makes the call with the low pointer `low` and the caller's matrix `mine` in the other places.
  D3DXMATRIX* (*call)(D3DXMATRIX* low, D3DXMATRIX* mine);
};

struct LowMatrixRow {
  LowMatrixCase call;
  std::uintptr_t low;
};

void PrintTo(const LowMatrixRow& row, std::ostream* out) { *out << row.call.name; }

class LowMatrixPointers : public ::testing::TestWithParam<LowMatrixRow> {};

TEST_P(LowMatrixPointers, AreRefused) {
  D3DXMATRIX mine = Distinct();
  const D3DXMATRIX before = mine;
  EXPECT_EQ(GetParam().call.call(reinterpret_cast<D3DXMATRIX*>(GetParam().low), &mine), nullptr);
  EXPECT_TRUE(mine == before) << "the caller's matrix was written";
}

const LowMatrixCase LowMatrixCases[] = {
    {"IdentityIntoLow", [](D3DXMATRIX* low, D3DXMATRIX*) { return D3DXMatrixIdentity(low); }},
    {"TranslationIntoLow", [](D3DXMATRIX* low, D3DXMATRIX*) { return D3DXMatrixTranslation(low, 1, 2, 3); }},
    {"RotationXIntoLow", [](D3DXMATRIX* low, D3DXMATRIX*) { return D3DXMatrixRotationX(low, 1); }},
    {"RotationYIntoLow", [](D3DXMATRIX* low, D3DXMATRIX*) { return D3DXMatrixRotationY(low, 1); }},
    {"RotationZIntoLow", [](D3DXMATRIX* low, D3DXMATRIX*) { return D3DXMatrixRotationZ(low, 1); }},
    {"OrthoOffCenterLHIntoLow",
     [](D3DXMATRIX* low, D3DXMATRIX*) { return D3DXMatrixOrthoOffCenterLH(low, -1, 1, -1, 1, 0, 1); }},
    {"MultiplyIntoLow", [](D3DXMATRIX* low, D3DXMATRIX* mine) { return D3DXMatrixMultiply(low, mine, mine); }},
    {"MultiplyALowFirstFactor",
     [](D3DXMATRIX* low, D3DXMATRIX* mine) { return D3DXMatrixMultiply(mine, low, mine); }},
    {"MultiplyALowSecondFactor",
     [](D3DXMATRIX* low, D3DXMATRIX* mine) { return D3DXMatrixMultiply(mine, mine, low); }},
};

// The lowest addresses a caller's small number is likely to take, and the highest that is still no pointer.
std::vector<LowMatrixRow> AtEachLowAddress() {
  std::vector<LowMatrixRow> rows;
  for (const std::uintptr_t low : {std::uintptr_t{0x20}, std::uintptr_t{0xFFF0}}) {
    for (LowMatrixCase call : LowMatrixCases) {
      call.name += low == 0x20 ? "_AtTheBottom" : "_AtTheTop";
      rows.push_back({call, low});
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Calls, LowMatrixPointers, ::testing::ValuesIn(AtEachLowAddress()),
                         [](const ::testing::TestParamInfo<LowMatrixRow>& param_info) { return param_info.param.call.name; });

// The matrix made from 16 values given none, as the SDK's own inline constructor does, is left as it
// was, and so it is given a pointer that cannot be one.
TEST(LowValuePointers, LeaveTheMatrixBeingMadeAlone) {
  for (const std::uintptr_t low : {std::uintptr_t{0}, std::uintptr_t{0x20}, std::uintptr_t{0xFFF0}}) {
    const D3DXMATRIX before = Distinct();
    alignas(D3DXMATRIX) unsigned char storage[sizeof(D3DXMATRIX)];
    std::memcpy(storage, &before, sizeof(storage));
    new (storage) D3DXMATRIX(reinterpret_cast<const FLOAT*>(low));
    EXPECT_EQ(std::memcmp(storage, &before, sizeof(storage)), 0) << "values at 0x" << std::hex << low;
  }
}

}  // namespace
