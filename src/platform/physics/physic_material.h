#pragma once
// Surface properties of a collider. Two touching surfaces combine their values by the mode with
// the higher priority (Average < Minimum < Multiply < Maximum).

#include <string>

#include "platform/assets/fields.h"

namespace engine {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;
  // The solver has one friction coefficient per contact: sliding and resting contacts both use
  // dynamicFriction; staticFriction is kept for the game's data.
  float staticFriction = 0.6f;
  float bounciness = 0.f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
  RECORD_FIELDS(name, dynamicFriction, staticFriction, bounciness, frictionCombine, bounceCombine)

  static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
};

}  // namespace engine
