#pragma once
// An air-borne deck trigger: the player car's wings open and it spins once on entering; a
// one-time trigger then hides itself.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class CarTriggers : public engine::Component {
 public:
  bool IsOneTime = true;
  bool IsAirCamSwitch = false;  // kept for the layouts; switches nothing
  bool IsWingsOpen = false;
  bool IsCarRotate = false;
  RECORD_FIELDS(IsOneTime, IsAirCamSwitch, IsWingsOpen, IsCarRotate)

  void OnTriggerEnter(engine::Collider& other) override;
};
