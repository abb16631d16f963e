#pragma once
// A start cut-scene: seats the game's main camera inside the cut-scene camera that is active
// (`Cam`, set by its VxtCamSwitch), copies that camera's animated field of view each frame, and at
// the end hands the main camera back to the chase camera.

#include <optional>
#include <string_view>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/timeline/signal_receiver.h"

namespace engine {
class Camera;
}

class IntroCamModel : public engine::Component, public engine::SignalReceiver {
  INVOKABLE(IntroCamModel, StopCarCam, StopCarCam_Chase, SkipCarCam, StartWheelsRotation)

 public:
  engine::Ref<engine::GameObject> Cam;
  engine::Ref<engine::Camera> _Camera;
  bool SetFovInUpdate = false;
  RECORD_FIELDS(Cam)

  void SwitchVxtCam(bool Status);
  void StopCarCam();
  void StopCarCam_Chase();
  void SkipCarCam();
  void ShowTutorialStep(int i);
  void StartWheelsRotation();

  bool OnTimelineSignal(std::string_view hook, std::optional<int> arg) override;
  void LateUpdate() override;

 private:
  void EndCarCut();
  void ReseatMainCamera();
};
