#pragma once
// Where the drift assist gets the player car's own driver (the component that drives it along
// the checkpoints while the player drifts). The modes register the maker in their World; without
// one the drift swings the body only.
//
//   engine::WorldLink<PlayerDriverLink>::Set(*this, this);          // in the maker's Awake
//   engine::Component* driver = PlayerDriverLink::DriverFor(car);   // made switched off

namespace engine {
class Component;
class GameObject;
}  // namespace engine

class PlayerDriverLink {
 public:
  virtual ~PlayerDriverLink() = default;
  // The car's driver, made (switched off) when it has none.
  virtual engine::Component* MakeDriver(engine::GameObject& car) = 0;

  static engine::Component* DriverFor(engine::GameObject& car);
};
