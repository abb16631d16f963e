/*
 * Measures how far the watched car moved since the last frame, turns that into a speed and eases
 * the camera's field of view toward a matching target.
 */
#include "level/effects/mobile_motion_blur.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"

REGISTER_COMPONENT(MobileMotionBlur)

void MobileMotionBlur::Start() {
  mainCamera = gameObject().GetComponent<engine::Camera>();
  if (engine::GameObject* car = carTransform.Get()) lastCarPosition = car->transform().Position();
}

void MobileMotionBlur::Update() {
  engine::GameObject* car = carTransform.Get();
  engine::Camera* cam = mainCamera.Get();
  const float dt = engine::Time::deltaTime();
  if (!car || !cam || dt <= 0) return;
  const glm::vec3 now = car->transform().Position();
  const float speed = glm::distance(now, lastCarPosition) / dt;
  lastCarPosition = now;
  // With the defaults, 10 m/s gives 0.5 and a target of 95 degrees; from 15 m/s up it is the full
  // 100.
  const float intensity = std::clamp((speed - minSpeedForBlur) * blurMultiplier, 0.f, 1.f);
  const float target = 90.f + 10.f * intensity;
  cam->fieldOfView += (target - cam->fieldOfView) * std::clamp(5.f * dt, 0.f, 1.f);
}
