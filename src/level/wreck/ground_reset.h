#pragma once
// A volume under the track: the player's car falling into it is put back on the track. In arena
// and air-borne levels a fall also counts against the level, once per cool-down
// (`GamePlayManager::GroundResetTimer`, 2 s); the second counted fall fails the level. Only an
// undecided level counts falls or puts the car back.

#include "platform/core/component.h"

class GroundReset : public engine::Component {
 public:
  static constexpr float kCoolDown = 2.f;

  void OnTriggerEnter(engine::Collider& other) override;

  // The fall rule on its own, for the player's car: true when it failed the level.
  bool PlayerFell();
};
