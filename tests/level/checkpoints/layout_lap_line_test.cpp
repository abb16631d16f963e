// A layout marks its own lap line in the environment's shared checkpoint path.

#include <gtest/gtest.h>

#include "level/checkpoints/layout_lap_line.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/way_points_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

// Every case builds its own world with three checkpoints, lets the layout component run for one
// frame and then looks at the marks and the log together.
TEST(LayoutLapLine, MarksTheCheckpointAtItsIndexAndRefusesOneOutsideThePath) {
  struct Case {
    int index;
    bool marked;
  };
  // The path holds indices 0 to 2, so the cases take both ends of that range and the first value
  // past each: 3 and -1.
  for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.index);
    engine::World world(1);
    world.MakeCurrent();
    engine::GameObject& set_object = world.CreateObject("Waypoints");
    auto* set = set_object.AddComponent<WayPointsManager>();
    engine::GameObject& path = world.CreateObject("PlayerWayPoint", &set_object.transform());
    auto* container = path.AddComponent<VXT_AIWaypointsContainer>();
    std::vector<WayPointCheckPoint*> points;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& g = world.CreateObject("CP" + std::to_string(i), &path.transform());
      // The container gets the waypoint and the vector the checkpoint of the same object, in the
      // same order, so one index means the same place in both.
      container->waypoints.emplace_back(g.AddComponent<VXT_Waypoint>());
      points.push_back(g.AddComponent<WayPointCheckPoint>());
    }
    set->PlayerWayPoint = container;
    engine::LogCapture log;
    auto* line = world.CreateObject("Layout").AddComponent<LayoutLapLine>();
    line->CheckPointIndex = c.index;
    world.Frame(0.02f);  // the line marks itself when it starts
    int ends = 0;
    // Counting the marks over the whole path also catches a second checkpoint marked by mistake,
    // which a look at the requested index alone would miss.
    for (auto* p : points) ends += p->WayPointTypeState == WayPointStatus::End;
    EXPECT_EQ(ends, c.marked ? 1 : 0);
    if (c.marked) {
      EXPECT_EQ(points[static_cast<std::size_t>(c.index)]->WayPointTypeState, WayPointStatus::End);
    }
    EXPECT_EQ(log.Contains("outside the player path"), !c.marked);
  }
}

}  // namespace
