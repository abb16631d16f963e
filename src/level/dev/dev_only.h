#pragma once
// The developer tools of a level exist only with --dev: this component shows its `tools` object
// then, and destroys it otherwise, so nothing of them runs in the game a player gets.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class DevOnly : public engine::Component {
 public:
  engine::Ref<engine::GameObject> tools;
  RECORD_FIELDS(tools)

  void Awake() override;
};
