#pragma once
// A tank shell: fired with an impulse, blows up the traffic car it meets, and goes back to the
// pool after `sleepTime` seconds of flight.

#include <glm/vec3.hpp>

#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/trail_renderer.h"

namespace EndlessRacer {

class Projectile : public engine::Component {
 public:
  float sleepTime = 5;
  RECORD_FIELDS(sleepTime)

  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::TrailRenderer> _trail;
  float _fireTime = 0;

  void Init();
  void DoProjectile(const glm::vec3& direction, float forceAmount);

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void SetTrail(bool emitting);
};

}  // namespace EndlessRacer
