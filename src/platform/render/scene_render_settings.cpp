/*
 * Registers the component and copies all its fields over the static RenderSettings, so a field
 * left at its default also overwrites what was there, and the last component applied wins.
 */
#include "platform/render/scene_render_settings.h"

#include "platform/assets/component_registry.h"

namespace engine {

REGISTER_COMPONENT(SceneRenderSettings)

void SceneRenderSettings::Apply() const {
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogDensity = fogDensity;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::ambientSkyColor = ambientSkyColor;
  RenderSettings::ambientEquatorColor = ambientEquatorColor;
  RenderSettings::ambientGroundColor = ambientGroundColor;
  RenderSettings::ambientIntensity = ambientIntensity;
  // An empty skybox clears an earlier one.
  RenderSettings::skybox = skybox;
}

}  // namespace engine
