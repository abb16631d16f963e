#pragma once
// The ambient road traffic of a scene: one component on the traffic root object, switched on by
// activating that object. Its lanes are the root's child objects with a TrafficLane; vehicles are
// made from `vehicleTemplates` (template resource paths; the root object of each carries a
// TrafficVehicle or a subclass) and kept under a child "Vehicles".
//
// Each frame, while the player is set: vehicles drive along their lanes; a vehicle at the end of
// a lane that goes nowhere, farther than `despawnDistance`, or behind the player beyond
// `minSpawnDistance` and out of view is parked for reuse; and while fewer than `vehicleCount`
// drive, one is placed (every `spawnInterval` s) at a lane waypoint ahead of the player, between
// `minSpawnDistance` and `maxSpawnDistance` away, out of view of the viewer and clear of other
// vehicles. A waypoint used for a spawn is not used again until ClearUsedSpawnWaypoints (the game
// clears the list at the start and on each lap); when every eligible waypoint is used and
// `reuseSpawnPoints` is on, the one used longest ago serves again. Choices draw on the world's
// random source, so runs repeat.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace engine {

class GameObject;
class TrafficLane;
class TrafficVehicle;

struct TrafficSpawnPoint {
  Ref<TrafficLane> lane;
  int waypoint = 0;
  bool operator==(const TrafficSpawnPoint& o) const {
    return lane == o.lane && waypoint == o.waypoint;
  }
};

class RoadTraffic : public Component {
 public:
  Ref<GameObject> player;
  Ref<GameObject> viewer;  // the camera's object for the view test; the player when empty
  float minSpawnDistance = 60.f;
  float maxSpawnDistance = 250.f;
  float despawnDistance = 320.f;
  int vehicleCount = 8;
  std::vector<std::string> vehicleTemplates;
  float viewAngle = 100.f;     // degrees across the viewer's horizontal field
  float viewDistance = 150.f;  // beyond this nothing counts as in view
  float spawnClearance = 15.f;
  float spawnInterval = 0.25f;
  float laneHalfWidth = 2.f;  // the player or a halted vehicle this close to the lane blocks it
  bool reuseSpawnPoints = true;

  void ClearUsedSpawnWaypoints() { used_.clear(); }
  const std::vector<TrafficSpawnPoint>& UsedSpawnWaypoints() const { return used_; }
  // Placed vehicles (driving or halted), in creation order.
  std::vector<TrafficVehicle*> ActiveVehicles() const;
  int ParkedCount() const;
  const std::vector<Ref<TrafficLane>>& Lanes() const { return lanes_; }

  // Takes a vehicle back and parks it for reuse.
  void Recycle(TrafficVehicle& vehicle);
  // The two vehicles crashed into each other: both stop and VehicleCrashed is raised.
  void NotifyCrash(TrafficVehicle& a, TrafficVehicle& b);

  Event<TrafficVehicle&, TrafficVehicle&> VehicleCrashed;
  Event<TrafficVehicle&> VehicleSpawned;

  // Reads every file the vehicle templates build from (the templates, those they nest, their
  // meshes), so the first vehicle of each kind appears without touching the disk. The level
  // calls it while it loads, once the vehicle count is set: the traffic itself only wakes once
  // the race is on. Nothing is read where no vehicle can appear.
  void Preload() const;

  void OnEnable() override;
  void Update() override;

  RECORD_FIELDS(player, viewer, minSpawnDistance, maxSpawnDistance, despawnDistance, vehicleCount,
                vehicleTemplates, viewAngle, viewDistance, spawnClearance, spawnInterval,
                laneHalfWidth, reuseSpawnPoints)

 private:
  void CollectLanes();
  void CollectActive(std::vector<TrafficVehicle*>& out) const;
  bool InView(const glm::vec3& p) const;
  bool Behind(const glm::vec3& p) const;
  bool TrySpawn();
  TrafficVehicle* TakeVehicle(const std::string& path, const glm::vec3& pos, const glm::quat& rot);
  void Place(TrafficVehicle& v, TrafficLane& lane, int waypoint);
  void Drive(TrafficVehicle& v, const std::vector<TrafficVehicle*>& active, float dt);
  float GapAhead(const TrafficVehicle& v, const std::vector<TrafficVehicle*>& active,
                 float lookahead, float* leader_speed) const;

  std::vector<Ref<TrafficLane>> lanes_;
  std::vector<Ref<TrafficVehicle>> vehicles_;  // every vehicle made here, parked ones included
  std::vector<TrafficVehicle*> active_;        // this frame's placed vehicles
  std::vector<TrafficSpawnPoint> used_;        // oldest first
  std::vector<std::string> bad_templates_;
  Ref<GameObject> container_;
  float spawn_timer_ = 0.f;
  bool warned_no_player_ = false;
  bool warned_no_templates_ = false;
};

}  // namespace engine
