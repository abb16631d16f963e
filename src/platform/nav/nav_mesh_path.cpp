/*
 * Adds up the legs between neighbouring corners; fewer than two corners give zero.
 */
#include "platform/nav/nav_mesh_path.h"

#include <glm/geometric.hpp>

namespace engine {

float NavMeshPath::Length() const {
  float total = 0.f;
  for (std::size_t i = 1; i < corners.size(); ++i)
    total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

}  // namespace engine
