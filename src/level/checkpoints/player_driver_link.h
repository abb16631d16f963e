#pragma once
// Where the drift assist gets the player car's own driver (the component that drives it along
// the checkpoints while the player drifts). The modes register the maker per world; the link
// empties itself when its owner goes, and without one the drift swings the body only.
//
//   PlayerDriverLink::Set(*this, this);                              // in the maker's Awake
//   engine::Component* driver = PlayerDriverLink::DriverFor(car);   // made switched off

#include "platform/core/ref.h"

namespace engine {
class Component;
class GameObject;
class Object;
}  // namespace engine

class PlayerDriverLink {
 public:
  virtual ~PlayerDriverLink() = default;
  // The car's driver, made (switched off) when it has none.
  virtual engine::Component* MakeDriver(engine::GameObject& car) = 0;

  static engine::Component* DriverFor(engine::GameObject& car);
  static void Set(const engine::Object& owner, PlayerDriverLink* link);

 private:
  static inline engine::Ref<PlayerDriverLink> link_;
};
