#pragma once
// A speed blur for phones: the camera it sits on widens its view toward 100 degrees as the car
// it watches goes faster than `minSpeedForBlur` (metres a second), and narrows back to 90.

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"

class MobileMotionBlur : public engine::Component {
 public:
  engine::Ref<engine::GameObject> carTransform;
  float blurMultiplier = 0.1f;
  float minSpeedForBlur = 5;
  engine::Ref<engine::Camera> mainCamera;
  glm::vec3 lastCarPosition{0.f};
  RECORD_FIELDS(carTransform, blurMultiplier, minSpeedForBlur)

  void Start() override;
  void Update() override;
};
