/*
 * Checks that a curve read outside its keys has its time folded back by the wrap mode, and that
 * the mode survives a round trip through JSON. On the ramp used here the value equals the folded
 * time, so each expected number is the time the mode should map to.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/curve.h"

namespace mw {
namespace {

struct WrapCase {
  WrapMode mode;
  float time;
  float want;
};
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << (c.mode == WrapMode::Clamp ? "Clamp" : c.mode == WrapMode::Loop ? "Loop" : "PingPong") << " at " << c.time;
}

class CurveWrapTest : public ::testing::TestWithParam<WrapCase> {};

// A ramp 0 -> 1 over one second, read past its end.
TEST_P(CurveWrapTest, MapsTimeBackIntoTheKeys) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
  c.preWrapMode = c.postWrapMode = GetParam().mode;
  EXPECT_NEAR(c.Evaluate(GetParam().time), GetParam().want, 1e-5);
}

// PingPong at 1.25 is running back, 2 - 1.25 = 0.75; at 2.25 it rises again from 0.
INSTANTIATE_TEST_SUITE_P(Modes, CurveWrapTest,
                         ::testing::Values(WrapCase{WrapMode::Clamp, 2.5f, 1}, WrapCase{WrapMode::Clamp, -1, 0},
                                           WrapCase{WrapMode::Loop, 2.25f, 0.25f}, WrapCase{WrapMode::Loop, -0.25f, 0.75f},
                                           WrapCase{WrapMode::PingPong, 1.25f, 0.75f},
                                           WrapCase{WrapMode::PingPong, 2.25f, 0.25f}));

TEST(CurveWrap, JsonCarriesTheMode) {
  // The single wrap entry sets both ends.
  auto c = AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys":[[0,0],[1,1]],"wrap":"pingpong"})"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->postWrapMode, WrapMode::PingPong);
  auto back = AnimationCurve::FromJson(c->ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->preWrapMode, WrapMode::PingPong);
}

}  // namespace
}  // namespace mw
