/*
 * Fits a camera's picture to a target aspect, either by cutting its viewport to a centred band, at
 * start or on request, or by scaling a virtual camera's field of view.
 */
#include "presentation/letterbox_effect.h"

#include "platform/assets/component_registry.h"
#include "platform/os/screen.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"

REGISTER_COMPONENT(LetterboxEffect)

engine::ViewportRect LetterboxEffect::BandRect(float aspect_width, float aspect_height) {
  if (aspect_width <= 0 || aspect_height <= 0) return {};  // no band for a broken aspect
  const float h = aspect_height / aspect_width;
  // With 13 by 6.1, h is about 0.469 and the band starts about 0.265 up the screen.
  return {0.f, (1.f - h) / 2.f, 1.f, h};
}

engine::Camera* LetterboxEffect::Target() const {
  if (engine::Camera* cam = _camera.Get()) return cam;
  return gameObject().GetComponent<engine::Camera>();
}

void LetterboxEffect::Start() {
  ApplyLetterbox();
}

void LetterboxEffect::ApplyLetterbox() {
  if (engine::Camera* cam = Target()) cam->rect = BandRect(targetAspectWidth, targetAspectHeight);
}

void LetterboxEffect::ApplyLetterboxDelayed(float delay) {
  StartCoroutine(DelayedApply(delay));
}

engine::Routine LetterboxEffect::DelayedApply(float delay) {
  co_await engine::WaitSeconds(delay);
  ApplyLetterbox();
}

void LetterboxEffect::ApplyCameraFit() {
  if (!_Virtualcamera || targetAspectHeight <= 0 || engine::Screen::height() <= 0) return;
  const float screen =
      static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  if (screen <= 0) return;
  // A 16:9 screen against 13 by 6.1 gives 2.131 / 1.778, so the lens grows about 1.2 times; each
  // call multiplies the current value again.
  _Virtualcamera->fieldOfView *= (targetAspectWidth / targetAspectHeight) / screen;
}
