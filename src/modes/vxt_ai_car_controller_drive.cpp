// The physics-step half of the driver: obstacle rays, navigation and the rubber band, the stuck
// check and feeding the vehicle controller.

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/ai_steering.h"
#include "modes/position_model.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

float Sign(float v) {
  return v < 0.f ? -1.f : 1.f;
}

// The forward axis turned `degrees` about the up axis.
glm::vec3 YawedForward(float degrees) {
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f));
  return turn * glm::vec3(0.f, 0.f, 1.f);
}

bool IsPartOf(const engine::Transform* t, const engine::GameObject& root) {
  for (; t; t = t->Parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

}  // namespace

glm::vec3 VXT_AICarController::RayOrigin() const {
  if (step_origin_) return *step_origin_;
  glm::vec3 base = transform().Position();
  if (IsPlayedBasedAiController)
    if (FakeDrift* drift = FakeDrift::Instance.Get()) base = drift->transform().Position();
  return base + transform().Forward() * FrontAxleZ();
}

void VXT_AICarController::FixedUpdate() {
  VXT_CarControllerV3* car = CarController();
  if (!car || !car->canControl) return;
  const float dt = engine::Time::fixedDeltaTime();
  // The obstacle rays and the look ahead start at one point: nothing moves the car between them.
  step_origin_.reset();  // (left set by a step that failed half-way)
  step_origin_ = RayOrigin();
  if (useRaycasts) ObstacleRays();
  Navigation(dt);
  step_origin_.reset();
  StuckCheck(dt);
  FeedController(dt);
}

void VXT_AICarController::ObstacleRays() {
  const float a = raycastAngle;
  const float third = std::trunc(a / 3.f);
  const float angles[] = {0.f, third, a, -a, -third};
  // The fan in the car's own frame, worked out again only when its angle changes.
  if (!(fan_angle_ == a)) {
    fan_angle_ = a;
    for (int i = 0; i < 5; ++i) fan_[i] = YawedForward(angles[i]);
  }
  const glm::vec3 origin = RayOrigin();
  const glm::quat rotation = transform().Rotation();
  const glm::vec3 up = transform().Up();
  const engine::GameObject& self = transform().Root()->gameObject();
  rayInput = 0.f;
  raycasting = false;
  glm::vec3 directions[5];
  for (int i = 0; i < 5; ++i) directions[i] = rotation * fan_[i];
  engine::RaycastHit hits[5];
  const unsigned found =
      engine::Physics::RaycastEach(origin, directions, hits, raycastLength, obstacleLayers,
                                   engine::QueryTriggerInteraction::Ignore);
  for (int i = 0; i < 5; ++i) {
    const float angle = angles[i];
    if (((found >> i) & 1u) == 0) continue;
    const engine::RaycastHit& hit = hits[i];
    if (!hit.transform || IsPartOf(hit.transform, self)) continue;
    // Road, ground, a kicker or a bank ahead is floor to drive on, not something to steer round:
    // a ray skimming a rising or banked road would push the car off its line, over an edge or
    // wide of a jump's landing.
    if (glm::dot(hit.normal, up) >= kFloorFacing) continue;
    if (navigationMode == NavigationMode::ChaseTarget && targetChase &&
        IsPartOf(hit.transform, *targetChase))
      continue;
    raycasting = true;
    obstacle = &hit.transform->gameObject();
    if (angle != 0.f) rayInput -= Sign(angle) * (1.f - Clamp01(hit.distance / raycastLength));
  }
  rayInput = std::clamp(rayInput, -1.f, 1.f);
  ignoreWaypointNow = false;
}

void VXT_AICarController::StopCar(bool kill_engine) {
  steerInput = throttleInput = brakeInput = 0.f;
  handbrakeInput = 1.f;
  if (VXT_CarControllerV3* car = CarController()) {
    car->maxspeed = 0.f;
    if (kill_engine) car->KillEngine();
  }
}

bool VXT_AICarController::ThrottleRuleApplies() const {
  return ThrottleRuleApplies(PlayerRacePosition());
}

bool VXT_AICarController::ThrottleRuleApplies(int position) const {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level || level->_OnGoingLevel.mode != Mode::Racing || level->GamePlayTimer <= 2.f)
    return false;
  // Once the player's race is decided there is no one left to hold the field back for.
  if (level->LevelDecided()) return false;
  return position >= 3 && position <= 5;
}

int VXT_AICarController::BrakeThreshold() {
  return BrakeThreshold(PlayerRacePosition());
}

int VXT_AICarController::BrakeThreshold(int position) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level) return 140;
  if (level->isAITESTING) return 300;
  switch (level->_OnGoingLevel.mode) {
    case Mode::Chase:
      switch (DifficultyLevel) {
        case AIDifficulty::SuperEasy:
        case AIDifficulty::UltraEasy:
          return 140;
        default:
          return 40 + 10 * static_cast<int>(DifficultyLevel);
      }
    case Mode::Racing:
      if (VXT_CarControllerV3* car = CarController())
        CatchUpNitro(engine::Time::fixedDeltaTime(), *car, position);
      return BrakeThresholdForPosition(position);
    default:
      return 140;
  }
}

void VXT_AICarController::ScaleGearRatios(float factor) {
  if (VXT_CarControllerV3* car = CarController())
    for (Gear& gear : car->gears) gear.maxRatio *= factor;
}

void VXT_AICarController::CatchUpNitro(float dt, VXT_CarControllerV3& car, int position) {
  if (position >= 1 && position <= _StartNitroAtPlayerPosition) PlayerPositionBehindTimer += dt;
  if (!IsNosRunning && !reversingNow && PlayerPositionBehindTimer >= StartNitroTimer) {
    limitSpeed = false;
    IsNosRunning = true;
    car.useNOS = car.useTurbo = true;
    car.boostInput = 1.f;
    car.turboBoost = 1.f;
    nitro_ratios_.clear();
    for (const Gear& gear : car.gears) nitro_ratios_.push_back(gear.maxRatio);
    ScaleGearRatios(3.f);
    return;
  }
  if (IsNosRunning &&
      (reversingNow || PlayerPositionBehindTimer >= StartNitroTimer + UseAbleNitroTimer)) {
    IsNosRunning = false;
    limitSpeed = true;
    PlayerPositionBehindTimer = 0.f;
    car.useNOS = car.useTurbo = false;
    car.boostInput = 0.f;
    car.turboBoost = 0.f;
    // The burst gives back exactly the ratios it took: halving a tripled ratio would leave every
    // cycle 1.5 times faster than the last.
    if (nitro_ratios_.size() == car.gears.size())
      for (std::size_t k = 0; k < car.gears.size(); ++k) car.gears[k].maxRatio = nitro_ratios_[k];
    else
      ScaleGearRatios(1.f / 3.f);
    nitro_ratios_.clear();
  }
}

void VXT_AICarController::Navigation(float dt) {
  VXT_CarControllerV3& car = *CarController();
  GamePlayManager* level = GamePlayManager::Instance.Get();
  const float s = car.speed;
  engine::NavMeshAgent* agent = navigator.Get();

  // 1. Route steering from the agent's wish, in the car's frame.
  auto steer_from = [](const glm::vec3& local) {
    float n = std::clamp(local.x, -1.f, 1.f);
    if (n > 0.4f) n = 1.f;
    if (n < -0.4f) n = -1.f;
    return n;
  };
  float n = route_steer_;

  if (navigationMode == NavigationMode::DoNothing) {
    steerInput = std::clamp(n + rayInput, -1.f, 1.f) * static_cast<float>(car.direction);
    return;
  }
  if (!waypointsContainer) {
    if (!route_error_logged_) engine::Log::Error("Waypoints Container Couldn't Found!");
    route_error_logged_ = true;
    StopCar(false);
    return;
  }
  if (RouteLength() == 0 && !IsPlayedBasedAiController) {
    if (!route_error_logged_) engine::Log::Error("Waypoints Container Doesn't Have Any Waypoints!");
    route_error_logged_ = true;
    StopCar(false);
    return;
  }
  // 4. Lap stop: final.
  if (stopAfterLap && lap >= stopLap) {
    StopCar(true);
    // An opponent that finished stays stopped (its laps only rise): nothing reads its agent's
    // wish again, so the agent need not work out how to steer round the others. The others still
    // steer round it.
    if (agent && !IsPlayedBasedAiController)
      agent->obstacleAvoidanceType = engine::ObstacleAvoidance::None;
    return;
  }
  // 5. The waypoint to drive to.
  VXT_Waypoint* w = nullptr;
  FakeDrift* drift = IsPlayedBasedAiController && !autopilot_ ? FakeDrift::Instance.Get() : nullptr;
  if (drift) {
    PlayerNextWayPoint = drift->GetCurrentWayPoint();
    w = PlayerNextWayPoint.Get();
  } else {
    w = WaypointAt(currentWaypointIndex);
  }
  if (!w) return;
  const glm::vec3 here = transform().Position();
  float d = glm::length(w->transform().Position() - here);

  // 6. The agent's destination; an opponent moves on when inside the waypoint's radius.
  const bool on_mesh = agent && agent->isOnNavMesh();
  auto aim_at = [&](const glm::vec3& goal, float moved = 0.01f) {
    if (!on_mesh) return;
    // Re-planning only when the goal moves (or the path was lost) keeps a step cheap.
    if (!agent->hasPath() || glm::length(goal - aimed_at_) > moved) {
      agent->SetDestination(goal);
      aimed_at_ = goal;
    }
  };
  auto aim = [&](VXT_Waypoint* target) {
    if (target) aim_at(target->transform().Position());
  };
  if (on_mesh) {
    if (!gate_aim_) aim(w);
  } else if (IsPlayedBasedAiController && drift)
    return;
  // A car that fell beneath a raised stretch of road has not reached the waypoint above it.
  const bool level_with = here.y >= w->transform().Position().y - kFallenBelowRoute;
  if (d > 0.f && level_with && (d < w->radius || (!drift && PassedWaypoint(*w, here, d)))) {
    if (drift) {
      PlayerNextWayPoint = drift->GetCurrentWayPoint();
      if (PlayerNextWayPoint) w = PlayerNextWayPoint.Get();
    } else {
      LastWayPointPosition_ = w->transform().Position();
      currentWaypointIndex = (currentWaypointIndex + 1) % std::max(RouteLength(), 1);
      totalWaypointPassed += 1;
      if (VXT_Waypoint* next = WaypointAt(currentWaypointIndex)) w = next;
    }
    aim(w);
    d = glm::length(w->transform().Position() - here);
  }
  // Where the car heads: its waypoint, or the autopilot's way through a checkpoint box.
  // The way through a box moves with the car: the agent re-plans once it has moved a little.
  glm::vec3 heading_for = w->transform().Position();
  const bool was_gate_aim = gate_aim_;
  gate_aim_ = !drift && CheckpointAim(here, *w, &heading_for);
  if (gate_aim_)
    aim_at(heading_for, kGateReplan);
  else if (was_gate_aim)
    aim(w);
  if (!drift && MissedCheckpoint(here)) {
    BackBeforeCheckpoint(car);
    return;
  }
  // Off the mesh, or before the agent has a path, the car heads for the waypoint itself.
  glm::vec3 wish = agent && on_mesh && agent->hasPath() ? agent->desiredVelocity() : glm::vec3(0.f);
  if (glm::length(wish) < 1e-3f) {
    glm::vec3 to = heading_for - here;
    to.y = 0.f;
    const float speed = agent ? agent->speed : lowSpeedNavigatorspeed;
    if (glm::length(to) > 1e-3f) wish = glm::normalize(to) * speed;
  }
  const glm::vec3 local_wish = transform().InverseTransformDirection(wish);
  n = steer_from(local_wish);
  {
    const glm::vec3 travel = car.LocalVelocity();
    ai_steering::SteerCase steer;
    steer.snapped = n;
    steer.aim_angle = std::atan2(local_wish.x, local_wish.z);
    steer.slide_angle = travel.z > 5.f ? ai_steering::SlideAngle(travel.x, travel.z) : 0.f;
    steer.speed = s;
    steer.full_lock = car.steerAngle;
    n = ai_steering::Steer(steer);
  }
  if (!reversingNow) n = std::clamp(n + LookAhead(wish, s), -1.f, 1.f);
  route_steer_ = n;

  // 7. Throttle and brake.
  if (!reversingNow) {
    const float r = w->radius;
    const float t = w->targetSpeed;
    throttleInput = 1.f;
    brakeInput = 0.f;
    if (d < r * s / 30.f) {
      throttleInput = Clamp01(t - s);
      brakeInput = Clamp01(s - t);
    }
    handbrakeInput = 0.f;
    const float q = maximumSpeed > 0.f ? Clamp01(s / maximumSpeed) : 1.f;
    throttleInput *= IsPlayedBasedAiController ? Clamp01(10.f - 10.f * q) : Clamp01(10.f - 9.f * q);
    if (IsPlayedBasedAiController) {
      if (s > 120.f) {
        throttleInput -= std::fabs(n) / 3.f;
        brakeInput += std::fabs(n) / 3.f;
      }
    } else {
      const float timer = level ? level->GamePlayTimer : 0.f;
      // The player's place is read once: nothing in between changes it.
      const int position = PlayerRacePosition();
      if (s > static_cast<float>(BrakeThreshold(position)) && timer > 5.f && !IsVisible)
        brakeInput += std::fabs(n) / 3.f;
      if (ThrottleRuleApplies(position) && !IsVisible)
        throttleInput *= ThrottleLimitForPosition(position);
      if (ForceFulLose && lap == stopLap - 1 && IsGoingtoFinalCheckpoint) {
        throttleInput = std::max(std::min(throttleInput, 0.01f), 0.f);
        limitSpeed = true;
        maximumSpeed = 7.f;
        if (agent) agent->speed = 0.01f;
        car.maxspeed = 7.f;
        if (StopCarTimer >= 0.f) {
          StopCarTimer -= dt;
          brakeInput = 0.34f;
        }
      }
    }
  }
  // 7b. A waypoint well off to the side (or behind) is not reached by turning at full speed: the
  // car would circle it for good. Ease off until the turn brings it round ahead.
  if (!reversingNow && s > kSharpTurnSpeed) {
    glm::vec3 to = heading_for - here;
    to.y = 0.f;
    const glm::vec3 local = transform().InverseTransformDirection(to);
    if (ai_steering::OffMoreThan(local.x, local.z, kSharpTurnAngle, kSharpTurnWithin)) {
      throttleInput = 0.f;
      brakeInput = std::max(brakeInput, Clamp01((s - kSharpTurnSpeed) / 40.f));
    }
  }
  // 7c. Something on the route ahead closing in: lift off, and brake when it fills the road.
  if (!reversingNow && look_ahead_threat_ > kLiftThreat) {
    throttleInput = std::min(throttleInput, 1.f - look_ahead_threat_);
    if (look_ahead_blocked_ && look_ahead_threat_ > kBrakeThreat)
      brakeInput = std::max(brakeInput, look_ahead_threat_);
  }
  // 8. Brake zone.
  if (VXT_AIBrakeZone* zone = targetBrake.Get())
    if (glm::length(zone->transform().Position() - here) < zone->distance &&
        s > zone->targetSpeed) {
      throttleInput = 0.f;
      brakeInput = 1.f;
    }
  // 9. Final inputs.
  if (brakeInput > 0.25f) throttleInput = 0.f;
  steerInput = std::clamp(n + rayInput, -1.f, 1.f) * static_cast<float>(car.direction);
  throttleInput = Clamp01(throttleInput);
  brakeInput = Clamp01(brakeInput);
  handbrakeInput = std::max(handbrakeInput, 0.f);
  if (reversingNow) {
    throttleInput = 0.f;
    brakeInput = 1.f;
    handbrakeInput = 0.f;
  } else if (s < 5.f && brakeInput >= 0.5f) {
    brakeInput = 0.f;
    handbrakeInput = 1.f;
  }
}

bool VXT_AICarController::PassedWaypoint(const VXT_Waypoint& w, const glm::vec3& here,
                                         float d) const {
  // A car that runs just wide of a waypoint and on past it drives on: turning back for it
  // would have it circle the waypoint, or drive the lap the wrong way.
  if (d > kPassedWaypointReach * w.radius) return false;
  VXT_Waypoint* next = WaypointAt((currentWaypointIndex + 1) % std::max(RouteLength(), 1));
  if (!next || next == &w) return false;
  const glm::vec3 along = next->transform().Position() - w.transform().Position();
  return glm::dot(here - w.transform().Position(), along) > 0.f;
}

void VXT_AICarController::StuckCheck(float dt) {
  VXT_CarControllerV3& car = *CarController();
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (navigationMode == NavigationMode::FollowTarget && targetChase &&
      glm::length(targetChase->transform().Position() - transform().Position()) <
          static_cast<float>(stopFollowDistance)) {
    reversingNow = false;
    resetTime = 0.f;
    return;
  }
  const float s = car.speed;
  const bool running = level && level->CurrentGameState == GameState::RUNNING;
  // Only the crawl of a car flagged to lose is exempt near the line; any other car heading for
  // the lap line would otherwise stay stuck there for good.
  const bool crawling = ForceFulLose && lap == stopLap - 1 && IsGoingtoFinalCheckpoint;
  // Likewise the throttle rule spares only an opponent it actually holds back (one out of
  // sight); a seen opponent, or the player's own car, stuck while the player runs 3rd to 5th
  // would never be put back.
  const bool held_back = !IsPlayedBasedAiController && !IsVisible && ThrottleRuleApplies();
  // Where the car stands against its route, worked out again only when a reset moves it.
  bool off_route = OffTheRoute();
  if (((s <= kStallSpeed && car.LocalVelocity().z <= 1.f) || off_route) && running &&
      level->GamePlayTimer > 3.f && !crawling && !held_back)
    resetTime += dt;
  BackOff(dt, running && level->GamePlayTimer > 3.f);
  const bool race = level && (level->_OnGoingLevel.mode == Mode::Racing ||
                              level->_OnGoingLevel.mode == Mode::Elimination);
  // The scripted autopilot drives the player's car like an opponent, resets included.
  const bool resets = !IsPlayedBasedAiController || autopilot_;
  if (resetTime >= 3.f && resets && car.engineRunning) {
    if (race || autopilot_ || PlayerRacePosition() > 0) {
      // A car put back at the same waypoint again soon after has found a spot it cannot drive
      // out of (a pile-up at the waypoint): it goes back one waypoint further on. A repeat laps
      // later is a new mishap and goes back to the waypoint passed, like any other.
      const float now = level ? level->GamePlayTimer : 0.f;
      const bool quick_repeat =
          currentWaypointIndex == last_reset_index_ && now - last_reset_time_ < kQuickRepeatReset;
      last_reset_time_ = now;
      if (quick_repeat && RouteLength() > 0) {
        if (VXT_Waypoint* w = WaypointAt(currentWaypointIndex))
          LastWayPointPosition_ = w->transform().Position();
        currentWaypointIndex = (currentWaypointIndex + 1) % RouteLength();
      }
      last_reset_index_ = currentWaypointIndex;
      car.ResetTheCar(true);
      ++resets_;
      aimed_at_ = glm::vec3(1e9f);
      off_route = OffTheRoute();
    } else if (level && level->_OnGoingLevel.mode == Mode::Chase) {
      reversingNow = true;
    }
    resetTime = 0.f;
  } else if (resetTime >= 4.f) {
    reversingNow = false;
    resetTime = 0.f;
  }
  // A car backing off a barrier or a wreck above walking pace is getting out, not stuck: it gets
  // its full time again to drive on (the back-off used to end in a reset every time, the count
  // running on while the car reversed out). Once only: a car that backs off again before it got
  // going has found a spot it cannot drive out of.
  if (backing_off_ > 0.f && s > kStallSpeed && !off_route && !backed_out_) {
    resetTime = 0.f;
    backed_out_ = true;
  }
  if (s >= 25.f && !off_route) {
    reversingNow = false;
    resetTime = 0.f;
    backed_out_ = false;
  }
}

void VXT_AICarController::BackOff(float dt, bool running) {
  // A car pushing against a barrier or another car with its throttle open goes nowhere until the
  // un-sticking rule puts it back: it backs off a little, its nose swinging toward its route,
  // and drives on. The player's own driver (drift assist, cut-scenes) leaves that to the player.
  if (IsPlayedBasedAiController && !autopilot_) return;
  VXT_CarControllerV3& car = *CarController();
  if (backing_off_ > 0.f) {
    backing_off_ -= dt;
    if (backing_off_ <= 0.f) reversingNow = false;
    return;
  }
  // The driver's throttle, or the car's own: a catch-up nitro holds it open whatever the driver
  // asks, and the gearbox shifting down on the stuck car closes it for a moment.
  const float throttle = std::max(throttleInput, car.throttleInput);
  if (running && !reversingNow && car.direction == 1 && throttle > 0.5f && car.speed < 3.f)
    pushing_ += dt;
  else
    pushing_ = 0.f;
  if (pushing_ >= kPushingTime) {
    pushing_ = 0.f;
    backing_off_ = kBackOffTime;
    reversingNow = true;
  }
}

bool VXT_AICarController::OffTheRoute() const {
  // Fallen from the road: well below the stretch of route between the last waypoint and the
  // next. Off a raised road a car cannot climb back, however fast it goes on below.
  const std::optional<glm::vec3> from = PreviousWaypoint(), to = CurrentWaypoint();
  if (!from || !to) return false;
  const glm::vec3 here = transform().Position();
  const glm::vec3 along = *to - *from;
  const float length2 = glm::dot(along, along);
  const float u =
      length2 > 1e-4f ? std::clamp(glm::dot(here - *from, along) / length2, 0.f, 1.f) : 0.f;
  const glm::vec3 nearest = *from + along * u;
  if (here.y < nearest.y - kFallenBelowRoute) return true;
  // Strayed far to the side and crawling: pushed off a flat road into sand or snow, where the
  // tyres barely grip, a car crawls on along a boundary or a wall and never finds its way back.
  const glm::vec2 aside(here.x - nearest.x, here.z - nearest.z);
  const VXT_CarControllerV3* car = CarController();
  return glm::length(aside) > kStrayedFromRoute && car && car->speed < kStrayedCrawl;
}

void VXT_AICarController::FeedController(float dt) {
  VXT_CarControllerV3& car = *CarController();
  const bool forward = car.direction == 1;
  float throttle = forward ? throttleInput : brakeInput;
  float brake = forward ? brakeInput : throttleInput;
  if (!reversingNow) {
    if (!forward) {
      // In reverse gear without meaning to be (a spin, or the end of backing off): the driver's
      // brake would be throttle backwards, and the gearbox shifts up only once the car rolls
      // back slowly. Stop the car; the gearbox then puts it back in a forward gear.
      throttle = 0.f;
      brake = 1.f;
    } else if (car.LocalVelocity().z < 1.f) {
      // Full brake on a car not rolling forwards engages reverse: brake just short of it.
      brake = std::min(brake, kBrakeShortOfReverse);
    }
  }
  if ((car.changingGear || car.cutGas) && !IsNosRunning) {
    car.throttleInput = 0.f;
  } else {
    car.throttleInput = Clamp01(throttle);
  }
  car.brakeInput = Clamp01(brake);
  if (smoothedSteer)
    car.steerInput += (steerInput - car.steerInput) * Clamp01(20.f * dt);
  else
    car.steerInput = steerInput;
  car.handbrakeInput = handbrakeInput;
  // A catch-up burst holds the nitro on, and nitro holds the throttle open: the driver lets go of
  // it while it brakes for a bend or a jump, or it would fly off the road at full boost.
  // In reverse gear the boost would open the throttle backwards: the car would reverse ever
  // faster while the driver brakes.
  if (IsNosRunning) car.boostInput = brakeInput > 0.25f || !forward ? 0.f : 1.f;
}
