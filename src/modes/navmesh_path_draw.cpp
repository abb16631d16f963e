/*
 * Builds the guide line from navmesh paths and feeds it to a line renderer. `Init` fetches the
 * renderer and creates the path object that the queries need. After that the physics clock in
 * `FixedUpdate` marks a redraw as due and `LateUpdate` carries it out, picking the goal and
 * appending the path found. Other code can also draw directly with `Draw`, the `ActualDraw`
 * overloads or `DrawWholePath`. The drawing calls clear `stopped`, which lets the periodic clock
 * run again when `recalculatePath` is on.
 */
#include "modes/navmesh_path_draw.h"

#include <charconv>

#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/line_renderer.h"

REGISTER_COMPONENT(NavmeshPathDraw)

namespace {

// The ground rays start this far above a point, so a point lying on the road finds the road.
constexpr float kRayHeight = 5.f;
// Stunt lines float this much over the road.
constexpr float kLift = 0.15f;

VXT_CarControllerV3* PlayerCar() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  return level ? level->_CarController.Get() : nullptr;
}

}  // namespace

void NavmeshPathDraw::Start() {
  Init();
}

void NavmeshPathDraw::Init() {
  lr = gameObject().GetComponent<engine::LineRenderer>();
  if (engine::LineRenderer* line = lr.Get()) {
    // Points are stored as world positions, so the line must not be moved by its own object's
    // transform.
    line->useWorldSpace = true;
    Mat = line->material();
  }
  path = std::make_unique<engine::NavMeshPath>();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const EnvironmentModel* env = data ? data->CurrentEnvironment() : nullptr;
  if (Mat && env) {
    Mat->SetColor("_Color", env->NavMeshPathDrawColour);
    Mat->SetColor("_EmissionColor", env->_EmissionNavMeshPathDrawColour);
  }
}

void NavmeshPathDraw::OnEnable() {
  if (recalculatePath) stopped = false;
}

void NavmeshPathDraw::Update() {
  // The offset moves by 5 a second, so a frame of 0.02 s shifts the texture by 0.1.
  offset.x -= 5.f * engine::Time::deltaTime();
  if (Mat) Mat->SetTextureOffset("_MainTex", offset);
}

void NavmeshPathDraw::FixedUpdate() {
  if (!recalculatePath) return;
  // While stopped the clock holds its value instead of starting over. With a `recalculationTime`
  // of 0.1 and steps of 0.02 s, a redraw falls due about every fifth step.
  if (!stopped) time += engine::Time::fixedDeltaTime();
  if (time < recalculationTime || stopped) return;
  time = 0;
  redraw_due_ = true;
}

// The redraw falls due on the physics clock and is drawn once the frame's game updates are done:
// its ground rays then see the world as the next physics step will, and never make the step
// take up transforms earlier than it would.
void NavmeshPathDraw::LateUpdate() {
  if (!redraw_due_) return;
  // One flag covers several physics steps in the same frame, so they cost a single redraw.
  redraw_due_ = false;
  // The line is emptied before the car is checked: an airborne car leaves it empty, and the path
  // appended below does not pile up on the previous one.
  if (engine::LineRenderer* line = lr.Get()) line->SetPositions({});
  VXT_CarControllerV3* car = PlayerCar();
  if (!car || !car->isGrounded) return;
  if (EndPointObject) {
    ActualDraw(&car->transform(), &EndPointObject->transform());
    return;
  }
  glm::vec3 goal;
  if (!RouteGoal(&goal)) return;
  destination = goal;
  ActualDraw(car->transform().Position(), goal);
}

// Follows the first successor of the awaited checkpoint at most twice. If A leads to B and B to C,
// the goal is C; if B has no successor, the goal is B. `goal` is left untouched when the result is
// false.
bool NavmeshPathDraw::RouteGoal(glm::vec3* goal) const {
  FakeDrift* drift = FakeDrift::Instance.Get();
  if (!drift || drift->CurrentWaypointToBePassed.empty()) return false;
  WayPointCheckPoint* c = drift->CurrentWaypointToBePassed.front().Get();
  for (int step = 0; step < 2 && c && !c->NextPossibleCheckPoint.empty(); ++step)
    if (WayPointCheckPoint* next = c->NextPossibleCheckPoint.front().Get()) c = next;
  if (!c) return false;
  *goal = c->transform().Position();
  return true;
}

// For a point at height 2 the ray starts at 7 and goes down, so a surface in `groundLayers`
// between those heights is hit before the road under the point.
float NavmeshPathDraw::GroundHeight(const glm::vec3& at) const {
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(at + glm::vec3(0.f, kRayHeight, 0.f), glm::vec3(0.f, -1.f, 0.f),
                               &hit, engine::Physics::kInfinity, groundLayers))
    return hit.point.y;
  return at.y;
}

// Needs `path` to exist, which the callers check first. The one path object is reused by each
// query, so the corners are handed back as a separate list.
std::vector<glm::vec3> NavmeshPathDraw::Query(const glm::vec3& start, const glm::vec3& end) {
  const glm::vec3 from(start.x, GroundHeight(start), start.z);
  const glm::vec3 to(end.x, GroundHeight(end), end.z);
  if (!engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, *path)) return {};
  return path->corners;
}

void NavmeshPathDraw::Append(const std::vector<glm::vec3>& corners, float lift) {
  engine::LineRenderer* line = lr.Get();
  if (!line) return;
  std::vector<glm::vec3> points = line->GetPositions();
  for (glm::vec3 c : corners) points.push_back(c + glm::vec3(0.f, lift, 0.f));
  line->SetPositions(std::move(points));
}

void NavmeshPathDraw::Draw() {
  stopped = false;
  if (!path) return;
  std::vector<glm::vec3> corners = Query(transform().Position(), destination);
  engine::Log::Info("REDRAW PATH:" + std::to_string(corners.size()));
  // `Draw` lifts the corners itself because it replaces the line and does not go through `Append`.
  for (glm::vec3& c : corners) c.y += kLift;
  if (engine::LineRenderer* line = lr.Get()) line->SetPositions(std::move(corners));
}

void NavmeshPathDraw::ActualDraw(const engine::Transform* start, const engine::Transform* end) {
  if (!end || !start) return;
  stopped = false;
  if (!path) {
    engine::Log::Error("PATH NULL");
    return;
  }
  Append(Query(start->Position(), end->Position()), kLift);
}

void NavmeshPathDraw::ActualDraw(const engine::Transform* start, const glm::vec3& end) {
  if (!start) return;
  stopped = false;
  if (!path) {
    engine::Log::Error("PATH NULL");
    return;
  }
  const std::vector<glm::vec3> corners = Query(start->Position(), end);
  engine::Log::Info("PATH COUNT:" + std::to_string(corners.size()));
  Append(corners, kLift);
}

void NavmeshPathDraw::ActualDraw(const glm::vec3& start, const glm::vec3& end) {
  stopped = false;
  if (!path) return;
  const std::vector<glm::vec3> corners = Query(start, end);
  engine::Log::Info("REDRAW PATH:" + std::to_string(corners.size()));
  // No lift here: this overload draws the pieces of the whole route, which stay at the height of
  // the corners.
  Append(corners, 0.f);
}

void NavmeshPathDraw::DrawWholePath(const std::vector<glm::vec3>& points) {
  if (points.empty()) return;
  destination = points.front();
  // With five points this draws 0-1 and 2-3. Each path is appended to the last, so the line itself
  // runs straight from the end of one to the start of the next.
  for (std::size_t i = 0; i + 2 < points.size(); i += 2) ActualDraw(points[i], points[i + 1]);
  engine::LineRenderer* line = lr.Get();
  if (!line) return;
  const std::vector<glm::vec3>& now = line->GetPositions();
  // The closing path starts from the last corner actually drawn. If no path was found and the line
  // is empty, there is nothing to close.
  if (!now.empty()) ActualDraw(now.back(), points.front());
  // The positions are read again so that the smoothing includes the closing path.
  std::vector<glm::vec3> smooth = line->GetPositions();
  UtilityClass::SmoothTrailRenderer3(smooth, 300);
  line->SetPositions(std::move(smooth));
}

void NavmeshPathDraw::Stop() {
  stopped = true;
  if (engine::LineRenderer* line = lr.Get()) line->SetPositions({});
}

engine::Color NavmeshPathDraw::HexToColor(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  unsigned value = 0;
  if ((hex.size() != 6 && hex.size() != 8) ||
      std::from_chars(hex.data(), hex.data() + hex.size(), value, 16).ec != std::errc())
    return engine::Color::White();
  // Six digits get full opacity, so both lengths unpack alike: "#FF8000" becomes FF8000FF, which
  // gives red 1, green about 0.5, blue 0 and alpha 1. A text of another length has already
  // returned white.
  if (hex.size() == 6) value = (value << 8) | 0xFF;
  return engine::Color(((value >> 24) & 0xFF) / 255.f, ((value >> 16) & 0xFF) / 255.f,
                       ((value >> 8) & 0xFF) / 255.f, (value & 0xFF) / 255.f);
}
