#pragma once
// On a camera object inside a start cut-scene: each time the object becomes active it makes this
// camera the one the main camera sits in.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class IntroCamModel;

class VxtCamSwitch : public engine::Component {
 public:
  engine::Ref<IntroCamModel> _CamModel;
  RECORD_FIELDS(_CamModel)

  void OnEnable() override;
};
