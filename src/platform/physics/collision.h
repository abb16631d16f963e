#pragma once
// What a collision callback receives. Seen from the receiving object: `collider`, `rigidbody`
// and `gameObject` are the other side; contact normals point from the other side toward this
// one. Pointers are valid during the callback only: keep a Ref to hold them longer.

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float separation = 0.f;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, or null for static geometry
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;  // the other body's transform, else the other collider's
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0.f};  // the other side's velocity minus this side's, before impact
  glm::vec3 impulse{0.f};           // total impulse the solver applied to this side this step

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine
