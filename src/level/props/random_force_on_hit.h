#pragma once
// A prop that flies off when the player car hits it: an impulse of random direction and strength
// and a push up, on every hit.

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Rigidbody;
}

class RandomForceOnHit : public engine::Component {
 public:
  float minForce = 5.f;
  float maxForce = 15.f;
  float upwardForce = 5.f;
  engine::Ref<engine::Rigidbody> rb;
  RECORD_FIELDS(minForce, maxForce, upwardForce)

  void OnCollisionEnter(const engine::Collision& collision) override;
};
