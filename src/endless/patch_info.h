#pragma once
// One road piece of the endless ring.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"

namespace EndlessRacer {

struct PatchInfo {
  engine::Ref<engine::GameObject> PatchObject;
  float Length = 0;
  float repeatCount = 0;
  RECORD_FIELDS(PatchObject, Length, repeatCount)

  // Where the patch ends along z.
  float nextPatchChangeAt() const {
    return (PatchObject ? PatchObject->transform().Position().z : 0.f) + Length;
  }
  bool operator==(const PatchInfo& o) const {
    return PatchObject == o.PatchObject && Length == o.Length && repeatCount == o.repeatCount;
  }
};

}  // namespace EndlessRacer
