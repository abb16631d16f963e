#pragma once
// A trigger volume on the race route: a car crossing it advances its race progress, and the
// player's first crossing of each volume counts a checkpoint for analytics.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class RaceCollider : public engine::Component {
 public:
  int WayPointdex = 0;
  RECORD_FIELDS(WayPointdex)

  void OnTriggerEnter(engine::Collider& other) override;
};
