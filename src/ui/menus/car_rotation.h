#pragma once
// The showroom's turntable: spins slowly on its own, and under a finger or mouse drag that does
// not start on the interface it turns with the drag and tilts within 30 degrees either way.

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}

class CarRotation : public engine::Component {
 public:
  // Degrees per second of the idle spin.
  float rotationSpeed = 10.f;
  // Degrees per unit of pointer movement, and how fast the stand follows the drag.
  float DragrotationSpeed = 7.f;
  float DragrotationLerp = 7.f;
  float maxZRotation = 30.f;
  float minZRotation = -30.f;
  float currentRotationZ = 0.f;
  glm::vec3 targetRotation{0.f};
  bool isMouseDragging = false;
  float mouseX = 0.f, mouseY = 0.f;
  engine::Ref<engine::GameObject> mainCamera;
  float maxFOV = 60.f, minFOV = 20.f, pinchZoomSpeed = 1.f;
  RECORD_FIELDS(rotationSpeed, DragrotationSpeed, DragrotationLerp, maxZRotation, minZRotation,
                currentRotationZ, targetRotation, isMouseDragging, mainCamera, maxFOV, minFOV,
                pinchZoomSpeed)

  void Start() override;
  void Update() override;

  // One frame of the turntable with this pointer movement (the pointer's press and release as
  // given); the frame time is the game's.
  void Step(float dx, float dy, bool pressed, bool released, bool over_ui, float dt);
};
