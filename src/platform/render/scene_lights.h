#pragma once
// The lights a camera's picture is lit by: the sun (the first enabled directional light) and the
// point and spot lights (lamps, head and brake lights) that can reach what the camera sees,
// nearest first (the nearest light itself among those whose reach holds the eye), at most
// `max_local` of them. The window backend draws exactly these; headless it is the same answer, so a
// test can check which lamps light a view.
//
// A light takes part when its object is active, it is enabled, its intensity and range are above
// 0 and its reach (a sphere of `range` about it) touches the camera's view volume. Nearness is the
// distance from the eye to the light's reach, so a large lamp just ahead beats a small one beside
// the camera only when its reach is nearer.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/frustum.h"

namespace engine {

class World;

struct LocalLight {
  glm::vec3 position{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // the way a spot shines (world space)
  glm::vec3 color{0.f};                // colour × intensity
  float range = 0.f;
  bool spot = false;
  float cos_outer = -1.f;  // cosine of half the spot angle; -1 for a point light
  float cos_inner = -1.f;  // where a spot's edge starts to fade
};

struct SceneLights {
  bool has_sun = false;
  glm::vec3 sun_direction{0.f, -1.f, 0.f};  // the way sunlight travels
  glm::vec3 sun_color{0.f};                 // colour × intensity
  std::vector<LocalLight> local;
};

// The light of `light` as the renderer uses it (position, direction, scaled colour, spot cone).
class Light;
LocalLight LocalLightOf(const Light& light);

SceneLights GatherSceneLights(const World* world, const glm::vec3& eye, const Frustum& view,
                              std::size_t max_local);

}  // namespace engine
