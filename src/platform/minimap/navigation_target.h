#pragma once
// An on-screen navigation element on an object the player is guided to (the next stunt spot):
// the navigation indicator points at it while it is enabled and its object active.

#include <string>

#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/core/component.h"

namespace engine {

class NavigationTarget : public Component {
 public:
  std::string label;
  Color color = Color::White();

  void OnEnable() override;
  void OnDisable() override;

  RECORD_FIELDS(label, color)
};

}  // namespace engine
