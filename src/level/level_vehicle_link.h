#pragma once
// The level's answers to the vehicle module: the game state and timers of the level controller,
// the player car's zone flags and wings, the drift assist's checkpoint progress, the chase
// camera's forced view and the HUD's nitro widgets. Owned by the level controller; the vehicle link
// empties itself when the controller goes.

#include <optional>

#include "level/vehicle/vxt_game_link.h"

class GamePlayManager;

class LevelVehicleLink : public VXT_LevelLink {
 public:
  explicit LevelVehicleLink(GamePlayManager& level) : level_(level) {}

  bool IsGameRunning() const override;
  bool IsCutscene() const override;
  float GamePlayTimer() const override;
  void AddInAirTime(float seconds) override;
  void CountRampJump() override;
  void ShowEnvironmentBoundaries() override;
  std::optional<VXT_Pose> PlayerStartingPosition() const override;
  bool IsInRampJumpArea() const override;
  bool IsInStuntPathArea() const override;
  bool IsInsideRamp() const override;
  void ClearAreaFlags() override;
  bool CurrentWingsState() const override;
  void SetWingsState(bool open) override;
  bool IsUsingNos() const override;
  bool IsDrifting() const override;
  std::optional<glm::vec3> LastPassedWayPoint() const override;
  glm::vec3 LastPassedPosition() const override;
  std::optional<glm::vec3> GetCurrentWayPoint() const override;
  void ClearForcedFixedCamera() override;
  // The HUD's nitro widgets; the nitro button is the controls canvas's when the HUD names none.
  VXT_UIController* NitroBtn() const override;
  engine::Image* NitroImage() const override;
  engine::Image* NitroBarImage() const override;
  engine::Image* NitroBarIncreaseImage() const override;

 private:
  GamePlayManager& level_;
};
