#pragma once
// The guide arrow over the player's car: each frame it turns toward its destination on the
// level (heading only), tipped 6 degrees forward.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class ArrowPath : public engine::Component {
 public:
  static constexpr float kPitch = -6.f;

  engine::Ref<engine::GameObject> CurrentDestinationPoint;
  RECORD_FIELDS(CurrentDestinationPoint)

  void Update() override;
};
