#pragma once
// One opponent start pose of a layout.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"

struct AiPositions {
  engine::Ref<engine::GameObject> StartingPosition;
  RECORD_FIELDS(StartingPosition)
};
