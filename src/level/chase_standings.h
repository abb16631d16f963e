#pragma once
// The chase as the level's screens read it. The chase mode's manager (ChaseManager) implements it
// and registers itself in its World; other modes have none.

#include "platform/core/world_link.h"

class ChaseStandings {
 public:
  virtual ~ChaseStandings() = default;
  // Opponents wrecked so far.
  virtual int CarsChased() const = 0;

  static ChaseStandings* Get() { return engine::WorldLink<ChaseStandings>::GetOrAdopt(); }
};
