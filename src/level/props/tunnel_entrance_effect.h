#pragma once
// A tunnel's fog: the player car entering fades the scene fog to the darker tunnel fog over
// `EnterChangeSpeed` seconds, leaving fades it back over `ExitChangeSpeed`. Each fade starts from
// the fog as it is at that moment and stops the one running.

#include "level/props/fog_details.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"

class TunnelEntranceEffect : public engine::Component {
 public:
  FogDetails OriginalFogDetails;
  FogDetails DarkerFogDetails;
  float EnterChangeSpeed = 5.f;
  float ExitChangeSpeed = 5.f;
  bool tunnelFogEnabled = false;
  float originalFogEndDistance = 0.f;
  int IgnoreCounter = 1;  // kept for the layouts; counts nothing
  RECORD_FIELDS(OriginalFogDetails, DarkerFogDetails, EnterChangeSpeed, ExitChangeSpeed,
                tunnelFogEnabled, IgnoreCounter)

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The player car comes in (the darker fog) or goes out (the original fog again).
  void Enter();
  void Exit();
  // The fog of the render settings moves to `target` over `duration` seconds of game time.
  engine::Routine FogTransition(FogDetails target, float duration);

 private:
  void StartTransition(const FogDetails& target, float duration);
  engine::RoutineHandle transition_;
};
