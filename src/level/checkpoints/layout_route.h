#pragma once
// On a level layout: the layout's share of the environment's waypoint set, which every layout of
// the environment uses. When the layout starts it marks its end checkpoint in the shared player
// path as the lap line, and narrows the race waypoints to the ring of its own road, so race
// progress wraps around the road the race is on.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class LayoutRoute : public engine::Component {
 public:
  int CheckPointIndex = 0;     // the lap line, into the player waypoint list
  int RaceWayPointsFrom = 0;   // the road's race ring within the environment's race waypoints
  int RaceWayPointsCount = 0;  // 0: the layout's road has none (leave the list as it is)
  RECORD_FIELDS(CheckPointIndex, RaceWayPointsFrom, RaceWayPointsCount)

  void Start() override;
  // Applies both now; false (logged) when an index lies outside its list.
  bool Apply();
};
