/*
 * Puts the shared static look back to the values the header's initialisers give, so nothing an
 * earlier scene set, its sky included, carries over.
 */
#include "platform/render/render_settings.h"

namespace engine {

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1.f};
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0.f;
  fogEndDistance = 300.f;
  ambientSkyColor = {0.21f, 0.23f, 0.26f, 1.f};
  ambientEquatorColor = {0.11f, 0.13f, 0.13f, 1.f};
  ambientGroundColor = {0.05f, 0.04f, 0.03f, 1.f};
  ambientIntensity = 1.f;
  skybox.reset();
}

}  // namespace engine
