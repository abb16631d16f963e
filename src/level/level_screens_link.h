#pragma once
// The level's answers to the in-level HUD and the result screens (its facts, the intro skip
// buttons, hiding the car, a revive). Owned by the level controller, which registers it in its
// World; the link empties itself when the controller goes.

#include "level/level_screens.h"

class GamePlayManager;

class LevelScreensLink : public LevelScreens {
 public:
  explicit LevelScreensLink(GamePlayManager& level) : level_(level) {}

  LevelFacts Facts() const override;
  void HidePlayerCar() override;
  void ReviveLevel() override;
  void ShowControls(bool shown) override;
  bool ControlsShown() const override;
  void RestorePlayerHealth(float health) override;
  void SkipCarCutScene() override;
  void SkipEnvironmentOverviewCutScene() override;

 private:
  GamePlayManager& level_;
};
