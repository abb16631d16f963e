/*
 * Clamps a position into the target box to find its nearest point, then tests that point against
 * the other box, faces included.
 */
#include "endless/my_utils.h"

#include <glm/common.hpp>

namespace EndlessRacer {

bool MyUtils::ContainBounds(const engine::Transform& t, const engine::Bounds& b,
                            const engine::Bounds& target) {
  const glm::vec3 p = glm::clamp(t.Position(), target.min, target.max);
  return glm::all(glm::greaterThanEqual(p, b.min)) && glm::all(glm::lessThanEqual(p, b.max));
}

}  // namespace EndlessRacer
