#pragma once
// Test-scene helper: starts its car a second after it starts, without the level flow; its
// button reloads the scene.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class VXT_CarControllerV3;

class AutoStartCar : public engine::Component {
  INVOKABLE(AutoStartCar, StartEngine, ResetScene)

 public:
  engine::Ref<VXT_CarControllerV3> _Car;
  RECORD_FIELDS(_Car)

  void Start() override;
  void StartEngine();
  void ResetScene();
};
