#pragma once
// Base of everything the engine creates and destroys: game objects and components.

#include <cstdint>
#include <string>

#include "platform/core/lifetime.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint64_t InstanceId() const { return id_; }
  const LifeHandle& Life() const { return life_; }
  bool IsAlive() const { return static_cast<bool>(life_); }
  // True from the destroy request until the end-of-frame destruction.
  bool IsDestroyPending() const { return destroy_pending_; }

  // Destroys at the end of the frame (or after `delay` seconds of game time).
  static void Destroy(Object* object, float delay = 0.f);
  static void Destroy(Object& object, float delay = 0.f) { Destroy(&object, delay); }

 protected:
  // Called by the world when the object is actually destroyed: references read empty from now on.
  void Kill() { life_.reset(); }

 private:
  friend class World;
  LifeHandle life_;
  std::uint64_t id_;
  bool destroy_pending_ = false;
};

}  // namespace engine
