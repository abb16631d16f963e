/*
 * Switches a camera between a cinematic band and a full-height frame. Both write the whole
 * viewport rect from the target aspect, so either can follow the other and no earlier rect is
 * saved.
 */
#include "presentation/letterbox_effect_simple_cam.h"

#include "platform/assets/component_registry.h"
#include "platform/os/screen.h"
#include "platform/render/camera.h"
#include "presentation/letterbox_effect.h"

REGISTER_COMPONENT(LetterBoxEffectSimpleCam)

engine::ViewportRect LetterBoxEffectSimpleCam::PillarRect(float aspect_width, float aspect_height,
                                                          int screen_width, int screen_height) {
  if (aspect_width <= 0 || aspect_height <= 0 || screen_width <= 0 || screen_height <= 0) return {};
  const float screen = static_cast<float>(screen_width) / static_cast<float>(screen_height);
  // On a 16:9 screen with 13 by 6.1, w is 1.778 / 2.131, about 0.834, which leaves side bars of
  // about 0.083 each.
  const float w = screen / (aspect_width / aspect_height);
  return {(1.f - w) / 2.f, 0.f, w, 1.f};
}

engine::Camera* LetterBoxEffectSimpleCam::Target() const {
  if (engine::Camera* cam = _camera.Get()) return cam;
  return gameObject().GetComponent<engine::Camera>();
}

void LetterBoxEffectSimpleCam::Start() {
  ApplyLetterbox();
}

void LetterBoxEffectSimpleCam::ApplyLetterbox() {
  if (engine::Camera* cam = Target())
    cam->rect = LetterboxEffect::BandRect(targetAspectWidth, targetAspectHeight);
}

// The screen size is read at the call, so a later size change needs another call.
void LetterBoxEffectSimpleCam::RemoveLetterbox() {
  if (engine::Camera* cam = Target())
    cam->rect = PillarRect(targetAspectWidth, targetAspectHeight, engine::Screen::width(),
                           engine::Screen::height());
}
