#pragma once
// Scene-wide look: fog, ambient light and sky. Game code reads and writes these directly
// (RenderSettings::fog = false during the overview); a scene sets its own values through a
// SceneRenderSettings component. The render system puts the defaults back when it is created.

#include "platform/core/color.h"
#include "platform/render/material.h"
#include "platform/render/named_enum_codec.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::FogMode, "Linear", "Exponential", "ExponentialSquared")

namespace engine {

struct RenderSettings {
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogDensity = 0.01f;      // exponential modes
  static inline float fogStartDistance = 0.f;  // linear mode
  static inline float fogEndDistance = 300.f;  // linear mode
  // Ambient light from above, the horizon and below (one colour when they are the same).
  static inline Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.f};
  static inline Color ambientEquatorColor{0.11f, 0.13f, 0.13f, 1.f};
  static inline Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.f};
  static inline float ambientIntensity = 1.f;
  // The sky drawn behind everything by cameras that clear to the sky; without one they clear to
  // the ambient sky colour.
  static inline SharedMaterial skybox;

  static Color ambientLight() { return ambientSkyColor; }
  // Sets all three ambient colours.
  static void SetAmbientLight(const Color& c) {
    ambientSkyColor = ambientEquatorColor = ambientGroundColor = c;
  }
  static void Reset();
};

}  // namespace engine
