// All-AI races in the shipped racing environments: the player's car on the autopilot and five
// opponents drive their laps to the end, no car stalls for longer than the driver's 3 s
// un-sticking rule allows (plus the drop back onto the road), and a seed repeats its race. The
// suite races one lap; the race benchmark races the full three in every environment.

#include <gtest/gtest.h>

#include <sstream>

#include "app/ai_race.h"
#include "app/ai_race_bench.h"

namespace stuntcar {
namespace {

// The un-sticking rule resets a car after 3 s; it then drops onto the road and pulls away.
constexpr double kLongestStall = 4.0;

class AiRaceTest : public ::testing::TestWithParam<int> {};

TEST_P(AiRaceTest, EveryCarFinishesItsLapsWithoutStalling) {
  AiRaceOptions options;
  options.environment = GetParam();
  options.laps = 1;
  const AiRaceResult r = RunAiRace(options);
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.finished);
  ASSERT_EQ(r.cars.size(), 6u);
  for (const AiRaceCar& car : r.cars) {
    SCOPED_TRACE(car.name);
    EXPECT_EQ(car.laps, 1);  // one lap: the player's decides the level at the same crossing
    EXPECT_GT(car.finish_time, 0);
    EXPECT_LE(car.longest_stall, kLongestStall);
  }
}

std::string EnvironmentName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Beach", "Winter", "Desert", "NightBeach"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(RacingEnvironments, AiRaceTest, ::testing::Values(0, 1, 2, 3),
                         EnvironmentName);

TEST(AiRaceRepeat, TheSameSeedGivesTheSameRace) {
  AiRaceOptions options;
  options.laps = 1;
  options.seed = 7;
  options.max_seconds = 60;  // far enough for resets and overtakes to differ if anything drifts
  const AiRaceResult a = RunAiRace(options);
  const AiRaceResult b = RunAiRace(options);
  ASSERT_EQ(a.error, "");
  ASSERT_EQ(a.cars.size(), b.cars.size());
  EXPECT_EQ(a.physics_steps, b.physics_steps);
  for (std::size_t i = 0; i < a.cars.size(); ++i) {
    SCOPED_TRACE(a.cars[i].name);
    EXPECT_EQ(a.cars[i].name, b.cars[i].name);
    EXPECT_EQ(a.cars[i].position, b.cars[i].position);
    EXPECT_EQ(a.cars[i].finish_time, b.cars[i].finish_time);
    EXPECT_EQ(a.cars[i].resets, b.cars[i].resets);
    EXPECT_EQ(a.cars[i].laps, b.cars[i].laps);
    EXPECT_EQ(a.cars[i].longest_stall, b.cars[i].longest_stall);
  }
}

// What is skipped headless because nothing reads it must not move the race: the benchmark's race
// lines read the same with the work done as a window would do it. NightBeach carries the most
// of it (its lamps and props).
TEST(AiRaceRepeat, TheHeadlessSavingsLeaveTheRaceAsItWas) {
  AiRaceOptions options;
  options.environment = 3;
  options.laps = 1;
  options.seed = 3;
  std::string lines[2];
  long long steps[2] = {};
  for (int saving = 0; saving < 2; ++saving) {
    options.exact_savings = saving == 1;
    const AiRaceResult r = RunAiRace(options);
    ASSERT_EQ(r.error, "");
    std::ostringstream out;
    PrintRaceLines(r, "NightBeach", options.laps, options.seed, out);
    lines[saving] = out.str();
    steps[saving] = r.physics_steps;
  }
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(steps[1], steps[0]);
}

}  // namespace
}  // namespace stuntcar
