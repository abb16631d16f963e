#pragma once
// A developer key that shows or hides an object in the scene (only with --dev).

#include <string>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class ObjectByButton : public engine::Component {
 public:
  std::string key;
  engine::Ref<engine::GameObject> target;
  RECORD_FIELDS(key, target)

  void Update() override;
};
