/*
 * Rebuilds a lane's cached positions, running distances and segment lengths from its child
 * transforms, so a waypoint moved later goes unnoticed until the next Refresh.
 */
#include "platform/traffic/traffic_lane.h"

#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"

namespace engine {

REGISTER_COMPONENT(TrafficLane)

void TrafficLane::Refresh() {
  points_.clear();
  along_.clear();
  lengths_.clear();
  for (Transform* child : transform().Children()) points_.push_back(child->Position());
  float total = 0.f;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    along_.push_back(total);
    if (i + 1 < points_.size()) {
      lengths_.push_back(glm::distance(points_[i], points_[i + 1]));
      total += lengths_.back();
    }
  }
  // Stored for open lanes too, but only a loop counts it: sides 3, 4, 5 total 12 looping, 7 open.
  if (points_.size() > 1) {
    lengths_.push_back(glm::distance(points_.back(), points_.front()));
    if (loop) total += lengths_.back();
  }
  length_ = total;
}

}  // namespace engine
