#pragma once
// The race as a whole, as the level's screens read it. The racing modes' manager (RaceManager)
// implements it and registers itself in its World; other modes have none.

#include "platform/core/world_link.h"

class RaceStandings {
 public:
  virtual ~RaceStandings() = default;
  // The cars the race keeps in its order.
  virtual int RaceCarCount() const = 0;

  static RaceStandings* Get() { return engine::WorldLink<RaceStandings>::GetOrAdopt(); }
};
