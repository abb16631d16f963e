#pragma once
// Something agents steer around (the player's car). It does not cut holes in the navmesh: agents
// see it as a moving circle in their avoidance, moving at the velocity of the body that carries it
// (or, carried by none, at the velocity it moved at over the last step).

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

enum class NavMeshObstacleShape { Capsule, Box };

class NavMeshObstacle : public Component {
 public:
  NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
  glm::vec3 center{0.f};  // local
  glm::vec3 size{1.f};    // box, local
  float radius = 0.5f;    // capsule
  float height = 2.f;     // capsule
  bool carving = false;   // not supported: logged when set

  // World centre and footprint radius used by the avoidance, and the last step's velocity.
  glm::vec3 WorldCenter() const;
  float FootprintRadius() const;
  glm::vec3 velocity() const { return velocity_; }

  void OnEnable() override;
  void OnDisable() override;

  // Engine internals: called once per navigation step to measure the velocity; the world centre.
  glm::vec3 Track(float dt);

  RECORD_FIELDS(shape, center, size, radius, height, carving)

 private:
  glm::vec3 velocity_{0.f};
  glm::vec3 last_center_{0.f};
  bool has_last_ = false;
};

}  // namespace engine
