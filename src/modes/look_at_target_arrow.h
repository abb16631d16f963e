#pragma once
// Turns its object to face `target` in the horizontal plane each frame (the route arrow).

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class LookAtTargetArrow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  RECORD_FIELDS(target)

  void Update() override;
};
