// The level controller's route drawing on the minimap: the main route along the first next
// checkpoint of each, and one extra line per branch until it rejoins the main route.

#include <set>

#include "data/utility_class.h"
#include "level/car_properties.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"

namespace {

// Every point of the route and its branches gets this y, so slopes in the road never show in the
// line.
constexpr float kMapLineHeight = 20.f;
constexpr float kMapLineWidth = 22.f;
// Branches do not count as drawn route, so forks that lead back to each other are queued again and
// again. This cap is what ends that loop.
constexpr int kMaxBranches = 100;

glm::vec3 OnMap(const engine::GameObject& point) {
  glm::vec3 p = point.transform().Position();
  p.y = kMapLineHeight;
  return p;
}

// The first entry defines the main route; the other entries are branches. Null at a dead end,
// which ends the walks below.
WayPointCheckPoint* FirstNext(const WayPointCheckPoint& c) {
  return c.NextPossibleCheckPoint.empty() ? nullptr : c.NextPossibleCheckPoint.front().Get();
}

}  // namespace

void GamePlayManager::GeneratePathOnMiniMap() {
  if (!_WayPointsManager || !_StartingPointModel) return;
  CarProperties* car = CarProperties::_CarProperties.Get();
  if (car && car->_NavMeshPath) car->_NavMeshPath->SetActive(true);
  PathPoints.clear();

  // The main route, up to the path's last checkpoint (not drawn). A route that loops back
  // without reaching it stops where it repeats.
  const int count = _WayPointsManager->PlayerCheckPointCount();
  const WayPointCheckPoint* last = _WayPointsManager->PlayerCheckPoint(count - 1);
  std::set<const WayPointCheckPoint*> on_route;
  for (WayPointCheckPoint* c =
           _WayPointsManager->PlayerCheckPoint(_StartingPointModel->PlayerStartingIndexOfWayPoint);
       c && c != last && on_route.insert(c).second; c = FirstNext(*c)) {
    // A hidden checkpoint gives no point and no fork, but the walk still passes through it to its
    // next one.
    if (c->IgnoreWayPointShow) continue;
    PathPoints.emplace_back(&c->gameObject());
    // Anything but exactly one next checkpoint is queued. A dead end queued this way has nothing
    // to follow and adds no line.
    if (c->NextPossibleCheckPoint.size() != 1) MultiPathWayPoints.emplace_back(&c->gameObject());
  }
  if (PathPoints.empty()) {
    engine::Log::Error("GamePlayManager: the player route has no checkpoints to draw");
    return;
  }
  // Repeating the first checkpoint closes the route into a loop.
  PathPoints.push_back(PathPoints.front());

  if (lineRenderer) {
    std::vector<glm::vec3> line;
    if (_Car) line.push_back(OnMap(*_Car));
    for (const auto& p : PathPoints)
      if (p) line.push_back(OnMap(*p));
    // With a car and a route A, B, C the points are car, A, B, C, A, A; without a car they are A,
    // B, C, A, B.
    line.push_back(line.size() > 1 ? line[1] : line.front());
    UtilityClass::SmoothLineRenderer(line, 20, false);
    lineRenderer->SetPositions(std::move(line));
    lineRenderer->SetWidth(kMapLineWidth);
  }

  // Branches: from each fork along each of its next checkpoints until the main route.
  auto drawn = [&](const engine::GameObject* g) {
    // Compares object identity against the main route only, so two branches sharing a stretch of
    // road each draw it.
    for (const auto& p : PathPoints)
      if (p.Get() == g) return true;
    return false;
  };
  // The walk below appends forks to this same vector, so the loop goes by index and reads the size
  // again each time; an iterator could dangle after a reallocation.
  for (std::size_t b = 0; b < MultiPathWayPoints.size() && b < kMaxBranches; ++b) {
    engine::GameObject* fork_object = MultiPathWayPoints[b].Get();
    auto* fork = fork_object ? fork_object->GetComponent<WayPointCheckPoint>() : nullptr;
    if (!fork) continue;
    // For a fork F on the main route with next checkpoints A (main) and B, where B leads through C
    // to D (main), the lines are F-A and F-B-C-D.
    for (const auto& next : fork->NextPossibleCheckPoint) {
      std::vector<glm::vec3> branch{OnMap(*fork_object)};
      // Fresh for each branch, so a branch that circles without rejoining ends at its first
      // repeat.
      std::set<const WayPointCheckPoint*> seen;
      for (WayPointCheckPoint* c = next.Get(); c && seen.insert(c).second; c = FirstNext(*c)) {
        if (drawn(&c->gameObject())) {
          if (!c->IgnoreWayPointShow) branch.push_back(OnMap(c->gameObject()));
          break;
        }
        branch.push_back(OnMap(c->gameObject()));
        if (c->NextPossibleCheckPoint.size() != 1)
          MultiPathWayPoints.emplace_back(&c->gameObject());
      }
      // One point is the fork alone, which happens when the next reference is empty.
      if (!lineRenderer || branch.size() < 2) continue;
      engine::GameObject& copy = gameObject().world().CreateObject(
          lineRenderer->gameObject().Name() + "Branch", lineRenderer->transform().Parent());
      auto* line = copy.AddComponent<engine::LineRenderer>();
      line->SetSharedMaterials(lineRenderer->sharedMaterials);
      line->SetPositions(std::move(branch));
      line->SetWidth(kMapLineWidth);
    }
  }
}
