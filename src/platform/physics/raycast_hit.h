#pragma once
// One hit of a ray or sweep query. Pointers are valid until the next frame at most.

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  Transform* transform = nullptr;  // the body's transform, else the collider's
  int triangleIndex = -1;          // mesh colliders only
};

}  // namespace engine
