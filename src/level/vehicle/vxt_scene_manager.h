#pragma once
// The vehicle module's scene registry: the active player car, its chase camera, its dashboard
// canvas and the main camera. The vehicle's classes find each other through it.

#include "data/scene_instance.h"
#include "level/vehicle/vxt_enums.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class VXT_CarControllerV3;

class VXT_SceneManager : public engine::Component {
 public:
  static inline SceneInstance<VXT_SceneManager> instance;
  // The scene's registry: found in the scene, else created on a new object.
  static VXT_SceneManager& Instance();
  // Raised whenever the active player vehicle changes.
  static inline engine::Event<VXT_CarControllerV3*> OnVehicleChanged;

  engine::Ref<VXT_CarControllerV3> activePlayerVehicle;
  engine::Ref<engine::Component> activePlayerCamera;  // the chase camera (VXT_Camera)
  engine::Ref<engine::GameObject> activePlayerCanvas;
  engine::Ref<engine::GameObject> activeMainCamera;
  DisplayType displayType = DisplayType::Full;
  RECORD_FIELDS(activePlayerVehicle, activePlayerCamera, activePlayerCanvas, activeMainCamera,
                displayType)

  void Awake() override;
  void SetPlayerVehicle(VXT_CarControllerV3* vehicle);
  int ExecutionOrder() const override { return -50; }
};
