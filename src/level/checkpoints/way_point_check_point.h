#pragma once
// One checkpoint of the player's path: a trigger volume across the road (on the checkpoint layer,
// where the wrong-way ray looks), the checkpoints that may come next, the road surface from here
// on and whether it is the lap line. Its marker mesh is the renderer on it or its child.

#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"

class VXT_Waypoint;

enum class WayPointState { Pending, Passed };
enum class WayPointStatus { None, Start, End };
enum class DriftType { PreviousPathRestricted, UnRestricted };
enum class WayPointType { Single, Multiple, JunctionStart, JunctionEnd };

class WayPointCheckPoint : public engine::Component {
 public:
  static constexpr int kLayer = 16;

  std::vector<engine::Ref<WayPointCheckPoint>> NextPossibleCheckPoint;
  ::RoadType RoadType = ::RoadType::Road;
  WayPointState CurrentWayPointState = WayPointState::Pending;
  WayPointStatus WayPointTypeState = WayPointStatus::None;
  DriftType Type = DriftType::PreviousPathRestricted;
  bool IgnoreWayPointShow = false;
  // Stored with the scene; nothing reads them.
  ::WayPointType WayPointType = ::WayPointType::Single;
  bool IgnoreFakeRotation = false;
  bool SetRestriction = false;
  bool ForcedEndingPoint = false;

  // The waypoint the autopilot drives to (on the same object).
  VXT_Waypoint* Waypoint() const;
  // Whether any next checkpoint is a lap line (an opponent heading for the finish).
  bool LeadsToLapLine() const;

  void OnTriggerEnter(engine::Collider& other) override;

  RECORD_FIELDS(NextPossibleCheckPoint, RoadType, CurrentWayPointState, WayPointTypeState, Type,
                IgnoreWayPointShow, WayPointType, IgnoreFakeRotation, SetRestriction,
                ForcedEndingPoint)

 private:
  void OnPlayerEnter(engine::GameObject& car);
  void OnOpponentEnter(engine::GameObject& car);
};
