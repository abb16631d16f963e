#pragma once
// A scene's fog, ambient light and sky, applied to RenderSettings when the scene's objects wake
// (a night beach sets dark fog and a night sky):
//   {"type": "SceneRenderSettings", "fog": true, "fogColor": "...", "skybox": "Materials/NightSky"}

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/render/render_codecs.h"
#include "platform/render/render_settings.h"

namespace engine {

class SceneRenderSettings : public Component {
 public:
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.f;
  float fogEndDistance = 300.f;
  Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.f};
  Color ambientEquatorColor{0.11f, 0.13f, 0.13f, 1.f};
  Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.f};
  float ambientIntensity = 1.f;
  SharedMaterial skybox;
  RECORD_FIELDS(fog, fogColor, fogMode, fogDensity, fogStartDistance, fogEndDistance,
                ambientSkyColor, ambientEquatorColor, ambientGroundColor, ambientIntensity, skybox)

  void Awake() override { Apply(); }
  void Apply() const;
};

}  // namespace engine
