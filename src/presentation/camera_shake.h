#pragma once
// Jitters the camera it sits on while the car is fast, burns nitro or drifts. Each request
// restarts the shake time; once it runs out the camera eases back to its rest pose.
//
//   if (CameraShake* shake = CameraShake::Instance.Get()) shake->ShakeCamera(speed, nitro);
//
// By rotation (the default) the jitter is always `rotationMagnitude` degrees; by position it is
// the request's speed-scaled `shakeMagnitude`.

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class CameraShake : public engine::Component {
 public:
  // The last one created.
  static inline engine::Ref<CameraShake> Instance;

  // Blend per frame toward the shaken or the rest pose.
  float smoothSpeed = 0.125f;
  glm::vec3 desiredPosition{0.f};
  glm::vec3 originalPosition{0.f};
  glm::quat originalRotation{1.f, 0.f, 0.f, 0.f};
  bool rotationRotate = true;
  // Seconds of shake left, and the length of one shake (authored).
  float shakeDuration = 0;
  float shakeDuration2 = 0;
  float shakeMagnitude = 0.7f;
  // Degrees.
  float rotationMagnitude = 2;
  RECORD_FIELDS(smoothSpeed, desiredPosition, originalPosition, originalRotation, rotationRotate,
                shakeDuration, shakeDuration2, shakeMagnitude, rotationMagnitude)

  void ShakeCamera(float speed, bool doubleShake);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
};
