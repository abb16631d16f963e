#pragma once
// On a level layout: marks the layout's end checkpoint in the environment's shared checkpoint
// path as the lap line. Layouts of one environment share that path and start at different
// places, so the line belongs to the layout, not to the environment's waypoint set.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class LayoutLapLine : public engine::Component {
 public:
  int CheckPointIndex = 0;  // into the player waypoint list
  RECORD_FIELDS(CheckPointIndex)

  void Start() override;
  // Marks the line now; false (logged) when the index is outside the path.
  bool Mark();
};
