#pragma once
// The driver of a car: steers, accelerates and brakes by feeding the car's vehicle controller,
// following a route of waypoints through a navigation agent and avoiding obstacles with rays.
// Every opponent has one; on the player's car it is the autopilot of the cut-scenes, the drift
// assist and the scripted autopilot. Opponents also follow the rubber band: unseen ones brake
// harder and throttle less while the player trails, take a nitro burst while the player leads,
// crawl to the line when flagged to lose, and are put back on the route when stuck.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "level/layout/track_layers.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/opponent_driver.h"
#include "level/vehicle/vxt_game_link.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"

namespace engine {
class NavMeshAgent;
class Collider;
}  // namespace engine
class CarProperties;
class PositionModel;
class VXT_CarControllerV3;
class VXT_Waypoint;

// A stretch of road where a driver must come down to `targetSpeed` within `distance`.
class VXT_AIBrakeZone : public engine::Component {
 public:
  float targetSpeed = 50.f;
  float distance = 100.f;
  RECORD_FIELDS(targetSpeed, distance)

  void OnEnable() override;
  void OnDisable() override;
  // The enabled zones, for the drivers' target scan.
  static const std::vector<engine::Ref<VXT_AIBrakeZone>>& Live();
};

// How far from a waypoint (in radii) a car that has gone past it still counts as passing it.
inline constexpr float kPassedWaypointReach = 3.f;

class VXT_AICarController : public engine::Component,
                            public VXT_WaypointDriver,
                            public OpponentDriver {
  INVOKABLE(VXT_AICarController, SetWayPointIndex, DelayedPlayerStatusSet, Eliminated)

 public:
  engine::Ref<VXT_AIWaypointsContainer> waypointsContainer;
  int currentWaypointIndex = 0;
  std::string targetTag = "Player";
  NavigationMode navigationMode = NavigationMode::FollowWaypoints;
  float raycastLength = 3.f, raycastAngle = 30.f;
  int obstacleLayers = ~(1 << kBarrierLayer);
  bool useRaycasts = true;
  float rayInput = 0.f;
  bool raycasting = false;
  engine::Ref<engine::GameObject> obstacle;
  float resetTime = 0.f;
  bool reversingNow = false;
  float steerInput = 0.f, throttleInput = 0.f, brakeInput = 0.f, handbrakeInput = 0.f;
  bool limitSpeed = false;
  float maximumSpeed = 100.f, OrignalmaximumSpeed = 100.f;
  bool smoothedSteer = true;
  int lap = 0;
  bool stopAfterLap = false;
  int stopLap = 10;
  int totalWaypointPassed = 0;
  bool ignoreWaypointNow = false;
  int detectorRadius = 600, startFollowDistance = 300, stopFollowDistance = 30;
  bool updateTargets = false;
  float lastUpdatedTargets = 0.f;
  engine::Ref<engine::NavMeshAgent> navigator;
  std::vector<engine::Ref<engine::GameObject>> targetsInZone;
  std::vector<engine::Ref<VXT_AIBrakeZone>> brakeZones;
  engine::Ref<engine::GameObject> targetChase;
  engine::Ref<VXT_AIBrakeZone> targetBrake;
  bool IsPlayedBasedAiController = false;
  engine::Ref<CarProperties> PlayerAi;
  engine::Ref<VXT_Waypoint> PlayerNextWayPoint;
  float StartingNavigatorspeed = 5.f, HighSpeedNavifatorspeed = 12.f, lowSpeedNavigatorspeed = 3.f;
  glm::vec3 LastWayPointPosition_{0.f};
  bool IsNosRunning = false;
  engine::Ref<PositionModel> _PositionModel;
  AIDifficulty DifficultyLevel = AIDifficulty::Easy;
  bool ForceFulLose = false;
  int FinalWayPointIndex = 0;
  float StopCarTimer = 1.f;
  bool IsGoingtoFinalCheckpoint = false;
  bool IsVisible = true;
  float PlayerPositionBehindTimer = 0.f;
  float UseAbleNitroTimer = 10.f, StartNitroTimer = 3.f;
  int _StartNitroAtPlayerPosition = 0;
  bool IsNearPlayer = false;
  RECORD_FIELDS(waypointsContainer, currentWaypointIndex, targetTag, navigationMode, raycastLength,
                raycastAngle, obstacleLayers, useRaycasts, limitSpeed, maximumSpeed,
                OrignalmaximumSpeed, smoothedSteer, lap, stopAfterLap, stopLap, detectorRadius,
                startFollowDistance, stopFollowDistance, StartingNavigatorspeed,
                HighSpeedNavifatorspeed, lowSpeedNavigatorspeed, DifficultyLevel, ForceFulLose,
                FinalWayPointIndex, IsGoingtoFinalCheckpoint, IsVisible, UseAbleNitroTimer,
                StartNitroTimer, _StartNitroAtPlayerPosition)

  // Brake threshold (km/h) by the player's race position in racing levels.
  static int BrakeThresholdForPosition(int position);
  // Throttle factor by the player's race position in racing levels.
  static float ThrottleLimitForPosition(int position);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void AdvanceThePositionOfAiCar(int n);
  void Eliminated();
  void SetWayPointIndex();
  void DelayedPlayerStatusSet();
  // The scripted autopilot of the player's car (test tool): it drives the race route like an
  // opponent and is put back on the route when stuck.
  void SetAutopilot(bool on) { autopilot_ = on; }
  bool Autopilot() const { return autopilot_; }
  // Whether the car has driven round its route since its last lap (or has none yet, starting
  // behind the line): a car that turns back over the line, or is put back behind it, has not.
  bool LapDriven() const override {
    return lap == 0 || totalWaypointPassed - waypoints_at_lap_ >= RouteLength() / 2;
  }
  void CountLap() override {
    lap += 1;
    waypoints_at_lap_ = totalWaypointPassed;
  }
  void SetGoingToFinalCheckpoint(bool going) override { IsGoingtoFinalCheckpoint = going; }
  bool SeenByCamera() const override { return IsVisible; }
  void StopDriving() override { navigationMode = NavigationMode::DoNothing; }
  void EnableDriver(bool on) override { SetEnabled(on); }
  void SetNavigationMode(NavigationMode mode) override { navigationMode = mode; }
  void SetObstacleRays(float length, float angle) override {
    raycastLength = length;
    raycastAngle = angle;
  }
  void SetCurrentWaypointIndex(int index) override { currentWaypointIndex = index; }
  // True while the car is well below its route (fallen off the road) or far to its side.
  bool OffTheRoute() const;
  static constexpr float kFallenBelowRoute = 2.5f;
  // ... or this far (m) to the side of it, below a crawl (km/h).
  static constexpr float kStrayedFromRoute = 40.f;
  static constexpr float kStrayedCrawl = 25.f;
  // Beyond this angle (radians) to its waypoint a car above this speed (km/h) slows to turn.
  static constexpr float kSharpTurnAngle = 0.9f;
  static constexpr float kSharpTurnSpeed = 40.f;
  static constexpr float kSharpTurnWithin = 1.2f;  // atan(1.2) = 0.876, plainly short of the angle
  // An obstacle ray's hit on a surface facing the car's up this closely (cosine, 45 degrees) is
  // floor the car drives onto.
  static constexpr float kFloorFacing = 0.7f;
  // The brake a driver that does not mean to reverse gives a car that is not rolling forwards
  // (the gearbox engages reverse above 0.9).
  static constexpr float kBrakeShortOfReverse = 0.85f;
  // A car held against a barrier or another car this long (s) backs off for `kBackOffTime`.
  static constexpr float kPushingTime = 1.f;
  static constexpr float kBackOffTime = 1.5f;
  // The look ahead (see LookAhead): from this speed (km/h), this many seconds of closing in,
  // at most this far (m), a ray each side this many degrees off, this high above the front axle.
  static constexpr float kLookAheadFrom = 40.f;
  static constexpr float kLookAheadTime = 1.5f;
  static constexpr float kLookAheadReach = 70.f;
  static constexpr float kLookAheadSpread = 7.f;
  static constexpr float kLookAheadHeight = 0.5f;
  // Above this share of the look ahead's threat the driver lifts off; above the second with
  // both sides blocked it brakes.
  static constexpr float kLiftThreat = 0.7f;
  static constexpr float kBrakeThreat = 0.7f;
  // The autopilot lines up for the next checkpoint's box from this far before it (m), when its
  // route would cross the box's plane within `kGateSlack` of the box's side or outside it; it
  // then heads `kGateInside` inside the side (the road's edge), `kGateBeyond` past the plane.
  static constexpr float kGateReach = 60.f;
  static constexpr float kGateAbove = 6.f;
  static constexpr float kGateSlack = 0.f;
  static constexpr float kGateInside = 8.f;
  static constexpr float kGateBeyond = 10.f;
  static constexpr float kGateReplan = 2.f;
  // At or below this speed (km/h), not rolling forwards, a car is stalled.
  static constexpr float kStallSpeed = 5.f;
  // How often the un-sticking rule has put the car back on its route.
  int Resets() const { return resets_; }

  // The route as the vehicle's reset sees it.
  std::optional<glm::vec3> CurrentWaypoint() const override;
  std::optional<glm::vec3> PreviousWaypoint() const override;
  glm::vec3 LastWayPointPosition() const override { return LastWayPointPosition_; }

  // The car's vehicle controller (looked up once, then kept): asked for many times a step.
  VXT_CarControllerV3* CarController() const {
    if (VXT_CarControllerV3* car = car_.Get()) return car;
    return FindCarController();
  }
  // The threshold and the throttle rule of this step (tests read them).
  int BrakeThreshold();
  bool ThrottleRuleApplies() const;

 private:
  VXT_CarControllerV3* FindCarController() const;
  void CreateNavigator(float speed, float turn_and_accel);
  void ObstacleRays();
  void Navigation(float dt);
  void StuckCheck(float dt);
  void BackOff(float dt, bool running);
  // The steering that takes the car past what stands on its route ahead at race speed (0 when
  // nothing does); sets the threat it found.
  float LookAhead(const glm::vec3& wish, float speed);
  void FeedController(float dt);
  void UpdateTargets(float dt);
  // Whether a collider of `g` or its children lies within `radius` of `here`, as an overlap
  // sphere would find it.
  static bool WithinReach(const engine::GameObject& g, const glm::vec3& here, float radius);
  void StopCar(bool kill_engine);
  bool PassedWaypoint(const VXT_Waypoint& w, const glm::vec3& here, float d) const;
  // The autopilot's point to head for instead of `w` when the route would take the player's car
  // past the box of the next checkpoint it must pass (see the checkpoints source).
  bool CheckpointAim(const glm::vec3& here, const VXT_Waypoint& w, glm::vec3* aim) const;
  // Whether the player's car crossed the plane of the next checkpoint's box beside the box this
  // step (knocked wide too late to line up): the lap would stall until the car came round again.
  bool MissedCheckpoint(const glm::vec3& here);
  void BackBeforeCheckpoint(VXT_CarControllerV3& car);
  void CatchUpNitro(float dt, VXT_CarControllerV3& car, int player_position);
  // BrakeThreshold and ThrottleRuleApplies with the player's race place already read.
  int BrakeThreshold(int player_position);
  bool ThrottleRuleApplies(int player_position) const;
  void ScaleGearRatios(float factor);
  VXT_Waypoint* WaypointAt(int index) const;
  int RouteLength() const;
  int PlayerRacePosition() const;
  glm::vec3 RayOrigin() const;
  float FrontAxleZ() const;

  engine::Ref<VXT_CarControllerV3> car_;
  float route_steer_ = 0.f;
  glm::vec3 aimed_at_{1e9f};
  bool route_error_logged_ = false;
  bool autopilot_ = false;
  bool gate_aim_ = false;
  // The checkpoint the autopilot heads for and where along its road the car was last step.
  engine::Ref<engine::GameObject> gate_watched_;
  float gate_watched_along_ = 0.f;
  int resets_ = 0;
  int last_reset_index_ = -1;
  float last_reset_time_ = -1e9f;
  // A second reset at one waypoint within this many seconds skips to the next waypoint.
  static constexpr float kQuickRepeatReset = 15.f;
  float pushing_ = 0.f, backing_off_ = 0.f;
  // The un-sticking count restarted by a back-off since the car last got going.
  bool backed_out_ = false;
  // Where this step's rays start, while the rays and the navigation run.
  std::optional<glm::vec3> step_origin_;
  // The obstacle rays' directions in the car's frame for the angle `fan_angle_`.
  float fan_angle_ = -1e9f;
  glm::vec3 fan_[5];
  float look_ahead_threat_ = 0.f;
  bool look_ahead_blocked_ = false;
  std::vector<engine::RaycastHit> look_ahead_hits_;  // one look's hits, the storage kept
  int waypoints_at_lap_ = 0;
  // Gear ratios before a catch-up nitro, given back when it ends.
  std::vector<float> nitro_ratios_;
};
