#pragma once
// A pickup on the track: nitro refills, coins and stars. The player car driving through raises
// `OnCollectiblePickup(Type)` (the car applies the refill or the coins); a nitro pickup then
// disappears, a coin or star rises and shrinks away. An opponent through a nitro pickup only shows
// its sparkle; the pickup stays. A pickup pays once per showing: the pickups manager brings it
// back on the next lap.
//
// Taken, only its model (the children) goes: the pickup's own trigger stays where it is, because
// a still collider switched off and on during a race is rebuilt into the wheels' ray index and
// slowed the cars that drove past.

#include <vector>

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/tween/tween.h"

class Collectible : public engine::Component {
 public:
  CollectibleType Type = CollectibleType::BlueNitro;
  RECORD_FIELDS(Type)

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Taken since it was last shown.
  bool Taken() const { return taken_; }
  // Shown again (the next lap), its model growing from nothing over `seconds`.
  void Regrow(float seconds);
  // The model shown or hidden (the overview cut-scene), a taken pickup staying gone.
  void SetModelShown(bool shown);

 private:
  void FlyAway();
  void ShowModel(bool shown);

  bool taken_ = false;
  std::vector<glm::vec3> model_positions_, model_scales_;
  engine::Tween move_, scale_;
};
