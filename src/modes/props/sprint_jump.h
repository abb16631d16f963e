#pragma once
// A spring pad: a car landing on it is thrown up and forward with the spring sound.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class SprintJump : public engine::Component {
 public:
  float upwardForce = 10.f;
  float forwardForce = 5.f;
  RECORD_FIELDS(upwardForce, forwardForce)

  void OnCollisionEnter(const engine::Collision& collision) override;
};
