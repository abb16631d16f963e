#pragma once
// The route guide line on the player's car: a line laid on the ground along the navigation mesh
// from the car to a goal, its texture scrolling along it, coloured per environment. While the
// periodic redraw is on it is rebuilt from the car every `recalculationTime` seconds of physics
// time toward `EndPointObject` (the stunts mode's next spot) or, without one, toward the
// checkpoint two ahead of the car's next one; in the air it stays empty.
//
//   line->ActualDraw(&car.transform(), &spot.transform());   // appends car -> spot

#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/nav/nav_mesh_path.h"
#include "platform/render/material.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class NavmeshPathDraw : public engine::Component {
  INVOKABLE(NavmeshPathDraw, Init, Draw, Stop)

 public:
  glm::vec3 destination{0.f};
  bool recalculatePath = false;
  float recalculationTime = 0.1f;
  int groundLayers = 1;
  engine::SharedMaterial Mat;
  std::unique_ptr<engine::NavMeshPath> path;
  engine::Ref<engine::LineRenderer> lr;
  glm::vec2 offset{0.f};
  float time = 0;
  bool stopped = true;
  std::vector<glm::vec3> linePositions;
  engine::Ref<engine::GameObject> EndPointObject;
  RECORD_FIELDS(destination, recalculatePath, recalculationTime, groundLayers, offset, stopped,
                EndPointObject)

  void Start() override;
  // Shown with the periodic redraw on, the line follows the car at once (a race has no stunt spots
  // to start it).
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  void Init();
  // The line from this object to `destination`, replacing what it held.
  void Draw();
  // Paths appended to the line's points.
  void ActualDraw(const engine::Transform* start, const engine::Transform* end);
  void ActualDraw(const engine::Transform* start, const glm::vec3& end);
  void ActualDraw(const glm::vec3& start, const glm::vec3& end);
  // The whole level route for the minimap: the pairs 0-1, 2-3, ... of the route points, joined
  // straight, closed back to the first point, then smoothed.
  void DrawWholePath(const std::vector<glm::vec3>& points);
  void Stop();
  void AssignPoints(const std::vector<glm::vec3>& points) { linePositions = points; }
  static int ConvertToLayerMask(int layer) { return 1 << layer; }
  static engine::Color HexToColor(std::string_view hex);

 private:
  // The ground under a point (the hit's height), else the point's own height.
  float GroundHeight(const glm::vec3& at) const;
  // Corners of the navmesh path between the two points on the ground; none without a path.
  std::vector<glm::vec3> Query(const glm::vec3& start, const glm::vec3& end);
  void Append(const std::vector<glm::vec3>& corners, float lift);
  // The goal of a redraw without an end object: two checkpoints past the car's next one.
  bool RouteGoal(glm::vec3* goal) const;

  bool redraw_due_ = false;
};
