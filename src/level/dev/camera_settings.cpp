#include "level/dev/camera_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

REGISTER_COMPONENT(CameraSettings)

void CameraSettings::Awake() {
  engine::Camera* main = engine::Camera::main();
  if (!main) return;
  std::vector<float> distances(32, 0.f);
  // A distance that is not a number or is negative leaves its layer at the far plane.
  for (std::size_t i = 0; i < std::min<std::size_t>(32, layerCullDistance.size()); ++i)
    distances[i] = std::isfinite(layerCullDistance[i]) ? std::max(layerCullDistance[i], 0.f) : 0.f;
  main->layerCullDistances = distances;
  main->layerCullSpherical = true;
}
