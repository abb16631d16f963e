#pragma once
// The area along a stunt ramp: the player's car inside it is flagged as on a stunt path (the car's
// camera and drift rules read the flag).

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class StuntPath : public engine::Component {
 public:
  engine::Ref<engine::GameObject> In, Out;
  bool IsRamp = false;
  RECORD_FIELDS(In, Out, IsRamp)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void Flag(engine::Collider& other, bool inside);
};
