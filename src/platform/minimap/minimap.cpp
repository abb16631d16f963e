/*
 * Each LateUpdate takes the centre and heading from the target, poses the map camera from them,
 * then rebuilds the icon list from the icons in MapRegistry. StateOf and Icons read that list, so
 * they show the result of the last LateUpdate.
 */
#include "platform/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/map_icon.h"
#include "platform/minimap/map_registry.h"

namespace engine {

REGISTER_COMPONENT(Minimap)

namespace {
// Yaw in degrees, clockwise seen from above, 0 along +z.
float Yaw(const Transform& t) {
  const glm::vec3 f = t.Forward();
  // Looking straight up or down leaves no horizontal direction to measure.
  if (f.x * f.x + f.z * f.z < 1e-10f) return 0.f;
  return glm::degrees(std::atan2(f.x, f.z));
}
}  // namespace

void Minimap::Show(bool shown) {
  SetEnabled(shown);
  if (mapCamera) mapCamera->SetActive(shown);
  if (mapCanvas) mapCanvas->SetActive(shown);
}

// The pointer leads into icons_ and is good until the next LateUpdate rebuilds it.
const MinimapIconState* Minimap::StateOf(const MapIcon& icon) const {
  for (const MinimapIconState& s : icons_)
    if (s.icon.Get() == &icon) return &s;
  return nullptr;
}

void Minimap::LateUpdate() {
  // Without a target the last centre and heading stay in use.
  if (target) {
    const Transform& t = target->transform();
    center_ = t.Position();
    heading_ = rotateWithTarget ? Yaw(t) : 0.f;
  }
  if (mapCamera) {
    // Looking straight down, the map's up along the heading.
    const float h = glm::radians(heading_);
    // The view direction is vertical, so world up can't orient the camera; the heading does.
    const glm::vec3 up(std::sin(h), 0.f, std::cos(h));
    mapCamera->transform().SetPose(center_ + glm::vec3(0, cameraHeight, 0),
                                   Transform::LookRotation(glm::vec3(0, -1, 0), up));
  }
  icons_.clear();
  const float size = std::max(viewSize, 1e-3f);
  const float h = glm::radians(heading_);
  const float c = std::cos(h), s = std::sin(h);
  for (const Ref<MapIcon>& ref : MapRegistry::Of(gameObject().world()).Icons()) {
    // Not null: Icons() has just dropped the dead refs.
    MapIcon* icon = ref.Get();
    if (!icon->Visible()) continue;
    // With heading 90, viewSize 50 and an icon 10 units along +x, c is 0 and s is 1, so p is (0,
    // 0.2): straight ahead is up on the map.
    const glm::vec3 rel = icon->transform().Position() - center_;
    // World (x, z) into map (right, up) for a map turned by the heading.
    glm::vec2 p((rel.x * c - rel.z * s) / size, (rel.x * s + rel.z * c) / size);
    MinimapIconState state;
    state.icon = icon;
    state.inRange = std::abs(p.x) <= aspect && std::abs(p.y) <= 1.f;
    if (!state.inRange && icon->clampToBorder) {
      // The larger overshoot divides both axes, which keeps the direction: with aspect 1, (2, 0.5)
      // becomes (1, 0.25).
      const float over = std::max(std::abs(p.x) / std::max(aspect, 1e-3f), std::abs(p.y));
      p /= over;
    }
    state.mapPosition = p;
    if (icon->rotateWithObject) {
      float r = Yaw(icon->transform()) - heading_;
      // Wraps into -180..180: yaw 170 with heading -170 gives 340, then 880, 160 and finally -20.
      r = std::fmod(r + 540.f, 360.f) - 180.f;
      state.rotation = r;
    }
    if (state.inRange || icon->clampToBorder) icons_.push_back(state);
  }
}

}  // namespace engine
