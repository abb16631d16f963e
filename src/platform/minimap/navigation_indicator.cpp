/*
 * Each LateUpdate projects the enabled navigation targets from MapRegistry into the main camera's
 * view and rebuilds states_ with a screen position, arrow angle and distance for each. current_ is
 * the index of the nearest one in that list, so the two are reset and filled together.
 */
#include "platform/minimap/navigation_indicator.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/map_registry.h"
#include "platform/minimap/navigation_target.h"

namespace engine {

REGISTER_COMPONENT(NavigationIndicator)

const NavigationIndicatorState* NavigationIndicator::Current() const {
  // The pointer leads into states_ and is good until the next LateUpdate.
  return current_ >= 0 ? &states_[static_cast<std::size_t>(current_)] : nullptr;
}

void NavigationIndicator::LateUpdate() {
  states_.clear();
  current_ = -1;
  // Without a camera the list stays empty and Current() gives nullptr.
  if (!mainCamera) return;
  const Transform& cam = mainCamera->transform();
  const glm::vec3 eye = cam.Position();
  const glm::quat to_camera = glm::inverse(cam.Rotation());
  // The clamp keeps the half angle under 90 degrees, where the tangent is finite and positive.
  const float tan_y = std::tan(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)) * 0.5f);
  const float tan_x = tan_y * std::max(aspect, 1e-3f);
  const glm::vec3 from = player ? player->transform().Position() : eye;
  const float lo = edgeMargin, hi = 1.f - edgeMargin;

  for (const Ref<NavigationTarget>& ref : MapRegistry::Of(gameObject().world()).Targets()) {
    NavigationTarget* t = ref.Get();
    if (!t->IsActiveAndEnabled()) continue;
    const glm::vec3 p = t->transform().Position();
    const glm::vec3 local = to_camera * (p - eye);  // x right, y up, z ahead
    NavigationIndicatorState s;
    s.target = t;
    s.distance = glm::distance(from, p);
    glm::vec2 dir;
    // Dividing by a depth near zero would blow up and a negative one would mirror the point, so
    // such targets take the other branch.
    if (local.z > 1e-4f) {
      const glm::vec2 ndc(local.x / (local.z * tan_x), local.y / (local.z * tan_y));
      s.onScreen = std::abs(ndc.x) <= 1.f && std::abs(ndc.y) <= 1.f;
      dir = ndc;
      if (s.onScreen) s.screenPosition = glm::vec2(0.5f) + ndc * 0.5f;
    } else {
      // Behind the camera: point down, toward the side it lies on.
      dir = glm::vec2(local.x, local.y - std::abs(local.z));
    }
    // A target dead centre has no direction and normalize would divide by zero, so the arrow
    // points up.
    if (glm::length(dir) < 1e-6f) dir = glm::vec2(0.f, 1.f);
    s.arrowAngle = glm::degrees(std::atan2(dir.x, dir.y));
    if (!s.onScreen) {
      // The edge point along the direction from the screen's centre.
      const glm::vec2 d = glm::normalize(dir);
      const float reach = 0.5f - edgeMargin;
      // Stretches d until its longer axis meets the margin: with margin 0.05, d (0.8, 0.6) is
      // scaled by 0.5625 and lands at (0.95, 0.8375).
      const float scale = reach / std::max(std::abs(d.x), std::abs(d.y));
      s.screenPosition = glm::clamp(glm::vec2(0.5f) + d * scale, glm::vec2(lo), glm::vec2(hi));
    }
    // The index is taken before push_back, so it is the place s is about to fill. On equal
    // distances the earlier target stays current.
    if (current_ < 0 || s.distance < states_[static_cast<std::size_t>(current_)].distance)
      current_ = static_cast<int>(states_.size());
    states_.push_back(s);
  }
}

}  // namespace engine
