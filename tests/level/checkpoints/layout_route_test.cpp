// A layout marks its own lap line in the environment's shared checkpoint path and narrows the
// shared race waypoints to its road's ring.

#include <gtest/gtest.h>

#include "level/checkpoints/layout_route.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/way_points_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

// The lap line and the race ring are checked separately: a bad ring still leaves the line marked,
// and a bad line leaves the race list whole.
TEST(LayoutRoute, MarksItsLapLineAndNarrowsTheRaceRingOrRefusesIndicesOutsideTheLists) {
  struct Case {
    int line, from, count;
    bool marked;
    std::vector<std::string> race;  // names of the race waypoints left
    const char* logged;
  };
  const std::vector<std::string> all = {"R0", "R1", "R2", "R3", "R4"};
  // The ring is a start index and a count over five waypoints. From 2 with count 3 ends at 2 + 3 =
  // 5, exactly the list's size, and is accepted; from 3 with count 3 would end at 6, so it is
  // refused and the list keeps all five.
  const Case cases[] = {
      {0, 0, 0, true, all, nullptr},                 // no ring of its own: untouched
      {2, 2, 3, true, {"R2", "R3", "R4"}, nullptr},  // the second road's ring
      {1, 0, 2, true, {"R0", "R1"}, nullptr},
      {3, 0, 0, false, all, "outside the player path"},
      {-1, 0, 0, false, all, "outside the player path"},
      {1, 3, 3, true, all, "outside the 5 race waypoints"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << " " << c.from << " " << c.count);
    engine::World world(1);
    world.MakeCurrent();
    engine::GameObject& set_object = world.CreateObject("Waypoints");
    auto* set = set_object.AddComponent<WayPointsManager>();
    engine::GameObject& path = world.CreateObject("PlayerWayPoint", &set_object.transform());
    auto* container = path.AddComponent<VXT_AIWaypointsContainer>();
    std::vector<WayPointCheckPoint*> points;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& g = world.CreateObject("CP" + std::to_string(i), &path.transform());
      container->waypoints.emplace_back(g.AddComponent<VXT_Waypoint>());
      points.push_back(g.AddComponent<WayPointCheckPoint>());
    }
    set->PlayerWayPoint = container;
    for (const std::string& name : all) set->RaceWayPoints.emplace_back(&world.CreateObject(name));
    // The capture starts before the component exists, so whatever it logs in its first frame is
    // seen.
    engine::LogCapture log;
    auto* route = world.CreateObject("Layout").AddComponent<LayoutRoute>();
    // The three fields are filled in before the frame runs, because the component reads them when
    // it starts.
    route->CheckPointIndex = c.line;
    route->RaceWayPointsFrom = c.from;
    route->RaceWayPointsCount = c.count;
    world.Frame(0.02f);  // the route applies itself when the layout starts

    // Each checkpoint is compared with its own expected state, so an unwanted mark fails as well
    // as a missing one. With a refused line all three must stay unmarked.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(points[static_cast<std::size_t>(i)]->WayPointTypeState == WayPointStatus::End,
                c.marked && i == c.line)
          << "checkpoint " << i;
    // Comparing the names in order shows which waypoints are left and that their order is kept,
    // not just how many there are.
    std::vector<std::string> race;
    for (const auto& r : set->RaceWayPoints) race.push_back(r->Name());
    EXPECT_EQ(race, c.race);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    } else {
      // An accepted case, including the one with no ring, must log nothing at all.
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

}  // namespace
