/*
 * Checks the curves and colour gradients that are evaluated over time, built in code or read from
 * JSON. A curve blends between keys from their values and tangents, while a gradient keeps
 * separate key lists for colour and alpha; both hold their end values outside the keys. Reading
 * gives an empty result for a wrong shape, and the loaders by name build on that by returning the
 * caller's fallback.
 */
#include "platform/curve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace mw {
namespace {

using json = nlohmann::json;

TEST(AnimationCurve, EmptyAndSingleKey) {
  AnimationCurve none;
  EXPECT_EQ(none.Evaluate(0.5f), 0);
  // With one key there is no segment to blend over, so its value holds at any time.
  AnimationCurve one = AnimationCurve::Constant(3);
  for (float t : {-10.f, 0.f, 0.5f, 99.f}) EXPECT_EQ(one.Evaluate(t), 3);
}

TEST(AnimationCurve, LinearIsExactAndClamped) {
  // The slope is (20 - 10) / (3 - 1) = 5 per unit, so 1.5 gives 10 + 0.5 * 5 = 12.5. Times before
  // 1 and after 3 take the end values.
  AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 20);
  struct Row {
    float t, v;
  };
  for (Row row : {Row{1, 10}, Row{1.5f, 12.5f}, Row{2, 15}, Row{2.9f, 19.5f}, Row{3, 20}, Row{0, 10}, Row{-5, 10},
                  Row{4, 20}})
    EXPECT_NEAR(c.Evaluate(row.t), row.v, 1e-4f) << row.t;
}

TEST(AnimationCurve, EaseInOutIsFlatAtBothEnds) {
  AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
  EXPECT_NEAR(c.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3
  EXPECT_NEAR(c.Evaluate(0.75f), 0.84375f, 1e-6f);
  // Slow start: the first tenth covers much less than a tenth.
  EXPECT_LT(c.Evaluate(0.1f), 0.05f);
}

TEST(AnimationCurve, HermiteUsesBothTangents) {
  // Flat ends (0 to 0 over 0..2) with slope 1 leaving and arriving: an S around zero.
  // Worked by hand from the Hermite basis: quarter 0.1875, middle 0, three quarters -0.1875.
  AnimationCurve c({{0, 0, 0, 1}, {2, 0, 1, 0}});
  EXPECT_NEAR(c.Evaluate(1), 0, 1e-6f);
  // Tangents are scaled by the segment length of 2. A quarter of the way in, the basis weights are
  // 0.140625 and -0.046875, so the value is 2 * (0.140625 - 0.046875) = 0.1875.
  EXPECT_NEAR(c.Evaluate(0.5f), 0.1875f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(1.5f), -0.1875f, 1e-6f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
  // The constructor sorts keys given out of order, and AddKey puts a new one in its place by time.
  AnimationCurve c({{1, 5, 0, 0}, {0, 1, 0, 0}});
  c.AddKey({0.5f, 9, 0, 0});
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.keys()[1].time, 0.5f);
  EXPECT_EQ(c.keys()[2].time, 1);
  EXPECT_EQ(c.Evaluate(0.5f), 9);
}

TEST(AnimationCurve, InfiniteTangentIsAStep) {
  float inf = std::numeric_limits<float>::infinity();
  // The infinite tangents face each other across the segment. The first value holds until the
  // second key's own time, with no blend between.
  AnimationCurve c({{0, 1, 0, inf}, {1, 2, inf, 0}});
  EXPECT_EQ(c.Evaluate(0.99f), 1);
  EXPECT_EQ(c.Evaluate(1), 2);
}

TEST(AnimationCurve, NanTimeGivesTheFirstValue) {
  AnimationCurve c = AnimationCurve::Linear(0, 4, 1, 8);
  // Comparisons with NaN are false, so a plain range check would not catch it; the result is set
  // to the first value.
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 4);
}

TEST(AnimationCurve, FromJsonFullKeys) {
  auto c = AnimationCurve::FromJson(json::parse(R"({"keys":[[0,0,0,2],[1,1,0.5,0]]})"));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->length(), 2);
  // The four numbers of a key are time, value, incoming tangent and outgoing tangent.
  EXPECT_EQ(c->keys()[0], (Keyframe{0, 0, 0, 2}));
  EXPECT_EQ(c->keys()[1], (Keyframe{1, 1, 0.5f, 0}));
  EXPECT_EQ(AnimationCurve::FromJson(c->ToJson()), c);
}

TEST(AnimationCurve, FromJsonPairsGetSmoothTangents) {
  auto c = AnimationCurve::FromJson(json::parse("[[2,4],[0,0],[1,2]]"));  // out of order on purpose
  ASSERT_TRUE(c);
  ASSERT_EQ(c->length(), 3);
  // Segments have slopes 2 and 2: a straight line through all three.
  for (const Keyframe& k : c->keys()) {
    EXPECT_FLOAT_EQ(k.inTangent, 2);
    EXPECT_FLOAT_EQ(k.outTangent, 2);
  }
  EXPECT_NEAR(c->Evaluate(1.5f), 3, 1e-5f);

  // The segment slopes are 1 and 0. An inner key takes the average of its two neighbours, and an
  // end key takes the only slope it has.
  auto bent = AnimationCurve::FromJson(json::parse("[[0,0],[1,1],[3,1]]"));
  ASSERT_TRUE(bent);
  EXPECT_FLOAT_EQ(bent->keys()[0].outTangent, 1);    // one segment: its slope
  EXPECT_FLOAT_EQ(bent->keys()[1].inTangent, 0.5f);  // average of 1 and 0
  EXPECT_FLOAT_EQ(bent->keys()[2].inTangent, 0);
}

TEST(AnimationCurve, FromJsonRejectsWrongShapes) {
  // A key needs two or four numbers, so one, three or any text is refused, as is a key list that
  // is not an array.
  for (const char* bad : {R"({"keys":[[0]]})", R"([[0,1,2]])", R"([[0,"a"]])", R"({"points":[]})", R"("x")",
                          R"([1,2])", R"({"keys":{"a":1}})", R"([[0,1,2,"x"]])"}) {
    EXPECT_FALSE(AnimationCurve::FromJson(json::parse(bad))) << bad;
  }
  // An empty list is a valid curve, unlike the shapes above, and evaluates to 0.
  auto empty = AnimationCurve::FromJson(json::parse("[]"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Evaluate(1), 0);
}

TEST(AnimationCurve, LoadNamedCurveWithFallback) {
  json asset = json::parse(R"({"fade":[[0,1],[1,0]], "broken":[[0]], "n":3})");
  AnimationCurve fallback = AnimationCurve::Constant(7);
  EXPECT_NEAR(LoadCurve(asset, "fade", fallback).Evaluate(0.5f), 0.5f, 1e-6f);
  {
    // Each capture has a block of its own, so the silence expected for a missing name is not mixed
    // with the warnings for a broken one.
    LogCapture log;
    EXPECT_EQ(LoadCurve(asset, "missing", fallback), fallback);
    EXPECT_TRUE(log.lines().empty());
  }
  {
    LogCapture log;
    EXPECT_EQ(LoadCurve(asset, "broken", fallback), fallback);
    EXPECT_EQ(LoadCurve(asset, "n", fallback), fallback);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken"));
  }
  EXPECT_EQ(LoadCurve(json::parse("[1]"), "fade", fallback), fallback);
  // With exceptions turned off, the parser returns a discarded value, which the loader has to
  // treat like any asset without the name.
  EXPECT_EQ(LoadCurve(json::parse("{", nullptr, false), "fade", fallback), fallback);  // discarded parse
}

void ExpectColor(const Color& got, const Color& want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(Gradient, ColoursAndAlphasBlendSeparately) {
  auto g = Gradient::FromJson(
      json::parse(R"({"colors":[[0,"#000000"],[1,"#FF0000"]],"alphas":[[0,1],[0.5,0],[1,1]]})"));
  ASSERT_TRUE(g);
  ExpectColor(g->Evaluate(0), Color(0, 0, 0, 1));
  // Colour and alpha use different keys: red is a quarter of the way from 0 to 1, while alpha is
  // halfway from 1 to 0 on its shorter first segment.
  ExpectColor(g->Evaluate(0.25f), Color(0.25f, 0, 0, 0.5f));
  ExpectColor(g->Evaluate(0.5f), Color(0.5f, 0, 0, 0));
  ExpectColor(g->Evaluate(1), Color(1, 0, 0, 1));
  ExpectColor(g->Evaluate(-1), Color(0, 0, 0, 1));  // held outside the keys
  ExpectColor(g->Evaluate(2), Color(1, 0, 0, 1));
}

TEST(Gradient, DefaultsAndShortHex) {
  ExpectColor(Gradient().Evaluate(0.3f), Color(1, 1, 1, 1));
  auto g = Gradient::FromJson(json::parse(R"({"colors":[[0.2,"#0F0"],[0.8,"#00F8"]]})"));
  ASSERT_TRUE(g);
  // 0.5 lies midway between the keys at 0.2 and 0.8, so green and blue are half each.
  ExpectColor(g->Evaluate(0.5f), Color(0, 0.5f, 0.5f, 1));  // colour alpha digits ignored, no alpha keys: opaque
  auto fade = Gradient::FromJson(json::parse(R"({"alphas":[[0,0],[1,1]]})"));
  ASSERT_TRUE(fade);
  // With alpha keys only, the colour stays white.
  ExpectColor(fade->Evaluate(0.75f), Color(1, 1, 1, 0.75f));
}

TEST(Gradient, RejectsWrongShapesAndLoadsWithFallback) {
  // An empty array is refused here although a curve accepts one, because a gradient has to be an
  // object.
  for (const char* bad : {R"({"colors":[[0,"red"]]})", R"({"colors":[[0,1]]})", R"({"alphas":[[0,"a"]]})",
                          R"({"colors":{}})", R"([])", R"({"colors":[[0,"#zzzzzz"]]})"})
    EXPECT_FALSE(Gradient::FromJson(json::parse(bad))) << bad;
  json asset = json::parse(R"({"glow":{"colors":[[0,"#102030"]]},"bad":{"colors":3}})");
  // In code a colour key is written colour first, then time, the reverse of the JSON order.
  Gradient fallback({{Color(1, 0, 0), 0}}, {});
  ExpectColor(LoadGradient(asset, "glow", fallback).Evaluate(0.5f), *Color::FromHex("#102030"));
  LogCapture log;
  EXPECT_EQ(LoadGradient(asset, "bad", fallback), fallback);
  EXPECT_EQ(LoadGradient(asset, "none", fallback), fallback);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad"));
}

}  // namespace
}  // namespace mw
