#pragma once
// A pickup on the track: nitro refills, coins and stars. The player car driving through raises
// `OnCollectiblePickup(Type)` (the car applies the refill or the coins); a nitro pickup then hides,
// a coin or star shrinks away and hides. An opponent through a nitro pickup only shows its
// sparkle; the pickup stays. A pickup pays once per showing: the pickups manager shows it again
// on the next lap.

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
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Taken since it was last shown.
  bool Taken() const { return taken_; }

 private:
  void FlyAway();

  bool taken_ = false;
  glm::vec3 local_position_{0.f};
  glm::vec3 local_scale_{1.f};
  engine::Tween move_, scale_;
};
