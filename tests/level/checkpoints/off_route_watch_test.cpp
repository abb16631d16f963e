// When a car counts as off its route, who puts an opponent back (the driver's un-sticking rule
// or the spawner's watch, never both and never neither), and how long the watch waits.

#include <gtest/gtest.h>

#include "level/checkpoints/off_route_watch.h"
#include "modes/ai_manager.h"

namespace {

using Verdict = OffRouteWatch::Verdict;

TEST(OffRouteWatchTest, Judge) {
  // A stretch of raised road 12 m up, from z = 0 to z = 40 (and one at ground level).
  const glm::vec3 from(0, 12, 0), to(0, 12, 40);
  struct Case {
    const char* what;
    glm::vec3 here, from, to;
    Verdict expected;
  };
  const Case cases[] = {
      {"on the raised road", {3, 12.5f, 20}, from, to, Verdict::OnRoute},
      {"in the air over it after a jump", {0, 18, 30}, from, to, Verdict::OnRoute},
      {"on the ground beneath it: fallen", {2, 0.5f, 20}, from, to, Verdict::Fallen},
      {"beside it on the ground below: fallen", {25, 0.5f, 10}, from, to, Verdict::Fallen},
      {"just below its height (a dip): on the route", {0, 10, 20}, from, to, Verdict::OnRoute},
      {"far to the side on a flat map: astray",
       {50, 0.5f, 20},
       {0, 0.5f, 0},
       {0, 0.5f, 40},
       Verdict::Astray},
      {"wide of the road but not far: on the route",
       {30, 0.5f, 20},
       {0, 0.5f, 0},
       {0, 0.5f, 40},
       Verdict::OnRoute},
      {"driving back down the road, well behind its last waypoint: astray",
       {0, 0.5f, -60},
       {0, 0.5f, 0},
       {0, 0.5f, 40},
       Verdict::Astray},
      {"far below and far off: astray, not under the road",
       {80, 0.5f, 20},
       from,
       to,
       Verdict::Astray},
      {"a stretch of no length (the first waypoint, far ahead of the grid)",
       {0, 0.5f, -60},
       {0, 0.5f, 0},
       {0, 0.5f, 0},
       Verdict::OnRoute},
      {"a stretch of no length, fallen below it", {0, 0.5f, -5}, from, from, Verdict::Fallen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OffRouteWatch::Judge(c.here, c.from, c.to), c.expected);
  }
}

TEST(OffRouteWatchTest, EveryOffRouteOpponentIsPutBackByExactlyOneRule) {
  // The driver's rule counts a car that is stalled or that it sees fallen, unless the rubber
  // band holds it back out of sight; the watch takes every other car off its route.
  struct Case {
    const char* what;
    Verdict verdict;
    bool held_back, stalled, driver_sees_fall;
    bool watch;
  };
  const Case cases[] = {
      {"on the route", Verdict::OnRoute, false, true, false, false},
      {"on the route, held back", Verdict::OnRoute, true, true, false, false},
      {"fallen: the driver's rule", Verdict::Fallen, false, false, true, false},
      {"fallen while held back out of sight: the watch", Verdict::Fallen, true, false, true, true},
      {"fallen and stalled while held back: the watch", Verdict::Fallen, true, true, true, true},
      {"astray and driving about: the watch", Verdict::Astray, false, false, false, true},
      {"astray and stalled: the driver's rule", Verdict::Astray, false, true, false, false},
      {"astray and held back: the watch", Verdict::Astray, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AIManager::LeftToTheWatch(c.verdict, c.held_back, c.stalled, c.driver_sees_fall),
              c.watch);
  }
}

TEST(OffRouteWatchTest, PutsBackAfterThreeSecondsOffAndStartsOverAfterAnyReset) {
  constexpr float kFrame = 1.f / 60.f;
  OffRouteWatch watch;
  int frames = 0;
  while (!watch.Step(true, kFrame, 0) && frames < 1000) ++frames;
  EXPECT_NEAR((frames + 1) * kFrame, OffRouteWatch::kPutBackAfter, 1.5f * kFrame);
  // Back on the route for a moment: the count starts over.
  for (int i = 0; i < 150; ++i) EXPECT_FALSE(watch.Step(true, kFrame, 0));
  EXPECT_FALSE(watch.Step(false, kFrame, 0));
  EXPECT_FLOAT_EQ(watch.OffFor(), 0.f);
  // Another rule reset the car (its count moved on): no second reset on top of it.
  for (int i = 0; i < 150; ++i) EXPECT_FALSE(watch.Step(true, kFrame, 0));
  EXPECT_FALSE(watch.Step(true, kFrame, 1));
  EXPECT_LT(watch.OffFor(), 2 * kFrame);
}

}  // namespace
