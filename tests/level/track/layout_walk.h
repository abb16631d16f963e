#pragma once
// Checks one level layout the way a level starts it: the layout template and the environment's
// waypoint set are instantiated into the loaded scene; the player's start pose must stand on
// solid road, and the layout's end checkpoint must be reachable from its start checkpoint over
// the checkpoint graph more than 6 passes after the start (the lap gate: nearer, crossing it could
// never count). Both instances are destroyed again afterwards.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "level/checkpoints/way_point_check_point.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"

namespace stuntcar::test {

// Empty when the layout is sound, else what is wrong.
inline std::string WalkLayout(engine::World& world, const std::string& layout_resource,
                              const std::string& waypoints_resource) {
  engine::LogCapture log;
  std::string problems;
  engine::GameObject* layout = engine::Instantiate(layout_resource);
  engine::GameObject* waypoints = engine::Instantiate(waypoints_resource);
  world.Frame(0.02f);
  const std::string result = [&]() -> std::string {
    if (!layout) return "no layout template " + layout_resource;
    if (!waypoints) return "no waypoint template " + waypoints_resource;
    auto* model = layout->GetComponent<StartingPointModel>();
    if (!model) return layout_resource + " has no StartingPointModel";
    auto* set = waypoints->GetComponent<WayPointsManager>();
    if (!set || !set->PlayerWayPoint) return waypoints_resource + " has no player waypoints";
    if (!model->PlayerStartingPosition) return layout_resource + " has no player start";

    const glm::vec3 start = model->PlayerStartingPosition->transform().Position();
    const glm::vec3 up = model->PlayerStartingPosition->transform().Up();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(start + up * 1.f, -up, &hit, 4.f) ||
        !dynamic_cast<engine::MeshCollider*>(hit.collider))
      return layout_resource + ": the player start is not on the road (" +
             (hit.collider ? "it stands on " + hit.collider->gameObject().transform().Path()
                           : std::string("nothing below")) +
             ")";

    const auto& points = set->PlayerWayPoint->waypoints;
    const int first = model->PlayerStartingIndexOfWayPoint,
              last = model->PlayerEndingIndexOfWayPoint;
    const int n = static_cast<int>(points.size());
    if (first < 0 || first >= n || last < 0 || last >= n)
      return layout_resource + ": start or end index outside the " + std::to_string(n) +
             " checkpoints";
    auto check_point = [&](int i) {
      return points[static_cast<std::size_t>(i)]->gameObject().GetComponent<WayPointCheckPoint>();
    };
    // Breadth-first over the graph; the distance to the end counts the passes on the way.
    std::map<const WayPointCheckPoint*, int> passes;
    std::deque<const WayPointCheckPoint*> queue{check_point(first)};
    passes[check_point(first)] = 1;
    const WayPointCheckPoint* end = check_point(last);
    while (!queue.empty()) {
      const WayPointCheckPoint* c = queue.front();
      queue.pop_front();
      for (const auto& next : c->NextPossibleCheckPoint) {
        if (!next) continue;
        if (next.Get() == end && passes[c] + 1 > 6) return "";
        if (passes.emplace(next.Get(), passes[c] + 1).second) queue.push_back(next.Get());
      }
    }
    return layout_resource + ": the end checkpoint " + std::to_string(last) +
           " cannot be reached from the start " + std::to_string(first);
  }();
  if (layout) world.Destroy(*layout);
  if (waypoints) world.Destroy(*waypoints);
  world.Frame(0.02f);
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) problems += "\n  logged: " + line.text;
  return result + problems;
}

}  // namespace stuntcar::test
