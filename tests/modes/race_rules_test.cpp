// The rules that need no level: ranking, the elimination pick, the timer's display and payout
// share, the rubber-band tables and the spawner's opponent limit.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modes/ai_manager.h"
#include "modes/position_model.h"
#include "modes/race_manager.h"
#include "modes/time_trail_manager.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/core/world.h"

namespace {

// One row of test input. old_position is written to the car before the call under test, so a case
// can tell a position that was kept from one that was worked out anew.
struct Car {
  int laps, waypoints;
  float distance;
  RacingCarState state;
  int old_position;
};

// The result keeps the order of the input rows. Tests rely on this, because ties are settled by
// list order and the elimination pick is an index into this list.
std::vector<engine::Ref<PositionModel>> MakeCars(engine::World& world,
                                                 const std::vector<Car>& cars) {
  std::vector<engine::Ref<PositionModel>> out;
  for (const Car& c : cars) {
    auto* p = world.CreateObject("Car").AddComponent<PositionModel>();
    p->amountOfCompletedLaps = c.laps;
    p->amountOfCompletedWayPoints = c.waypoints;
    p->distanceToWaypoint = c.distance;
    p->_Position = c.old_position;
    p->CurrentCarState = c.state;
    out.emplace_back(p);
  }
  return out;
}

std::vector<int> Positions(const std::vector<engine::Ref<PositionModel>>& cars) {
  std::vector<int> out;
  for (const auto& c : cars) out.push_back(c->Position());
  return out;
}

constexpr auto M = RacingCarState::Moving;
constexpr auto C = RacingCarState::Completed;
constexpr auto E = RacingCarState::Eliminated;

TEST(RaceRanking, LapsThenWaypointsThenDistanceStableAndFrozenCarsKeepTheirPlace) {
  struct Case {
    const char* what;
    std::vector<Car> cars;
    std::vector<int> positions;
  };
  // Expected positions are listed by car, not by rank: {2, 1} means the first car comes second. In
  // the finished case the Completed car has the fewest waypoints and keeps its old 3. In the
  // eliminated case the frozen car keeps 4 while the moving one rises from 3 to 1, so a frozen
  // place can leave a gap in the numbering.
  const Case cases[] = {
      {"laps first", {{0, 9, 1, M, -1}, {1, 0, 50, M, -1}}, {2, 1}},
      {"waypoints next", {{1, 3, 1, M, -1}, {1, 4, 90, M, -1}}, {2, 1}},
      {"distance last", {{1, 4, 30, M, -1}, {1, 4, 10, M, -1}}, {2, 1}},
      {"exact tie keeps the announcement order", {{1, 4, 10, M, -1}, {1, 4, 10, M, -1}}, {1, 2}},
      {"a finished car keeps its place",
       {{2, 20, 0, C, 3}, {2, 25, 0, M, 2}, {2, 30, 0, M, 1}},
       {3, 2, 1}},
      {"an eliminated car keeps its place", {{0, 1, 0, E, 4}, {0, 2, 0, M, 3}}, {4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World world(1);
    world.MakeCurrent();
    auto cars = MakeCars(world, c.cars);
    // Positions are read back below in the original entry order, so ranking has to write its
    // result into the cars and leave the order of this list alone.
    RaceManager::Rank(cars);
    EXPECT_EQ(Positions(cars), c.positions);
  }
}

TEST(RaceElimination, PicksTheLastPlacedMovingCarElseTheFirstEntry) {
  struct Case {
    const char* what;
    std::vector<Car> cars;  // old_position is the race position
    int candidate;
  };
  // The answer is the index in the list, not the race position: in the first case position 4 sits
  // at index 1. With a finished car at position 3, the pick falls to the moving car at position 2,
  // index 2. Two cars sharing position 2 give index 1, so a later car must be strictly worse to
  // replace an earlier one.
  const Case cases[] = {
      {"last placed", {{0, 0, 0, M, 1}, {0, 0, 0, M, 4}, {0, 0, 0, M, 2}, {0, 0, 0, M, 3}}, 1},
      {"the player last", {{0, 0, 0, M, 4}, {0, 0, 0, M, 1}, {0, 0, 0, M, 2}}, 0},
      {"finished cars are never picked", {{0, 0, 0, M, 1}, {0, 0, 0, C, 3}, {0, 0, 0, M, 2}}, 2},
      {"equal positions keep the earlier", {{0, 0, 0, M, 1}, {0, 0, 0, M, 2}, {0, 0, 0, M, 2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World world(1);
    world.MakeCurrent();
    EXPECT_EQ(RaceManager::EliminationCandidate(MakeCars(world, c.cars)), c.candidate);
  }
}

TEST(LevelTimer, DisplayStopsAtZero) {
  // Fractions are cut, not rounded: 59.9 shows 59 seconds. 3661.5 splits into 3600 + 60 + 1, one
  // of each unit. Negative times show zero, whether a fraction or more than a minute below it.
  const std::pair<float, const char*> cases[] = {
      {59.9f, "00:00:59"}, {65.f, "00:01:05"},  {3661.5f, "01:01:01"},
      {0.f, "00:00:00"},   {-0.4f, "00:00:00"}, {-75.f, "00:00:00"},
  };
  for (const auto& [timer, text] : cases)
    EXPECT_EQ(TimeTrailManager::FormatTime(timer), text) << timer;
}

TEST(LevelTimer, PlaceBySharedTimeLeftNeverDividesByAnEmptyDuration) {
  struct Case {
    float timer, duration;
    int place;
  };
  // Both bounds are inclusive: 30 of 100 still earns place 1 and 20 of 100 still earns place 2. A
  // duration of 0 or less gives place 3 whatever the timer says; dividing 5 by 0 would give
  // infinity, which passes any share limit and would wrongly earn place 1.
  const Case cases[] = {{35, 100, 1}, {30, 100, 1}, {25, 100, 2}, {20, 100, 2},
                        {10, 100, 3}, {0, 100, 3},  {5, 0, 3},    {5, -1, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(TimeTrailManager::PlaceForTimeLeft(c.timer, c.duration), c.place)
        << c.timer << " of " << c.duration;
}

TEST(OpponentDriver, RubberBandTablesByThePlayersPosition) {
  // Both arrays are indexed by position. Entries 0 and 7 lie just outside the places 1 to 6 and
  // pin the fallback, a threshold of 30 and full throttle. The throttle limit is not a steady
  // slope: it drops to 0.05 at position 5 and returns to 1 at position 6.
  const int brake[] = {30, 300, 160, 100, 50, 20, 10, 30};
  const float throttle[] = {1.f, 1.f, 1.f, 0.7f, 0.13f, 0.05f, 1.f, 1.f};
  for (int position = 0; position <= 7; ++position) {
    EXPECT_EQ(VXT_AICarController::BrakeThresholdForPosition(position), brake[position])
        << position;
    EXPECT_FLOAT_EQ(VXT_AICarController::ThrottleLimitForPosition(position), throttle[position])
        << position;
  }
}

TEST(OpponentSpawner, OpponentCountIsBoundByCarsAndStartPoses) {
  struct Case {
    int wanted, cars, poses, allowed;
  };
  // The results fit min(wanted, cars - 1, poses): five wanted with 3 cars gives 2, and a single
  // car leaves none. Seven wanted is cut to the 5 poses, and no poses means no opponents.
  const Case cases[] = {{4, 12, 5, 4}, {7, 12, 5, 5}, {5, 3, 5, 2}, {3, 1, 5, 0}, {2, 12, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(AIManager::OpponentLimit(c.wanted, c.cars, c.poses), c.allowed)
        << c.wanted << " " << c.cars << " " << c.poses;
}

}  // namespace
