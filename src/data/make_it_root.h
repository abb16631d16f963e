#pragma once
// Detaches its object from its parent when created, so the object can survive scene loads.

#include "platform/core/component.h"

class MakeItRoot : public engine::Component {
 public:
  void Awake() override;
};
