/*
 * Fits the scene's waypoint set to one layout when the component starts: the finish checkpoint is
 * marked first, then the race waypoints are cut down to one contiguous range.
 */
#include "level/checkpoints/layout_route.h"

#include <vector>

#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/way_points_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

void LayoutRoute::Start() {
  Apply();
}

bool LayoutRoute::Apply() {
  auto* set = gameObject().world().FindObjectOfType<WayPointsManager>(true);
  if (!set || !set->PlayerWayPoint) return false;  // no waypoint set in this scene yet
  const auto& points = set->PlayerWayPoint->waypoints;
  WayPointCheckPoint* line = nullptr;
  if (CheckPointIndex >= 0 && CheckPointIndex < static_cast<int>(points.size()) &&
      points[static_cast<std::size_t>(CheckPointIndex)])
    line = points[static_cast<std::size_t>(CheckPointIndex)]
               ->gameObject()
               .GetComponent<WayPointCheckPoint>();
  if (!line) {
    engine::Log::Errorf("Layout route: checkpoint {} is outside the player path of {} checkpoints",
                        CheckPointIndex, points.size());
    return false;
  }
  line->WayPointTypeState = WayPointStatus::End;

  // The line is already marked here, so a bad race range below returns false with the mark still
  // in place.
  if (RaceWayPointsCount <= 0) return true;
  const int total = static_cast<int>(set->RaceWayPoints.size());
  // With 40 race waypoints, From 10 and Count 30 just fit; From 11 fails and the list stays whole.
  if (RaceWayPointsFrom < 0 || RaceWayPointsFrom + RaceWayPointsCount > total) {
    engine::Log::Errorf("Layout route: race waypoints {} to {} are outside the {} race waypoints",
                        RaceWayPointsFrom, RaceWayPointsFrom + RaceWayPointsCount - 1, total);
    return false;
  }
  // The slice replaces the list that the indices refer to, so a repeated call would count From
  // within the shortened list.
  set->RaceWayPoints = std::vector<engine::Ref<engine::GameObject>>(
      set->RaceWayPoints.begin() + RaceWayPointsFrom,
      set->RaceWayPoints.begin() + RaceWayPointsFrom + RaceWayPointsCount);
  return true;
}

REGISTER_COMPONENT(LayoutRoute)
