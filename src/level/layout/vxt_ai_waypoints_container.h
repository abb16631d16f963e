#pragma once
// An ordered driving route: the player's checkpoint path or one opponents' path.

#include <vector>

#include "level/layout/vxt_waypoint.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/ref.h"

class VXT_AIWaypointsContainer : public engine::Component {
 public:
  std::vector<engine::Ref<VXT_Waypoint>> waypoints;
  RECORD_FIELDS(waypoints)
};
