#pragma once
// The chase camera that follows the player car. It moves its own object (the rig); the game's
// main camera sits on the rig's pivot (its first child's first child). After the start cut-scene
// it blends from the last shot into the chase position (the start damping) and then starts the
// game; a skip starts it without the blend.

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/wheel_collider.h"

#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {
class Camera;
}

GAME_ENUM(CameraMode, TPS, FPS, WHEEL, FIXED, CINEMATIC, TOP, WRECKAGE)

class VXT_CarControllerV3;

class CameraTarget {
 public:
  // The followed car's vehicle controller.
  engine::Ref<VXT_CarControllerV3> playerVehicle;
};

// What the chase step reads from the car each frame.
struct ChaseInput {
  float speed = 0;         // |speed| in the controller's unit
  float maxspeed = 1;      // the car's top speed, same unit
  int gear = 3;            // low gears (0 to 2) turn the camera more slowly
  bool grounded = true;    // any wheel on the ground
  bool reversing = false;  // driving backwards
  bool drifting_or_nitro = false;
};

class VXT_Camera : public engine::Component {
  INVOKABLE(VXT_Camera, DelayedGameStart, SkipCutscene)

 public:
  CameraTarget cameraTarget;
  engine::Ref<engine::Camera> actualCamera;
  engine::Ref<engine::GameObject> pivot;
  CameraMode cameraMode = CameraMode::TPS;
  CameraMode lastCameraMode = CameraMode::TPS;
  bool IsForcedCameraChange = false;
  float TPSDistance = 6.f, TPSHeight = 2.f;
  float MinTpsDistance = 5.f, MaxTpsDistance = 7.f, MinTpsHeight = 1.5f, MaxTpsHeight = 2.5f;
  float ReverseTpsDistance = 6.f, ReverseTpsHeight = 2.f;
  float TPSRotationDamping = 0.7f;
  float TPSPitch = 10.f, TPSYaw = 0.f;
  glm::vec3 TPSOffset{0.f};
  float TPSTiltMaximum = 15.f, TPSTiltMultiplier = 1.5f;
  bool TPSAutoFocus = false, TPSAutoReverse = true;
  float targetFieldOfView = 60.f, TPSMinimumFOV = 40.f, TPSMaximumFOV = 60.f;
  float cameraLerpSpeed = 150.f, CameraMotionLerpIncreaseFactor = 1.2f;
  float InAirDistanceFactor = 0.f, InAirHeightFactor = 0.f;
  float InAirDistanceFactorAmount = 0.f, InAirHeightFactorAmount = 0.f;
  float InSideWayDistanceFactor = 0.f;
  // Side-way camera zones unlock these while the car is inside them.
  bool TPSLockX = true, TPSLockY = true, TPSCollision = true, useOrbitInTPSCameraMode = true;
  bool IsStartNitroEffectShown = false;
  bool lookBackNow = false;
  float DelayTimer = 0.f;
  bool ForceLookBack = false;
  bool useOcclusion = false;
  int occlusionLayerMask = ~0;
  bool DoMovementDamp = false;
  float DampingTimer = 0.f, DampingTotalDuration = 0.f;
  float DampPositionMovementThreshold = 0.35f;
  glm::quat TPSLastRotation{1, 0, 0, 0};
  glm::vec3 OrignalOffset{0.f};
  float OrignalPitchFalue = 10.f;
  bool rotationAppliedThisFrame = false;
  RECORD_FIELDS(actualCamera, pivot, cameraMode, MinTpsDistance, MaxTpsDistance, MinTpsHeight,
                MaxTpsHeight, ReverseTpsDistance, ReverseTpsHeight, TPSRotationDamping, TPSPitch,
                TPSYaw, TPSOffset, TPSAutoReverse, TPSMinimumFOV, TPSMaximumFOV, cameraLerpSpeed,
                CameraMotionLerpIncreaseFactor, OrignalOffset, OrignalPitchFalue, useOcclusion,
                occlusionLayerMask)

  void SetTarget(VXT_CarControllerV3* vehicle);
  // The end of the start cut-scene hands the camera over with (0.55, true); the length is not
  // used. Ignored while a damping runs.
  void StartCameraDampingTovane(float unused, bool from_cutscene);
  void SkipCutscene();
  void DelayedGameStart();
  void ChangeWreckageState(bool wreck);

  // The rendering camera: found once as the first child of the rig's first child (the pivot),
  // else `actualCamera`, and kept while cut-scenes seat it elsewhere.
  engine::Camera* MainCamera() const;
  // The pivot the main camera sits on during play (the rig's first child).
  engine::GameObject* Pivot() const;

  // One chase step's framing rules: field of view, distance and height from the car's state.
  void ApplyFraming(const ChaseInput& in, float dt);
  // The jump's and camera zones' fixed view: stays put, watches the car, follows on a leash.
  void FixedView(float dt);
  // The rotation damping of a chase or wreck step in this gear.
  float RotationDamping(int gear) const;

  void LateUpdate() override;

 private:
  engine::Routine CameraDamp(bool from_cutscene);
  void GameStartSteps();
  ChaseInput ReadTarget() const;
  // Pulls the camera in front of solid scenery between it and the car.
  glm::vec3 Unoccluded(const glm::vec3& camera) const;

  engine::RoutineHandle damping_;
  mutable engine::Ref<engine::Camera> main_camera_;
  // The wheel last found on the ground: asked first, as it is most often still down.
  mutable engine::Ref<engine::WheelCollider> grounded_wheel_;
  mutable std::vector<engine::RaycastHit> occlusion_hits_;  // the last look's, storage kept
};
