/*
 * Fades the global render fog between two authored settings as the player car passes through a
 * tunnel trigger. The trigger events lead to Enter and Exit, which change state at most once per
 * visit and hand over to StartTransition. That replaces the running coroutine with a new
 * FogTransition, which writes the render settings frame by frame. Because the settings are global,
 * one fade at a time may write them for a tunnel.
 */
#include "level/props/tunnel_entrance_effect.h"

#include <algorithm>

#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/physics/collider.h"
#include "platform/render/render_settings.h"

REGISTER_COMPONENT(TunnelEntranceEffect)

namespace {

engine::FogMode ModeOf(FogType type) {
  switch (type) {
    case FogType::Linear:
      return engine::FogMode::Linear;
    case FogType::Exponential:
      return engine::FogMode::Exponential;
    // Doubles as the case for ExponentialSquared, so the function returns a mode for every value.
    default:
      return engine::FogMode::ExponentialSquared;
  }
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

void TunnelEntranceEffect::Start() {
  originalFogEndDistance = engine::RenderSettings::fogEndDistance;
}

void TunnelEntranceEffect::OnTriggerEnter(engine::Collider& other) {
  if (TrackCar::IsPlayer(other)) Enter();
}

void TunnelEntranceEffect::OnTriggerExit(engine::Collider& other) {
  if (TrackCar::IsPlayer(other)) Exit();
}

void TunnelEntranceEffect::Enter() {
  // The flag lets one fade start even when several of the car's colliders enter in turn; later
  // ones find it set. Exit is guarded the same way, so the first collider to leave starts the fade
  // back.
  if (tunnelFogEnabled) return;
  StartTransition(DarkerFogDetails, EnterChangeSpeed);
  tunnelFogEnabled = true;
}

void TunnelEntranceEffect::Exit() {
  if (!tunnelFogEnabled) return;
  StartTransition(OriginalFogDetails, ExitChangeSpeed);
  tunnelFogEnabled = false;
}

void TunnelEntranceEffect::StartTransition(const FogDetails& target, float duration) {
  // The old fade must stop first, or both would write the same settings every frame. It leaves the
  // fog where it had got to, and the new one starts from there.
  StopCoroutine(transition_);
  transition_ = StartCoroutine(FogTransition(target, duration));
}

// The target is taken by value because the coroutine outlives the call that started it and needs
// its own copy.
engine::Routine TunnelEntranceEffect::FogTransition(FogDetails target, float duration) {
  using engine::RenderSettings;
  const engine::Color colour = RenderSettings::fogColor;
  const float density = RenderSettings::fogDensity;
  const float start = RenderSettings::fogStartDistance;
  const float end = RenderSettings::fogEndDistance;
  // A mode cannot be blended, so it switches at once while the numbers move gradually.
  RenderSettings::fogMode = ModeOf(target.Mode);
  float elapsed = 0.f;
  while (elapsed < duration) {
    // Progress runs from 0 towards 1. At 2 s of a 5 s fade t is 0.4, so a density going from 0.01
    // to 0.06 stands at 0.03.
    const float t = std::clamp(duration > 0 ? elapsed / duration : 1.f, 0.f, 1.f);
    RenderSettings::fogColor =
        engine::Color{Lerp(colour.r, target.FogColor.r, t), Lerp(colour.g, target.FogColor.g, t),
                      Lerp(colour.b, target.FogColor.b, t), Lerp(colour.a, target.FogColor.a, t)};
    RenderSettings::fogDensity = Lerp(density, target.Density, t);
    RenderSettings::fogStartDistance = Lerp(start, target.StartDistance, t);
    RenderSettings::fogEndDistance = Lerp(end, target.EndDistance, t);
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // The loop ends before t reaches exactly 1, so the target is written out in full here. With a
  // duration of 0 the loop is skipped and this applies the fog at once.
  RenderSettings::fogColor = target.FogColor;
  RenderSettings::fogDensity = target.Density;
  RenderSettings::fogStartDistance = target.StartDistance;
  RenderSettings::fogEndDistance = target.EndDistance;
}
