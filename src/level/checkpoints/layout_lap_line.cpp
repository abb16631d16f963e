/*
 * Makes one checkpoint of the scene's player path the finish line when the component starts. An
 * End mark set earlier on another checkpoint stays, because nothing here clears it.
 */
#include "level/checkpoints/layout_lap_line.h"

#include <string>

#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/way_points_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

void LayoutLapLine::Start() { Mark(); }

bool LayoutLapLine::Mark() {
  auto* set = gameObject().world().FindObjectOfType<WayPointsManager>(true);
  if (!set || !set->PlayerWayPoint) return false;  // no waypoint set in this scene yet
  const auto& points = set->PlayerWayPoint->waypoints;
  // The index is checked before the slot is read, and an empty slot fails like a bad index, so the
  // log line can also mean a hole in the list.
  if (CheckPointIndex < 0 || CheckPointIndex >= static_cast<int>(points.size()) ||
      !points[static_cast<std::size_t>(CheckPointIndex)]) {
    engine::Log::Errorf("Lap line: checkpoint {} is outside the player path of {} checkpoints",
                        CheckPointIndex, points.size());
    return false;
  }
  auto* check_point =
      points[static_cast<std::size_t>(CheckPointIndex)]->gameObject().GetComponent<WayPointCheckPoint>();
  if (!check_point) return false;
  check_point->WayPointTypeState = WayPointStatus::End;
  return true;
}

REGISTER_COMPONENT(LayoutLapLine)
