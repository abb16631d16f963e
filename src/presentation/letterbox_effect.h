#pragma once
// A cinematic band on an overview camera: the viewport keeps the target aspect's height share of
// the screen, centred, the same on every screen. `ApplyCameraFit` widens the virtual camera's
// lens instead, for screens narrower than the target.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/viewport_rect.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine

class LetterboxEffect : public engine::Component {
 public:
  float targetAspectWidth = 13.f;
  float targetAspectHeight = 6.1f;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::VirtualCamera> _Virtualcamera;
  engine::Ref<engine::GameObject> letterboxOverlay;
  RECORD_FIELDS(targetAspectWidth, targetAspectHeight, _camera, _Virtualcamera, letterboxOverlay)

  void Start() override;
  void ApplyLetterbox();
  void ApplyLetterboxDelayed(float delay);
  void ApplyCameraFit();

  // The band: full width, height h = height / width of the target aspect, centred.
  static engine::ViewportRect BandRect(float aspect_width, float aspect_height);

 private:
  engine::Routine DelayedApply(float delay);
  engine::Camera* Target() const;
};
