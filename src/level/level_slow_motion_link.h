#pragma once
// The level's share of slow motion: a wreck turns the chase camera to the wreck and back, and the
// dashboard shows in full again once time runs normally. Owned by the level controller, which
// registers it in its World; the link empties itself when the controller goes.

#include "presentation/slow_motion_link.h"

class GamePlayManager;

class LevelSlowMotionLink : public SlowMotionLink {
 public:
  explicit LevelSlowMotionLink(GamePlayManager& level) : level_(level) {}

  void ChangeWreckageState(bool wreck) override;
  void ShowFullDashboard() override;

 private:
  GamePlayManager& level_;
};
