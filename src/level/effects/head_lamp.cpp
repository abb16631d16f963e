/*
 * Sets the intensity of the Light on the same object once, in Start, so later changes of the
 * scene's light are not followed. SceneLightLevel measures the scene, and IntensityFor turns that
 * level into a strength.
 */
#include "level/effects/head_lamp.h"

#include <algorithm>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

REGISTER_COMPONENT(HeadLamp)

namespace {

float Luminance(const engine::Color& c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

}  // namespace

void HeadLamp::Start() {
  engine::Light* light = gameObject().GetComponent<engine::Light>();
  if (!light) return;
  light->intensity = IntensityFor(SceneLightLevel());
  if (beamOnlyForPlayer && !OnPlayersCar()) light->SetEnabled(false);
}

bool HeadLamp::OnPlayersCar() const {
  // The walk starts at the lamp's own object, so a tag there counts too.
  for (const engine::Transform* t = &transform(); t; t = t->Parent())
    if (t->gameObject().CompareTag("Player")) return true;
  return false;
}

float HeadLamp::IntensityFor(float level) const {
  // Equal thresholds would divide by zero and reversed ones would flip the blend, so the strength
  // switches at the night level instead.
  if (!(dayLightLevel > nightLightLevel))
    return level <= nightLightLevel ? nightIntensity : dayIntensity;
  // With the default fields, a level of 0.65 gives day = 0.5 and a strength of 2.8 - 2.55 * 0.5 =
  // 1.525.
  const float day =
      std::clamp((level - nightLightLevel) / (dayLightLevel - nightLightLevel), 0.f, 1.f);
  return nightIntensity + (dayIntensity - nightIntensity) * day;
}

float HeadLamp::SceneLightLevel() const {
  float level =
      Luminance(engine::RenderSettings::ambientSkyColor) * engine::RenderSettings::ambientIntensity;
  for (engine::Light* light : engine::Light::EnabledLights(&gameObject().world())) {
    if (light->lightType != engine::LightType::Directional) continue;
    level += Luminance(light->color) * light->intensity;
    break;  // the sun: the first directional light, as the renderer takes it
  }
  return level;
}
