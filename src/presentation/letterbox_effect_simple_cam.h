#pragma once
// The cinematic band of a start-cutscene camera, and its removal: without the band the camera
// keeps the target aspect across the full height, with side bars on narrower screens.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/viewport_rect.h"

namespace engine {
class Camera;
}

class LetterBoxEffectSimpleCam : public engine::Component {
 public:
  float targetAspectWidth = 13.f;
  float targetAspectHeight = 6.1f;
  engine::Ref<engine::Camera> _camera;
  RECORD_FIELDS(targetAspectWidth, targetAspectHeight, _camera)

  void Start() override;
  void ApplyLetterbox();
  void RemoveLetterbox();

  // Full height, width w = screen aspect / target aspect, centred (wider screens are cut to the
  // screen by the camera).
  static engine::ViewportRect PillarRect(float aspect_width, float aspect_height, int screen_width,
                                         int screen_height);

 private:
  engine::Camera* Target() const;
};
