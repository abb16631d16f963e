/*
 * Jitters its transform around the rest pose that Start records. ShakeCamera only sets a timer and
 * a strength; LateUpdate spends them, blending the current pose toward a fresh random target each
 * frame while time is left and toward the rest pose afterwards.
 */
#include "presentation/camera_shake.h"

#include <algorithm>
#include <glm/ext/quaternion_common.hpp>
#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"

REGISTER_COMPONENT(CameraShake)

void CameraShake::Awake() {
  Instance = this;
}

void CameraShake::Start() {
  originalPosition = transform().LocalPosition();
  originalRotation = transform().LocalRotation();
}

void CameraShake::ShakeCamera(float speed, bool doubleShake) {
  shakeDuration = shakeDuration2;
  // Used only when shaking by position: speed 300 gives 300 / 1500 = 0.2, or 0.6 for a double
  // shake.
  shakeMagnitude = speed / 1500.f * (doubleShake ? 3.f : 1.f);
}

void CameraShake::LateUpdate() {
  engine::Transform& t = transform();
  const float blend = std::clamp(smoothSpeed, 0.f, 1.f);
  // Read before the timer is lowered below, so the frame that uses up the last of it still shakes.
  const bool shaking = shakeDuration > 0.f;
  if (rotationRotate) {
    glm::quat target = originalRotation;
    if (shaking)
      target =
          originalRotation * engine::Transform::QuatFromEuler(
                                 engine::Random::Global().InsideUnitSphere() * rotationMagnitude);
    t.SetLocalRotation(glm::normalize(glm::slerp(t.LocalRotation(), target, blend)));
  } else {
    glm::vec3 target = originalPosition;
    if (shaking) {
      desiredPosition =
          originalPosition + engine::Random::Global().InsideUnitSphere() * shakeMagnitude;
      target = desiredPosition;
    }
    t.SetLocalPosition(t.LocalPosition() + (target - t.LocalPosition()) * blend);
  }
  if (shaking) shakeDuration -= engine::Time::deltaTime();
}
