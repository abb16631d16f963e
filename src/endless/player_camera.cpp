/*
 * Follows the player's car from above and behind, moving the camera in LateUpdate and easing its
 * follow rate, speed, in FixedUpdate. During the run, TOP works out a target from the car's
 * position and closes part of the gap each frame. The latest step along z is kept in currentT,
 * from which game over makes a short, fading glide. Start looks up the controller once, so
 * playerCar must be set by then.
 */
#include "endless/player_camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "endless/player_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/clock.h"
#include "platform/core/world.h"

REGISTER_COMPONENT(PlayerCamera)

namespace {
float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
}  // namespace

void PlayerCamera::Awake() {
  Instance = this;
}

void PlayerCamera::Start() {
  cam = gameObject().GetComponent<engine::Camera>();
  if (playerCar) _playerController = playerCar->GetComponent<EndlessRacer::PlayerController>();
  transform().SetPose(glm::vec3(2.f, 1.f, 55.f),
                      engine::Transform::QuatFromEuler(glm::vec3(0.f, -40.f, 0.f)));
  if (auto* own = gameObject().GetComponent<engine::AudioListener>())
    gameObject().world().Destroy(*own);
  engine::GameObject& listener = gameObject().world().CreateObject("Audio Listener", &transform());
  listener.AddComponent<engine::AudioListener>();
  audioListener = &listener;
  oldT = transform().Position().z;
}

void PlayerCamera::ShakeCamera(float duration) {
  // A request during a running shake is dropped, so it neither restarts nor lengthens it: a 0.25 s
  // crash shake inside a 0.5 s landing shake changes nothing.
  if (_shakeCamera) return;
  _shakeCamera = true;
  Invoke("StopShakeCamera", duration);
}

// Draws points in the enclosing cube until one falls inside the sphere, which keeps the spread
// uniform; about 52% pass, so two tries are typical.
glm::vec3 PlayerCamera::RandomInUnitSphere() {
  engine::Random& random = gameObject().world().random();
  for (;;) {
    const glm::vec3 p(random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

void PlayerCamera::TOP() {
  const float dt = engine::Time::deltaTime();
  const glm::quat want = engine::Transform::QuatFromEuler(glm::vec3(rotation, 0.f, 0.f));
  transform().SetRotation(glm::slerp(transform().Rotation(), want, Clamp01(2.f * dt)));
  const glm::vec3 f = transform().Forward();
  const glm::vec3 car = playerCar->transform().Position();
  // The horizontal part of the view direction sets the gap: pitched down 30 degrees with distance
  // 8, the camera aims for about 6.9 behind the car. The height is a world height, not one above
  // the car.
  targetPosition = glm::vec3(car.x - f.x * distance, height, car.z - f.z * distance);
  if (_shakeCamera) targetPosition += RandomInUnitSphere() * shakeSpeed * maxShakeAmount;
  const glm::vec3 p = transform().Position();
  // At speed 0 the camera holds its pose; the clamp makes a high speed land on the target instead
  // of overshooting it.
  transform().SetPosition(p + (targetPosition - p) * Clamp01(dt * speed));
  targetFieldOfView = topFOV;
}

void PlayerCamera::LateUpdate() {
  if (playerCar) {
    auto* cc = playerCar->GetComponent<engine::CharacterController>();
    if (playerRigid.Get() != cc) playerRigid = cc;
  }
  if (!cam) {
    cam = gameObject().GetComponent<engine::Camera>();
  } else if (playerCar && playerRigid) {
    targetPosition = playerCar->transform().Position();
    engine::Camera& c = *cam;
    c.fieldOfView += (targetFieldOfView - c.fieldOfView) * Clamp01(3.f * engine::Time::deltaTime());
    if (_playerController && _playerController->gameover) {
      const float now = engine::Time::time();
      if (!dead_seen_) {
        dead_seen_ = true;
        _deadTime = now;
        glide_left_ = kGameOverGlide;
      }
      if (now - _deadTime <= 10.f) {
        // The camera rolls on from its last step but slows to a stop within a metre and a half: at
        // the run's speed its last step for 10 s carried it hundreds of metres past the wreck,
        // and the game-over screen stood over an empty road.
        const float dt = engine::Time::deltaTime();
        // currentT is the previous step, so the decay compounds: at 60 frames per second a last
        // step of 0.5 becomes 0.47, 0.44, 0.41, and the 1.5 budget cuts the fourth to about 0.19.
        const float step =
            std::min(std::max(currentT, 0.f) * std::exp(-kGameOverGlideDecay * dt), glide_left_);
        glide_left_ -= step;
        glm::vec3 p = transform().Position();
        p.z += step;
        transform().SetPosition(p);
      }
    } else {
      if (cameraMode == CameraMode::Top) {
        TOP();
        if (mirrors) mirrors->SetActive(false);
      }
      if (audioListener) {
        // The listener takes the car's x, so the sound balance follows the lane, but keeps the
        // camera's height and z.
        const glm::vec3 car = playerCar->transform().Position();
        const glm::vec3 me = transform().Position();
        audioListener->transform().SetPosition(glm::vec3(car.x, me.y, me.z));
      }
    }
    cameraMode = static_cast<CameraMode>(std::clamp(cameraSwitchCount, 0, 2));
  }
  const float z = transform().Position().z;
  currentT = z - oldT;
  oldT = z;
}

void PlayerCamera::FixedUpdate() {
  engine::CharacterController* cc = playerRigid.Get();
  if (!cc) return;
  const glm::vec3 v = cc->velocity();
  speed += Clamp01(1.5f * engine::Time::deltaTime()) * (3.6f * glm::dot(v, v) - speed);
}
