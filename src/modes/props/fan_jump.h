#pragma once
// A fan pad: any car driving over it is blown up into the air with the wind sound.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class FanJump : public engine::Component {
 public:
  float upwardForce = 10.f;
  float forwardForce = 5.f;  // kept for the layouts; the fan only lifts
  RECORD_FIELDS(upwardForce, forwardForce)

  void OnTriggerEnter(engine::Collider& other) override;
};
