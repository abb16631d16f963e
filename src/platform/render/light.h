#pragma once
// A light: the level's sun (directional), lamps and brake lights (point, spot). The window
// backend lights meshes with the sun, the ambient colours and the point and spot lights
// GatherSceneLights (scene_lights.h) picks for each camera.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/render/named_enum_codec.h"

namespace engine {

enum class LightType { Spot, Directional, Point };
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };
enum class LightShadows { None, Hard, Soft };

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::LightType, "Spot", "Directional", "Point")
ENGINE_NAMED_ENUM_CODEC(engine::LightRenderMode, "Auto", "ForcePixel", "ForceVertex")
ENGINE_NAMED_ENUM_CODEC(engine::LightShadows, "None", "Hard", "Soft")

namespace engine {

class World;

class Light : public Component {
 public:
  // Not "type": a scene file's component entry uses that key for the component's own type.
  LightType lightType = LightType::Point;
  Color color = Color::White();
  float intensity = 1.f;
  float range = 10.f;      // point and spot
  float spotAngle = 30.f;  // degrees, spot
  LightShadows shadows = LightShadows::None;
  LightRenderMode renderMode = LightRenderMode::Auto;
  int cullingMask = -1;
  RECORD_FIELDS(lightType, color, intensity, range, spotAngle, shadows, renderMode, cullingMask)

  void OnEnable() override;
  void OnDisable() override;

  // Enabled lights of `world` on active objects, in enabling order.
  static std::vector<Light*> EnabledLights(const World* world);
};

}  // namespace engine
