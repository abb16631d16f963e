#include "platform/render/scene_lights.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/game_object.h"
#include "platform/render/light.h"

namespace engine {

LocalLight LocalLightOf(const Light& light) {
  LocalLight l;
  const Transform& t = light.transform();
  l.position = t.Position();
  const glm::vec3 forward = t.Forward();
  l.direction = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  l.color = glm::vec3(light.color.r, light.color.g, light.color.b) * light.intensity;
  l.range = light.range;
  l.spot = light.lightType == LightType::Spot;
  if (l.spot) {
    const float half = glm::radians(std::clamp(light.spotAngle, 1.f, 179.f) * 0.5f);
    l.cos_outer = std::cos(half);
    // The outer fifth of the cone fades to dark, so a spot has a soft edge.
    l.cos_inner = std::cos(half * 0.8f);
  }
  return l;
}

SceneLights GatherSceneLights(const World* world, const glm::vec3& eye, const Frustum& view,
                              std::size_t max_local) {
  SceneLights out;
  struct Ranked {
    float nearness;
    float distance;  // eye to the light itself
    std::size_t order;
    LocalLight light;
  };
  std::vector<Ranked> ranked;
  for (Light* light : Light::EnabledLights(world)) {
    if (light->lightType == LightType::Directional) {
      if (out.has_sun) continue;
      out.has_sun = true;
      const glm::vec3 f = light->transform().Forward();
      out.sun_direction = glm::length(f) > 1e-6f ? glm::normalize(f) : glm::vec3(0, -1, 0);
      out.sun_color = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
      continue;
    }
    if (!(light->intensity > 0.f) || !(light->range > 0.f)) continue;
    LocalLight l = LocalLightOf(*light);
    const glm::vec3 r(l.range);
    if (!view.Intersects(Bounds{l.position - r, l.position + r})) continue;
    const float distance = glm::length(l.position - eye);
    ranked.push_back({std::max(distance - l.range, 0.f), distance, ranked.size(), l});
  }
  // Among lights whose reach holds the eye (a pack of cars, all with long head-lamp beams) the
  // nearest light wins, so the player's own lamps beat those of the cars ahead. Remaining ties
  // keep the lights' enabling order, so the pick is the same every run.
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.nearness != b.nearness) return a.nearness < b.nearness;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.order < b.order;
  });
  for (std::size_t i = 0; i < ranked.size() && i < max_local; ++i)
    out.local.push_back(ranked[i].light);
  return out;
}

}  // namespace engine
