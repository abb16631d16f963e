#pragma once
// A stretch seen from the side: the chase camera is unlocked and pulled out while the player car
// is inside. `IsForceSet` stays on the car after it leaves, until the next zone.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class SideWayCamTrigger : public engine::Component {
 public:
  bool IsForceSet = false;
  RECORD_FIELDS(IsForceSet)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
