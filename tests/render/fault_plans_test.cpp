// The plan texts that a program run from outside takes its injected faults from
// (BREVANDIL_LAYER_FAULTS): which calls a good one makes fail, and that a bad one changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/layer_testing.h"
#include "platform/windows_api.h"

namespace {

// Which of the next `calls` calls of Direct3DCreate9 succeed ('o') and fail ('x').
std::string Direct3DOutcomes(int calls) {
  std::string outcomes;
  ::testing::internal::CaptureStderr();  // each injected failure says so on stderr
  for (int i = 0; i < calls; ++i) {
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    outcomes += direct3D != nullptr ? 'o' : 'x';
    // Only success or failure matters here, so the object is given back at once and none outlives
    // the call.
    if (direct3D != nullptr) direct3D->Release();
  }
  ::testing::internal::GetCapturedStderr();
  return outcomes;
}

// One row of the table: the name becomes the test's suffix, the text may be null, and a rejected
// text expects four successes.
struct PlanText {
  const char* name;
  const char* text;
  bool accepted;
  const char* outcomes;  // of the next four calls of Direct3DCreate9
};

// A plan can outlast the test that made it, for one without an end keeps failing calls until it is
// cleared. Clearing on both sides keeps each row independent of what ran before and harmless to
// what runs after.
class PlanTextTest : public ::testing::TestWithParam<PlanText> {
 protected:
  void SetUp() override { layer_testing::ClearFaults(); }
  void TearDown() override { layer_testing::ClearFaults(); }
};

TEST_P(PlanTextTest, GoodTextsInjectTheirFaultsAndBadOnesNothing) {
  const PlanText& c = GetParam();
  // Not an ASSERT: the calls below are tried even if the verdict is wrong, which shows whether a
  // text took effect regardless of what was returned.
  EXPECT_EQ(layer_testing::InjectFaultsFrom(c.text), c.accepted);
  EXPECT_EQ(Direct3DOutcomes(4), c.outcomes);
}

// An entry reads name:skip:times. Skip calls succeed, then times calls fail; without a skip the
// failures start at once, and without times, or with -1, they do not end. So "Direct3DCreate9:1:2"
// lets call 1 pass, fails 2 and 3 and lets 4 pass: oxxo. In LaterEntryWins the first entry alone
// would give xxxx; the second replaces it, hence oxoo.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlanTextTest,
    ::testing::Values(PlanText{"NameAlone", "Direct3DCreate9", true, "xxxx"},
                      PlanText{"Skip", "Direct3DCreate9:2", true, "ooxx"},
                      PlanText{"SkipAndTimes", "Direct3DCreate9:1:2", true, "oxxo"},
                      PlanText{"EveryCallAfterSkip", "Direct3DCreate9:3:-1", true, "ooox"},
                      PlanText{"NoTimes", "Direct3DCreate9:0:0", true, "oooo"},
                      PlanText{"List", "Present:5,Direct3DCreate9:0:1,CreateWindowExW:0:0", true, "xooo"},
                      PlanText{"LaterEntryWins", "Direct3DCreate9,Direct3DCreate9:1:1", true, "oxoo"},
                      PlanText{"Empty", "", false, "oooo"},
                      PlanText{"NoText", nullptr, false, "oooo"},
                      PlanText{"UnknownName", "Direct3DCreate", false, "oooo"},
                      PlanText{"NameInOtherCase", "direct3dcreate9", false, "oooo"},
                      PlanText{"EmptySkip", "Direct3DCreate9:", false, "oooo"},
                      PlanText{"NegativeSkip", "Direct3DCreate9:-1", false, "oooo"},
                      PlanText{"TimesBelowEvery", "Direct3DCreate9:0:-2", false, "oooo"},
                      PlanText{"ThirdNumber", "Direct3DCreate9:0:1:1", false, "oooo"},
                      PlanText{"NotANumber", "Direct3DCreate9:one", false, "oooo"},
                      PlanText{"NumberWithTail", "Direct3DCreate9:1x", false, "oooo"},
                      PlanText{"TooLarge", "Direct3DCreate9:99999999999", false, "oooo"},
                      PlanText{"Blank", "Direct3DCreate9 ", false, "oooo"},
                      PlanText{"EmptyEntry", "Direct3DCreate9,", false, "oooo"},
                      PlanText{"LeadingComma", ",Direct3DCreate9", false, "oooo"},
                      PlanText{"OneBadEntrySpoilsAll", "Direct3DCreate9,Bogus", false, "oooo"}),
    [](const ::testing::TestParamInfo<PlanText>& param) { return std::string(param.param.name); });

// The rejected text begins with a valid entry that would fail every call, so applying entries one
// by one up to the bad name would give xxx. The expected oxo is the first plan, still whole with
// its one skip and one failure, so a text has to be checked to its end before any of it takes
// effect.
TEST(PlanText, BadTextLeavesTheEarlierPlansAlone) {
  layer_testing::ClearFaults();
  ASSERT_TRUE(layer_testing::InjectFaultsFrom("Direct3DCreate9:1:1"));
  EXPECT_FALSE(layer_testing::InjectFaultsFrom("Direct3DCreate9:0:-1,Bogus"));
  EXPECT_EQ(Direct3DOutcomes(3), "oxo");
  // This test has no fixture to clear up for it, so it does so itself at both ends.
  layer_testing::ClearFaults();
}

}  // namespace
