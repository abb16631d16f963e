#pragma once
// The endless run's follow camera: glides in from a fixed start pose, then sits above and behind
// the car looking down, shakes on demand, and after game over rolls on a few metres to a stop
// with the wreck still in view.

#include <glm/vec3.hpp>

#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"

namespace EndlessRacer {
class PlayerController;
}

class PlayerCamera : public engine::Component {
 public:
  enum class CameraMode : int { Top = 0, TPS = 1, FPS = 2 };

  static inline engine::Ref<PlayerCamera> Instance;

  CameraMode cameraMode = CameraMode::Top;
  engine::Ref<engine::GameObject> audioListener;
  int cameraSwitchCount = 0;
  bool _shakeCamera = false;
  float targetFieldOfView = 50;
  float topFOV = 48;
  float tpsFOV = 55;
  float fpsFOV = 65;
  engine::Ref<engine::GameObject> playerCar;
  engine::Ref<engine::CharacterController> playerRigid;
  engine::Ref<EndlessRacer::PlayerController> _playerController;
  engine::Ref<engine::Camera> cam;
  glm::vec3 targetPosition{0.f};
  float distance = 8;
  float height = 8.5f;
  float rotation = 30;
  float currentT = 0;
  float oldT = 0;
  float speed = 0;
  float maxShakeAmount = 0.25f;
  float shakeSpeed = 1;
  float _deadTime = 0;
  // How far the camera rolls on past the crash, and how fast its roll dies away (per second).
  static constexpr float kGameOverGlide = 1.5f;
  static constexpr float kGameOverGlideDecay = 4.f;
  float glide_left_ = 0;
  engine::Ref<engine::GameObject> mirrors;
  RECORD_FIELDS(targetFieldOfView, topFOV, tpsFOV, fpsFOV, playerCar, distance, height, rotation,
                maxShakeAmount, shakeSpeed, mirrors)

  INVOKABLE(PlayerCamera, StopShakeCamera, ChangeCamera)
  void ShakeCamera(float duration);
  void StopShakeCamera() { _shakeCamera = false; }
  void ChangeCamera() { cameraSwitchCount = (cameraSwitchCount + 1) % 3; }
  void TOP();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  glm::vec3 RandomInUnitSphere();
  // Set on the first frame after game over, so _deadTime is taken only once.
  bool dead_seen_ = false;
};
