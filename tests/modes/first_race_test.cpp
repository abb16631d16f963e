// The first race of each racing environment, the player's car on the autopilot against the
// level's own opponents and laps, is decided (won or lost) within 300 s of play, seed after seed.

#include <gtest/gtest.h>

#include "app/ai_race.h"

namespace stuntcar {
namespace {

constexpr double kDecidedWithin = 300;

class FirstRaceTest : public ::testing::TestWithParam<int> {};

TEST_P(FirstRaceTest, IsDecidedWithinFiveMinutesForSeedsOneToFive) {
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    AiRaceOptions options;
    options.environment = GetParam();
    options.laps = 0;        // the level's own
    options.opponents = -1;  // the level's own
    options.seed = seed;
    options.max_seconds = kDecidedWithin;
    const AiRaceResult r = RunAiRace(options);
    ASSERT_EQ(r.error, "");
    EXPECT_GE(r.decided_at, 0) << "not decided within " << kDecidedWithin << " s";
  }
}

std::string EnvironmentName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Beach", "Winter", "Desert", "NightBeach"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(RacingEnvironments, FirstRaceTest, ::testing::Values(0, 1, 2, 3),
                         EnvironmentName);

}  // namespace
}  // namespace stuntcar
