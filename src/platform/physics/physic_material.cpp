/*
 * Mixes one property of two touching surfaces, taking the higher of their two modes.
 */
#include "platform/physics/physic_material.h"

#include <algorithm>

namespace engine {

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b,
                              PhysicMaterialCombine mb) {
  // The enum's declaration order is the priority: Average with Multiply multiplies, so 0.6 and 0.5
  // give 0.3.
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Average:
      return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

}  // namespace engine
