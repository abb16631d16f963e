#pragma once
// The waypoint sets of an environment (one template per environment): the player's checkpoint
// path, the opponents' routes, the race-progress points and the overview fly-over.

#include <vector>

#include "level/layout/ai_way_point.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/timeline/playable_director.h"

// Ambience sound of the overview.
enum class EnvAmbianceType { None, Beach, Winter, Desert };

class WayPointsManager : public engine::Component {
 public:
  EnvAmbianceType AmbianceType = EnvAmbianceType::None;
  engine::Ref<VXT_AIWaypointsContainer> PlayerWayPoint;
  std::vector<AIWayPoint> AIWayPoints;
  std::vector<engine::Ref<engine::GameObject>> RaceWayPoints;
  engine::Ref<engine::GameObject> EnvironmentOverviewMainCam;
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  bool DoTurnOffFogOnCutscene = false;
  engine::Ref<engine::GameObject> CutSceneObj;

  RECORD_FIELDS(AmbianceType, PlayerWayPoint, AIWayPoints, RaceWayPoints,
                EnvironmentOverviewMainCam, _timelineDirector, DoTurnOffFogOnCutscene, CutSceneObj)
};
