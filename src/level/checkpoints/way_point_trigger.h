#pragma once
// A one-shot analytics gate on the track: the player car entering it counts a way point and sends
// "GamePlay:Mode_<mode>:Level<n>:WayPt<count>", then the gate hides itself.

#include "platform/core/component.h"

class WayPointTrigger : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
