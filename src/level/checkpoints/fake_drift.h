#pragma once
// The drift assist on the player car's body, and the player's checkpoint progress it carries.
//
// Drift: while the drift button (or Z) is held the car's own driver takes the wheel along the
// checkpoints and the body swings by a random angle of the car's drift band, so the car looks
// as if it slides through the bend; on release the body turns back in 0.5 s and the player
// drives again. `IsDrifting` and `IsUsingNos` tell the rest of the game what the car is doing.
//
// Progress: the pending checkpoints, the last one passed and where the car was then, the path
// rule taken from it and the counters the lap gate, the wrong-way check and the analytics read.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "data/hub_subscription.h"
#include "data/scene_instance.h"
#include "level/checkpoints/off_route_watch.h"
#include "level/checkpoints/way_point_check_point.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {
class Image;
}
class VXT_CarControllerV3;

GAME_ENUM(CurrentDriftAngle, Left, Right, None)

class FakeDrift : public engine::Component {
  INVOKABLE(FakeDrift, StartDrift, StopDrift, OnDriftButtonPress, DelayedOnGameStart)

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

  // The drift assist.
  engine::Ref<engine::GameObject> Car;  // the body that swings (this object)
  engine::Ref<VXT_CarControllerV3> CarController;
  engine::Ref<engine::Component> AICONTROLLER;  // the car's driver, on while drifting
  bool DriftStatus = false;                     // the toggle handler's state
  float maxAngle = 60, minAngle = 60;           // the drift band, degrees
  CurrentDriftAngle CurrentRotationAngle = CurrentDriftAngle::Left;
  float CurrentMaxAngle = 0, CurrentMinAngle = 0;
  float RotationDifferenceDelay = 0.9f;
  float CurrentRotationDifferenceDelay = 0;
  float lerpSpeed = 2;
  bool IgnoreFakeRotation = false;
  bool IgnoreEndFakeRotation = false;
  float OrignalMaxSpeed = 0;
  glm::quat initialRotation{1.f, 0.f, 0.f, 0.f};
  float maxTPSCamSpeed = 300, _maxTPSCamSpeed = 0;
  float _PreviousCamFov = 0;
  bool ShowDriftParticles = false, AutoDrive = false;
  float movementSpeed = 1;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void StartDrift();
  void StopDrift();
  // The toggling button handler: on with a green button, off with a white one.
  void OnDriftButtonPress();
  void StartAutoDrive() { AutoDrive = !AutoDrive; }
  void StopAutoDrive() { AutoDrive = !AutoDrive; }
  void DelayedOnGameStart();
  static float ConvertAngle(float angle) { return angle > 180.f ? angle - 360.f : angle; }
  // The body's return to straight after a drift is running.
  bool IsReturning() const { return returning_; }

  // Progress from a start checkpoint: it is the one pending and the last passed.
  void StartProgress(WayPointCheckPoint* start, const glm::vec3& start_position);
  // Records a pass; false (nothing changed) for a checkpoint off the pending list while the path
  // rule is `PreviousPathRestricted`.
  bool WayPointPassed(WayPointCheckPoint* check_point);
  // The first pending checkpoint's waypoint; none on a dead end or before progress starts.
  VXT_Waypoint* GetCurrentWayPoint() const;
  bool IsPending(const WayPointCheckPoint* check_point) const;

  RECORD_FIELDS(IsDrifting, IsUsingNos, DriftStatus, maxAngle, minAngle, CurrentRotationAngle,
                CurrentMaxAngle, CurrentMinAngle, RotationDifferenceDelay, lerpSpeed,
                IgnoreFakeRotation, IgnoreEndFakeRotation, OrignalMaxSpeed, maxTPSCamSpeed)

 private:
  void Subscribe(bool on);
  void OnNitroPlay() { IsUsingNos = true; }
  void OnNitroStop();
  void OnGameStart();
  void SetDriver(bool on);
  void SetWheelBurnout(bool on);
  void SetDriftText(const char* text, const engine::Color& colour);
  void SwingStep(float dt);
  // Puts the car back at the last checkpoint once it has fallen from its route or strayed far
  // off it (the stuck check of the car sees neither: the car drives on, on all four wheels).
  void WatchRoute(float dt);
  engine::Routine ReturnBody(glm::quat target, float duration);
  engine::Routine FadeVignette(engine::Image* image, float duration, bool fade_in);

  // The swing's angles draw from a source of their own: the look of a drift never shifts the
  // game's random draws.
  engine::Random swing_;
  engine::RoutineHandle return_;
  bool returning_ = false;
  HubSubscription hub_;
  bool button_bound_ = false;
  OffRouteWatch route_watch_;
  // Where the stretch the car is on starts: the last checkpoint passed, or where a reset put the
  // car since (a respawn volume stands a few checkpoints back), or its start.
  glm::vec3 route_from_{0.f};
  int resets_seen_ = 0;
};
