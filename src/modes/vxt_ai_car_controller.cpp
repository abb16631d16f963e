// Set-up, life cycle, route access and the per-frame half of the driver.

#include "modes/vxt_ai_car_controller.h"

#include <algorithm>

#include "level/car_collider.h"
#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/layout/vxt_waypoint.h"
#include "level/layout/way_points_manager.h"
#include "level/race_progress.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "modes/position_model.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

REGISTER_COMPONENT(VXT_AIBrakeZone)
REGISTER_COMPONENT(VXT_AICarController)

namespace {

// The one registry of enabled brake zones, shared by all drivers. As a function-local static it is
// built on first use, so it does not depend on the order in which globals are initialised.
std::vector<engine::Ref<VXT_AIBrakeZone>>& EnabledZones() {
  static std::vector<engine::Ref<VXT_AIBrakeZone>> zones;
  return zones;
}

}  // namespace

void VXT_AIBrakeZone::OnEnable() {
  EnabledZones().emplace_back(this);
}

void VXT_AIBrakeZone::OnDisable() {
  // Entries whose zone no longer exists are swept out along with this one, so dead references do
  // not pile up. One can still sit in the list until the next sweep, which is why readers test
  // each entry.
  std::erase_if(EnabledZones(), [this](const auto& z) { return !z || z.Get() == this; });
}

const std::vector<engine::Ref<VXT_AIBrakeZone>>& VXT_AIBrakeZone::Live() {
  return EnabledZones();
}

// Reach is measured to the nearest point of a collider, not to the object's centre, so a long zone
// counts as soon as its near edge is within the radius. Disabled colliders are skipped, and
// triggers count only if physics queries are set to hit them.
bool VXT_AICarController::WithinReach(const engine::GameObject& g, const glm::vec3& here,
                                      float radius) {
  const bool triggers = engine::Physics::queriesHitTriggers();
  // Stops at the first collider in reach: no list of a whole car's colliders every refresh.
  return g.AnyComponentInChildren<engine::Collider>([&](engine::Collider* c) {
    if (!c->Enabled() || (c->IsTrigger() && !triggers)) return false;
    return glm::length(c->ClosestPoint(here) - here) <= radius;
  });
}

// Position 1 gives 300 and position 6 gives 10. Anything outside 1 to 6, including the -1 that
// PlayerRacePosition returns for an unknown place, gives 30.
int VXT_AICarController::BrakeThresholdForPosition(int position) {
  static constexpr int kTable[] = {300, 160, 100, 50, 20, 10};
  return position >= 1 && position <= 6 ? kTable[position - 1] : 30;
}

// Only places 3 to 5 are held back, more strongly the further down; all others, an unknown place
// of -1 included, get the full 1.
float VXT_AICarController::ThrottleLimitForPosition(int position) {
  switch (position) {
    case 3:
      return 0.7f;
    case 4:
      return 0.13f;
    case 5:
      return 0.05f;
    default:
      return 1.f;
  }
}

// Looks up the hierarchy first and then below, where inactive objects count too. The method is
// const, so storing the result in car_, null included, takes the const_cast.
VXT_CarControllerV3* VXT_AICarController::FindCarController() const {
  auto* found = gameObject().GetComponentInParent<VXT_CarControllerV3>();
  if (!found) found = gameObject().GetComponentInChildren<VXT_CarControllerV3>(true);
  const_cast<VXT_AICarController*>(this)->car_ = found;
  return found;
}

void VXT_AICarController::Awake() {
  CarController();
}

void VXT_AICarController::Start() {
  StopCarTimer = 1.f;
  Invoke("SetWayPointIndex", 2.f);
  auto* props = gameObject().GetComponentInChildren<CarProperties>(true);
  // The Player tag decides only when no CarProperties is found on the car or below it.
  const bool player = props ? props->IsPlayer : gameObject().CompareTag("Player");
  if (player) {
    IsPlayedBasedAiController = true;
    PlayerAi = props;
  } else {
    Invoke("DelayedPlayerStatusSet", 2.f);
  }
  if (!_PositionModel) _PositionModel = gameObject().GetComponentInChildren<PositionModel>(true);
  // A route that is already assigned is kept; the search of the world is just a fallback.
  if (!waypointsContainer)
    waypointsContainer = gameObject().world().FindObjectOfType<VXT_AIWaypointsContainer>();
  CreateNavigator(lowSpeedNavigatorspeed, 10.f);
  // A player-based driver takes the level's player route even over one already set. All others,
  // including a player's car with autopilot_ set, keep their route and are marked as opponents.
  if (IsPlayedBasedAiController && !autopilot_) {
    GamePlayManager* level = GamePlayManager::Instance.Get();
    if (level && level->_WayPointsManager && level->_WayPointsManager->PlayerWayPoint)
      waypointsContainer = level->_WayPointsManager->PlayerWayPoint;
  } else if (VXT_CarControllerV3* car = CarController()) {
    car->IsOpponentAI = true;
  }
}

// Any earlier navigator object is destroyed first, so the driver owns at most one. The second
// argument sets both the turning speed and the acceleration of the agent.
void VXT_AICarController::CreateNavigator(float speed, float turn_and_accel) {
  if (engine::NavMeshAgent* old = navigator.Get()) gameObject().world().Destroy(old->gameObject());
  engine::GameObject& g = gameObject().world().CreateObject("Navigator", &transform());
  auto* agent = g.AddComponent<engine::NavMeshAgent>();
  agent->radius = 3.f;
  agent->speed = speed;
  agent->obstacleAvoidanceType = engine::ObstacleAvoidance::High;
  agent->angularSpeed = turn_and_accel;
  agent->acceleration = turn_and_accel;
  agent->height = 1.f;
  agent->avoidancePriority = 0;
  // The car body moves itself; the agent only tracks it and says where to go.
  agent->updatePosition = false;
  agent->updateRotation = false;
  navigator = agent;
}

void VXT_AICarController::OnEnable() {
  if (IsPlayedBasedAiController)
    if (FakeDrift* drift = FakeDrift::Instance.Get())
      PlayerNextWayPoint = drift->GetCurrentWayPoint();
  // Held true while the driver is enabled; OnDisable clears it again.
  if (VXT_CarControllerV3* car = CarController()) car->externalController = true;
}

void VXT_AICarController::OnDisable() {
  if (VXT_CarControllerV3* car = CarController()) car->externalController = false;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  // The replacement is made only for a player-based driver that already had a navigator, in a
  // running level and with its object still active. It gets 100000 for turning and acceleration in
  // place of the 10 used in Start.
  if (IsPlayedBasedAiController && navigator && level &&
      level->CurrentGameState == GameState::RUNNING && gameObject().ActiveInHierarchy()) {
    CreateNavigator(HighSpeedNavifatorspeed, 100000.f);
  }
}

// Leaves the index alone, whatever the name says: it records the current waypoint's position as
// the last one reached, which PreviousWaypoint then prefers. Start schedules it two seconds ahead.
void VXT_AICarController::SetWayPointIndex() {
  if (VXT_Waypoint* w = WaypointAt(currentWaypointIndex))
    LastWayPointPosition_ = w->transform().Position();
}

void VXT_AICarController::DelayedPlayerStatusSet() {
  if (VXT_CarControllerV3* car = CarController()) car->IsPlayer = false;
}

int VXT_AICarController::RouteLength() const {
  VXT_AIWaypointsContainer* route = waypointsContainer.Get();
  return route ? static_cast<int>(route->waypoints.size()) : 0;
}

// Null stands for no route, an index out of range or an empty slot in the route, so callers have
// to test the result.
VXT_Waypoint* VXT_AICarController::WaypointAt(int index) const {
  VXT_AIWaypointsContainer* route = waypointsContainer.Get();
  if (!route || index < 0 || index >= static_cast<int>(route->waypoints.size())) return nullptr;
  return route->waypoints[index].Get();
}

std::optional<glm::vec3> VXT_AICarController::CurrentWaypoint() const {
  if (VXT_Waypoint* w = WaypointAt(currentWaypointIndex)) return w->transform().Position();
  return std::nullopt;
}

std::optional<glm::vec3> VXT_AICarController::PreviousWaypoint() const {
  const int n = RouteLength();
  if (n == 0) return std::nullopt;
  // The last waypoint reached, once there is one; before that the one behind the current.
  if (LastWayPointPosition_ != glm::vec3(0.f)) return LastWayPointPosition_;
  // Adding n keeps the index from going negative: on a route of 8, index 0 gives (0 - 1 + 8) % 8 =
  // 7, the last waypoint.
  if (VXT_Waypoint* w = WaypointAt((currentWaypointIndex - 1 + n) % n))
    return w->transform().Position();
  return std::nullopt;
}

void VXT_AICarController::AdvanceThePositionOfAiCar(int n) {
  const int count = RouteLength();
  if (count == 0) return;
  engine::Log::Info("CURRENT WAYPOINT INDEX:" + std::to_string(currentWaypointIndex));
  // The second remainder makes steps backwards wrap as well. From index 2 with n = -5 on a route
  // of 8, -3 % 8 stays -3 in C++, and adding 8 turns it into 5.
  currentWaypointIndex = ((currentWaypointIndex + n) % count + count) % count;
  VXT_Waypoint* w = WaypointAt(currentWaypointIndex);
  if (!w) return;
  const glm::vec3 at = w->transform().Position() + glm::vec3(0.f, 1.f, 0.f);
  transform().SetPosition(at);
  // The rigid body gets the same position as the transform, so the two agree after the jump.
  if (VXT_CarControllerV3* car = CarController())
    if (engine::Rigidbody* body = car->Rigid()) body->SetPosition(at);
}

void VXT_AICarController::Eliminated() {
  SetEnabled(false);
  if (VXT_CarControllerV3* car = CarController()) car->KillEngine();
}

// Returns -1 when there is no level or no race progress, a value that matches no real place.
int VXT_AICarController::PlayerRacePosition() const {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level) return -1;
  RaceProgress* progress = level->PlayerRaceProgress();
  return progress ? progress->Position() : -1;
}

float VXT_AICarController::FrontAxleZ() const {
  VXT_CarControllerV3* car = CarController();
  if (!car) return 0.f;
  // The first wheel in the list is taken to be on the front axle. Without a car or wheels the
  // result is 0, which leaves the agent at the driver's own origin.
  const auto& wheels = car->AllWheelColliders();
  if (wheels.empty() || !wheels.front()) return 0.f;
  return wheels.front()->transform().LocalPosition().z;
}

void VXT_AICarController::Update() {
  VXT_CarControllerV3* car = CarController();
  if (!car || !car->canControl) return;
  const float dt = engine::Time::deltaTime();
  // With limitSpeed set, maximumSpeed keeps whatever value it already has.
  if (!limitSpeed) {
    const int position = PlayerRacePosition();
    // The place tested is the player's, not this car's. With a maxspeed of 200, the limit is 2000
    // while the player leads or when this driver is player-based, and 200 otherwise.
    const float f = IsPlayedBasedAiController || position == 1 ? 10.f : 1.f;
    maximumSpeed = f * car->maxspeed;
  }
  if (engine::NavMeshAgent* agent = navigator.Get()) {
    // A player-based driver changes only the agent's speed, switching at a car speed of 50; for
    // other drivers the agent is put back at the front axle each frame.
    if (IsPlayedBasedAiController)
      agent->speed = car->speed < 50.f ? StartingNavigatorspeed : lowSpeedNavigatorspeed;
    else
      agent->transform().SetLocalPosition({0.f, 0.f, FrontAxleZ()});
  }
  UpdateTargets(dt);
}

void VXT_AICarController::UpdateTargets(float dt) {
  const glm::vec3 here = transform().Position();
  // Leaving takes a tenth more distance than joining, so a target at the edge does not flicker in
  // and out: with a radius of 100, it joins within 100 and is dropped beyond 110. Joining is
  // measured to the nearest collider, dropping to the object's position.
  const float keep = 1.1f * static_cast<float>(detectorRadius);
  lastUpdatedTargets += dt;
  // The search for new targets and zones runs about once a second, or on the next update when
  // updateTargets has been set.
  if (lastUpdatedTargets >= 1.f) {
    lastUpdatedTargets = 0.f;
    updateTargets = true;
  }
  if (updateTargets) {
    updateTargets = false;
    // The cars tagged as targets and the brake zones within the detector's reach: the few
    // candidates are tested directly rather than every collider in a sphere of the whole map.
    const float reach = static_cast<float>(detectorRadius);
    const engine::GameObject& own = transform().Root()->gameObject();
    for (engine::GameObject* root : gameObject().world().FindAllWithTag(targetTag)) {
      // Only top-level objects count as targets, and the driver's own car is left out.
      if (root->transform().Parent() || root == &own || !WithinReach(*root, here, reach)) continue;
      // The list survives from one refresh to the next, so a target still in reach must not be
      // added again.
      if (std::none_of(targetsInZone.begin(), targetsInZone.end(),
                       [&](const auto& t) { return t.Get() == root; }))
        targetsInZone.emplace_back(root);
    }
    for (const auto& ref : VXT_AIBrakeZone::Live()) {
      VXT_AIBrakeZone* zone = ref.Get();
      if (!zone || !WithinReach(zone->gameObject(), here, reach)) continue;
      if (std::none_of(brakeZones.begin(), brakeZones.end(),
                       [&](const auto& z) { return z.Get() == zone; }))
        brakeZones.emplace_back(zone);
    }
    std::erase_if(targetsInZone, [&](const auto& t) {
      return !t || !t->ActiveInHierarchy() || glm::length(t->transform().Position() - here) > keep;
    });
    targetChase.Clear();
    float best = 0.f;
    for (const auto& t : targetsInZone) {
      const float d = glm::length(t->transform().Position() - here);
      // The first entry is taken whatever its distance, so the starting value of 0 in best never
      // wins the comparison.
      if (!targetChase || d < best) {
        targetChase = t.Get();
        best = d;
      }
    }
  }
  // Unlike the chase target, brake zones are pruned and the nearest is chosen anew on every call,
  // so targetBrake follows the car between refreshes.
  std::erase_if(brakeZones, [&](const auto& z) {
    return !z || !z->gameObject().ActiveInHierarchy() ||
           glm::length(z->transform().Position() - here) > keep;
  });
  targetBrake.Clear();
  float best = 0.f;
  for (const auto& z : brakeZones) {
    const float d = glm::length(z->transform().Position() - here);
    if (!targetBrake || d < best) {
      targetBrake = z.Get();
      best = d;
    }
  }
}

void VXT_AICarController::OnTriggerEnter(engine::Collider& other) {
  if (!navigator || !car_collider::IsCar(other)) return;
  auto* props = car_collider::CarOf(other).GetComponentInChildren<CarProperties>(true);
  // The null test matters: without it, a car lacking CarProperties would match an unset player
  // reference and count as the player.
  if (props && props == CarProperties::_CarProperties.Get()) IsNearPlayer = true;
}

void VXT_AICarController::OnTriggerExit(engine::Collider& other) {
  if (!navigator || !car_collider::IsCar(other)) return;
  auto* props = car_collider::CarOf(other).GetComponentInChildren<CarProperties>(true);
  // The same test as on entry, so only the player's car can clear what it set.
  if (props && props == CarProperties::_CarProperties.Get()) IsNearPlayer = false;
}
