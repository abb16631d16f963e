#pragma once
// At the layout's start, shows (`status`) or hides the level's switchable objects
// (GamePlayManager.ThingsToTurnOff) at the listed indices. `Names` labels the indices for whoever
// authors the layout.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class ObjectToogler : public engine::Component {
 public:
  bool status = false;
  std::vector<std::string> Names;
  std::vector<int> Index;
  RECORD_FIELDS(status, Names, Index)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Toggle() {}
};
