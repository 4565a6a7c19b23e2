// The run's one random source: a seed replays it, a reset starts it again, and the generators
// made without a seed of their own follow it.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/process_state.h"
#include "framework/seeded_random.h"
#include "platform/clock.h"

namespace mw {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Random::Install(std::nullopt);
    ResetProcessState();
  }
  // A little of every kind of draw the game makes.
  static std::vector<int64_t> Draws() {
    Random& r = Random::Get();
    std::vector<int64_t> out;
    for (int i = 0; i < 4; ++i) {
      out.push_back(r.engine()());
      out.push_back(static_cast<int64_t>(r.Unit() * 1e9));
      out.push_back(r.NextSeed());
      out.push_back(Random::IdentifierBits());
    }
    return out;
  }
};

TEST_F(RandomTest, TheSameSeedDrawsTheSameAndAnotherDrawsOtherwise) {
  Random::Install(7);
  const std::vector<int64_t> first = Draws();
  Random::Install(7);
  EXPECT_EQ(Draws(), first);
  Random::Install(8);
  EXPECT_NE(Draws(), first);
}

TEST_F(RandomTest, ProcessResetStartsTheSeededStreamAgain) {
  Random::Install(1234);
  const std::vector<int64_t> first = Draws();
  Draws();
  ResetProcessState();
  EXPECT_EQ(Draws(), first);
  EXPECT_EQ(Random::installedSeed(), std::optional<uint32_t>(1234));
}

TEST_F(RandomTest, WithoutASeedEachRunDrawsItsOwn) {
  Random::Install(std::nullopt);
  const std::vector<int64_t> first = Draws();
  Random::Reset();
  EXPECT_NE(Draws(), first);
}

TEST_F(RandomTest, UnseededGeneratorsFollowTheSeedAndTheGamesClock) {
  Random::Install(99);
  const int before = SeededRandom::ClockSeed();
  SeededRandom a;
  SeededRandom b;
  EXPECT_EQ(a.Next(), b.Next());  // made in the same game millisecond
  Clock::Get().Advance(0.25);
  const int after = SeededRandom::ClockSeed();
  EXPECT_NEAR(after - before, 250, 1);
  // A replay at the same game time starts the same generator.
  Random::Install(99);
  EXPECT_EQ(SeededRandom::ClockSeed(), after);
  Random::Install(100);
  EXPECT_EQ(SeededRandom::ClockSeed(), after + 1);
}

}  // namespace
}  // namespace mw
