#pragma once
// Marks its object to survive scene loads when the component starts.

#include "platform/core/component.h"

class NonDestroyAble : public engine::Component {
 public:
  void Start() override;
};
