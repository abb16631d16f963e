#pragma once
// One overlay of the second nitro stage: the image, and whether it fades in rather than appearing
// at once.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class EffectImage {
 public:
  engine::Ref<engine::Image> Img;
  bool DoFade = false;
  RECORD_FIELDS(Img, DoFade)
};
