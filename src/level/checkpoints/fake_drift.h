#pragma once
// The player car's checkpoint progress (the drift assist carries it): the pending checkpoints,
// the last one passed and where the car was then, the path rule taken from it and the counters
// the lap gate, the wrong-way check and the analytics read.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "data/scene_instance.h"
#include "level/checkpoints/way_point_check_point.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class FakeDrift : public engine::Component {
 public:
  static inline SceneInstance<FakeDrift> Instance;

  std::vector<engine::Ref<WayPointCheckPoint>> CurrentWaypointToBePassed;
  engine::Ref<engine::GameObject> LastPassedWayPoint;
  glm::vec3 LastPassedPosition{0.f};
  DriftType IsPreviousPathRestricted = DriftType::UnRestricted;
  int WayPointsPassed = 0;
  std::vector<std::string> WayPointsPassedStrings;
  int CheckPointsPassed = 0;
  std::vector<int> WayPointsPassedIndex;
  int WayPtPassed = 0;
  // Flags of the drift assist that gate nitro, collisions and the surface dust.
  bool IsDrifting = false;
  bool IsUsingNos = false;
  // The surface the wheels show, set by the last checkpoint whose surface differed.
  RoadType currentRoad = RoadType::Road;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Progress from a start checkpoint: it is the one pending and the last passed.
  void StartProgress(WayPointCheckPoint* start, const glm::vec3& start_position);
  // Records a pass; false (nothing changed) for a checkpoint off the pending list while the path
  // rule is `PreviousPathRestricted`.
  bool WayPointPassed(WayPointCheckPoint* check_point);
  // The first pending checkpoint's waypoint; none on a dead end or before progress starts.
  VXT_Waypoint* GetCurrentWayPoint() const;
  bool IsPending(const WayPointCheckPoint* check_point) const;

  RECORD_FIELDS(IsDrifting, IsUsingNos)
};
