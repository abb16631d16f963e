// Ten minutes of play with seeded lane changes: the pools do not grow and nothing piles up.

#include <gtest/gtest.h>

#include "endless/player_keyboard_input.h"
#include "endless_fixture.h"
#include "platform/tween/tweens.h"

namespace stuntcar::test {
namespace {

// Drives the loaded run with seeded random lane presses for a minute, records the counts of
// objects, components, routines and tweens, then drives nine minutes more and compares. The fixed
// seed gives the same series of presses on each run, so a failure can be repeated.
class LongRunTest : public EndlessFixture {};

TEST_F(LongRunTest, TenMinutesKeepTheObjectAndRoutineCountsFlat) {
  Load();
  Player().health = 1000000;  // the run must not end early
  auto& buttons = Get<EndlessRacer::PlayerKeyboardInput>("Player");
  engine::Random script(42);
  auto play = [&](float seconds) {
    for (float t = 0; t < seconds; t += 0.5f) {
      const int choice = script.Range(0, 3);
      if (choice == 0) buttons.OnLeftKeyPressed();
      if (choice == 1) buttons.OnRightKeyPressed();
      // A hold of 0.25 s stays under the 0.35 s repeat interval, so one press asks for one lane
      // change.
      Seconds(0.25f);
      buttons.KeyReleased();
      Seconds(0.25f);
    }
  };
  play(60);
  const std::size_t objects = world().ObjectCount();
  const std::size_t components = world().ComponentCount();
  const std::size_t routines = world().RoutineCount();
  const int tweens = world().GetSystem<engine::Tweens>()->Count();
  // Lost health stands in for the number of crashes, as one crash takes one point.
  const int crashes_before = 1000000 - Player().health;
  play(540);
  EXPECT_EQ(world().ObjectCount(), objects);
  EXPECT_EQ(world().ComponentCount(), components);
  EXPECT_LE(world().RoutineCount(), routines + 2);
  EXPECT_LE(world().GetSystem<engine::Tweens>()->Count(), tweens + 40);
  EXPECT_GT(1000000 - Player().health, crashes_before) << "the run met traffic";
  EXPECT_GT(At("Player").transform().Position().z, 10000.f);
}

}  // namespace
}  // namespace stuntcar::test
