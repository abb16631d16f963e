#pragma once
// The vehicle input manager: each frame, before the cars update, it fills the active player car's
// raw inputs from the keyboard (W/S or the arrows to drive and brake, A/D or the arrows to steer,
// space for the handbrake, shift or N for nitro) and, when mobile controls are on, from the
// on-screen controls too: each input takes the stronger of the two.

#include "data/scene_instance.h"
#include "level/vehicle/vxt_inputs.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"

class VXT_InputManager : public engine::Component {
 public:
  static inline SceneInstance<VXT_InputManager> instance;
  // The scene's input manager: found in the scene, else created on a new object.
  static VXT_InputManager& Instance();

  VXT_Inputs inputs;
  bool gyroUsed = false;
  RECORD_FIELDS(gyroUsed)

  void Awake() override;
  void Update() override;
  int ExecutionOrder() const override { return -40; }

  // The driving keys held this frame.
  static VXT_Inputs KeyboardInputs();

  // A developer key: pressed this frame and the game runs with --dev.
  static bool DevKeyDown(std::string_view key);
};
