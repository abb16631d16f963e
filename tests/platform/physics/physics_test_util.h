/*
 * Sets up boxes in a world, advances it in fixed steps and records what an object hears from the
 * physics. A test places static or moving boxes, adds a recorder to those it watches, runs some
 * steps and then reads the counts and the log. The world creates the objects, and the builders
 * hand back references to them.
 */
#pragma once
// Small scene builders and a callback recorder for the physics tests.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_test {

// Seconds per frame: 50 steps make one second, and a body at 10 m/s moves 0.2 m in each.
constexpr float kStep = 0.02f;

// Counts the physics callbacks its object hears.
class Recorder : public Component {
 public:
  int enter = 0, stay = 0, exit = 0;
  int trigger_enter = 0, trigger_stay = 0, trigger_exit = 0;
  // Stays are counted but not logged, so a test can compare the whole list without knowing how
  // long the overlap lasted.
  std::vector<std::string> trigger_log;
  Collision first_enter;

  void OnCollisionEnter(const Collision& c) override {
    // The old count is tested, so just the first contact is copied; until then the field holds a
    // default value.
    if (enter++ == 0) first_enter = c;
  }
  void OnCollisionStay(const Collision&) override { ++stay; }
  void OnCollisionExit(const Collision&) override { ++exit; }
  void OnTriggerEnter(Collider& other) override {
    ++trigger_enter;
    trigger_log.push_back("enter " + other.gameObject().Name());
  }
  void OnTriggerStay(Collider&) override { ++trigger_stay; }
  void OnTriggerExit(Collider& other) override {
    ++trigger_exit;
    trigger_log.push_back("exit " + other.gameObject().Name());
  }
};

// The position is the centre and the size is the full extent. Without a body the box stays where
// it is put.
inline GameObject& StaticBox(World& w, const std::string& name, const glm::vec3& pos,
                             const glm::vec3& size, int layer = 0) {
  GameObject& g = w.CreateObject(name);
  g.SetLayer(layer);
  g.transform().SetPosition(pos);
  g.AddComponent<BoxCollider>()->SetSize(size);
  return g;
}

// Differs from a static box by its body, added last, once the pose, layer and collider are in
// place.
inline GameObject& BodyBox(World& w, const std::string& name, const glm::vec3& pos,
                           const glm::vec3& size, float mass = 1.f, int layer = 0) {
  GameObject& g = w.CreateObject(name);
  g.SetLayer(layer);
  g.transform().SetPosition(pos);
  g.AddComponent<BoxCollider>()->SetSize(size);
  g.AddComponent<Rigidbody>()->SetMass(mass);
  return g;
}

inline void Steps(World& w, int steps) {
  for (int i = 0; i < steps; ++i) w.Frame(kStep);
}

}  // namespace engine::physics_test
