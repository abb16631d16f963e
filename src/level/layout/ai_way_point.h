#pragma once
// One opponents' route of an environment and the waypoint a car on it starts from.

#include "level/layout/vxt_ai_waypoints_container.h"

struct AIWayPoint {
  engine::Ref<VXT_AIWaypointsContainer> WayPointsContainer;
  int StartingIndex = 0;
  RECORD_FIELDS(WayPointsContainer, StartingIndex)
};
