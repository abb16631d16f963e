// Scene-file registration of the layout and waypoint records.

#include "level/layout/starting_point_model.h"
#include "level/layout/stunt_mode_model.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/vxt_waypoint.h"
#include "level/layout/way_points_manager.h"
#include "platform/assets/component_registry.h"

// Only component classes are registered here; StuntModeModel registers itself in its own source
// file, and the plain records travel as fields of these components.
REGISTER_COMPONENT(VXT_Waypoint)
REGISTER_COMPONENT(VXT_AIWaypointsContainer)
REGISTER_COMPONENT(StartingPointModel)
REGISTER_COMPONENT(WayPointsManager)
