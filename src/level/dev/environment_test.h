#pragma once
// Test-scene button: loads the scene of a build index.

#include "platform/core/component.h"

class EnvironmentTest : public engine::Component {
 public:
  void LoadScene(int index);
};
