#include "level/vxt_camera.h"
#include "level/effects/lights_manager.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/level_tutorial.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"

REGISTER_COMPONENT(VXT_Camera)

namespace {

float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

bool InTutorial() {
  EconomyManager* profile = EconomyManager::instance.Get();
  return profile && profile->IsGamePlayTutorial();
}

glm::quat Yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
// The compass heading of a pose's forward, in degrees. Read from the forward over the ground, so
// a car pitched past upright in the air or on its roof keeps its heading (the Euler yaw of such a
// pose jumps by 180 degrees).
float HeadingOf(const glm::quat& rotation, float fallback) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  if (forward.x * forward.x + forward.z * forward.z < 1e-6f) return fallback;
  return glm::degrees(std::atan2(forward.x, forward.z));
}

glm::quat Pitch(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

}  // namespace

void VXT_Camera::SetTarget(VXT_CarControllerV3* vehicle) {
  cameraTarget.playerVehicle = vehicle;
  cameraMode = CameraMode::TPS;
}

engine::Camera* VXT_Camera::MainCamera() const {
  // The camera found is remembered, so the search through the pivot's first child runs again only
  // when the reference is empty. The result may be null, which LateUpdate checks.
  if (engine::Camera* cam = main_camera_.Get()) return cam;
  if (engine::GameObject* p = Pivot(); p && p->transform().ChildCount() > 0)
    if (auto* cam = p->transform().Child(0)->gameObject().GetComponent<engine::Camera>()) {
      main_camera_ = cam;
      return cam;
    }
  main_camera_ = actualCamera.Get();
  return actualCamera.Get();
}

engine::GameObject* VXT_Camera::Pivot() const {
  if (pivot) return pivot.Get();
  const engine::Transform& rig = transform();
  return rig.ChildCount() > 0 ? &rig.Child(0)->gameObject() : nullptr;
}

void VXT_Camera::StartCameraDampingTovane(float, bool from_cutscene) {
  // A running damping is never restarted; a second request is dropped.
  if (DoMovementDamp) return;
  damping_ = StartCoroutine(CameraDamp(from_cutscene));
}

engine::Routine VXT_Camera::CameraDamp(bool from_cutscene) {
  const bool tutorial = InTutorial();
  const float length = tutorial ? 1.0f : 0.7f;
  DampPositionMovementThreshold = tutorial ? 0.f : 0.35f;
  DampingTimer = 0;
  DampingTotalDuration = length;
  DoMovementDamp = true;
  // LateUpdate blends from this rotation to the chase rotation over DampingTotalDuration.
  TPSLastRotation = transform().Rotation();
  co_await engine::WaitSeconds(length);
  if (from_cutscene) GameStartSteps();
  DoMovementDamp = false;
  damping_ = {};
}

void VXT_Camera::GameStartSteps() {
  // One start request per hand-over: a skip during the damping does not add a second.
  if (!IsInvoking("DelayedGameStart")) Invoke("DelayedGameStart", 0.2f);
  if (LightsManager* lights = LightsManager::instance.Get())
    lights->AssignOrignalYRotationOfPlayerCam();
  if (GamePlayManager* level = GamePlayManager::Instance.Get()) level->TurnOnMiniMap();
  if (InTutorial())
    if (LevelTutorial* lessons = LevelTutorial::Get()) lessons->ShowButtons();
}

void VXT_Camera::SkipCutscene() {
  // The routine must stop first, or its end would run GameStartSteps again. Once stopped it cannot
  // clear DoMovementDamp, so that happens below.
  StopCoroutine(damping_);
  GameStartSteps();
  DoMovementDamp = false;
}

void VXT_Camera::DelayedGameStart() {
  if (EventManager* hub = EventManager::instance.Get()) hub->OnGameStart.Invoke();
}

void VXT_Camera::ChangeWreckageState(bool wreck) {
  if (wreck) {
    cameraMode = CameraMode::WRECKAGE;
    return;
  }
  // ApplyFraming overwrites offset and pitch while the car is wrecked, so both must be restored
  // before normal chasing resumes.
  TPSOffset = OrignalOffset;
  TPSPitch = OrignalPitchFalue;
  cameraMode = CameraMode::TPS;
}

ChaseInput VXT_Camera::ReadTarget() const {
  ChaseInput in;
  // The caller must have checked that there is a target; LateUpdate does so.
  VXT_CarControllerV3* vehicle = cameraTarget.playerVehicle.Get();
  engine::GameObject& car = vehicle->gameObject();
  in.speed = std::fabs(vehicle->speed);
  in.maxspeed = vehicle->maxspeed;
  in.reversing = vehicle->direction != 1;
  in.gear = vehicle->currentGear;
  // Any grounded wheel of the car's active tree; a car without wheels keeps the default. The
  // wheel found last time answers at once while it is still one of them and still down.
  auto listed = [&car](const engine::WheelCollider& w) {
    // As the walk from the car goes: every object from the wheel's up to the car active.
    for (const engine::Transform* t = &w.transform(); t; t = t->Parent()) {
      if (!t->gameObject().ActiveInHierarchy()) return false;
      if (&t->gameObject() == &car) return true;
    }
    return false;
  };
  const engine::WheelCollider* last = grounded_wheel_.Get();
  if (last && last->isGrounded() && listed(*last)) {
    in.grounded = true;
  } else {
    bool has_wheel = false;
    engine::WheelCollider* found = nullptr;
    const bool grounded =
        car.AnyComponentInChildren<engine::WheelCollider>([&](engine::WheelCollider* w) {
          has_wheel = true;
          if (!w->isGrounded()) return false;
          found = w;
          return true;
        });
    if (has_wheel) in.grounded = grounded;
    // With no wheel down this becomes null, so the next frame searches the car again.
    grounded_wheel_ = found;
  }
  if (FakeDrift* drift = FakeDrift::Instance.Get())
    in.drifting_or_nitro = drift->IsDrifting || drift->IsUsingNos;
  return in;
}

void VXT_Camera::ApplyFraming(const ChaseInput& in, float dt) {
  // Looking back only after reversing for the delay.
  if (TPSAutoReverse && in.reversing) {
    if (!lookBackNow) {
      lookBackNow = true;
      DelayTimer = 1.5f;
    } else if (DelayTimer > 0) {
      DelayTimer -= dt;
      if (DelayTimer <= 0)
        if (LightsManager* lights = LightsManager::instance.Get()) lights->OnBrakeLitStop();
    }
  } else {
    lookBackNow = false;
    DelayTimer = 0;
  }
  const bool looking_back = lookBackNow && DelayTimer <= 0;

  InAirDistanceFactor = in.grounded ? 0.f : InAirDistanceFactorAmount;
  InAirHeightFactor = in.grounded ? 0.f : InAirHeightFactorAmount;

  const float band = TPSMaximumFOV - TPSMinimumFOV;
  if (in.drifting_or_nitro) {
    if (!IsStartNitroEffectShown) {
      IsStartNitroEffectShown = true;
      targetFieldOfView = TPSMinimumFOV + band * Clamp01(in.speed / cameraLerpSpeed *
                                                         CameraMotionLerpIncreaseFactor * 10.f);
    } else {
      // A drift may lift the bottom of the band over its top; clamp within whichever way round.
      targetFieldOfView =
          std::clamp(targetFieldOfView - 25.f * dt, std::min(TPSMinimumFOV, TPSMaximumFOV),
                     std::max(TPSMinimumFOV, TPSMaximumFOV));
    }
  } else {
    const float top = in.maxspeed > 0 ? in.maxspeed : 1.f;
    targetFieldOfView = TPSMinimumFOV + band * Clamp01(in.speed / top);
    const float f = band > 0 ? (targetFieldOfView - TPSMinimumFOV) / band : 0.f;
    if (in.grounded) {
      TPSDistance =
          MaxTpsDistance + (MinTpsDistance + InSideWayDistanceFactor - MaxTpsDistance) * f;
      TPSHeight = MaxTpsHeight + (MinTpsHeight + InAirHeightFactor - MaxTpsHeight) * f;
    } else {
      const float s = 3 * f * f - 2 * f * f * f;
      TPSDistance = (MinTpsDistance + InAirDistanceFactor) * s + MaxTpsDistance * (1 - s);
      TPSHeight = (MinTpsHeight + InAirHeightFactor) * s + MaxTpsHeight * (1 - s);
    }
  }
  if (looking_back) {
    TPSDistance = ReverseTpsDistance;
    TPSHeight = ReverseTpsHeight;
  }
  if (cameraMode == CameraMode::WRECKAGE) {
    TPSOffset = glm::vec3(0, 0.03f, -1.5f);
    TPSPitch = -8.f;
    if (looking_back || ForceLookBack) {
      TPSDistance = ReverseTpsDistance + 2.f;
      TPSHeight = ReverseTpsHeight + 0.2f;
    }
  }
}

glm::vec3 VXT_Camera::Unoccluded(const glm::vec3& camera) const {
  const engine::Transform& car = cameraTarget.playerVehicle->transform();
  // From the car's roof, not its pivot at the wheels' feet: on a ramp the pivot sits inside the
  // ramp's box, the ray met the ramp's underside at once and the camera went into the car.
  const glm::vec3 from = car.Position() + glm::vec3(0, 1, 0);
  const glm::vec3 to_camera = camera - from;
  const float distance = glm::length(to_camera);
  if (distance < 1e-4f) return camera;
  std::vector<engine::RaycastHit>& hits = occlusion_hits_;
  engine::Physics::RaycastAll(from, to_camera / distance, hits, distance, occlusionLayerMask,
                              engine::QueryTriggerInteraction::Ignore);
  const engine::Transform* car_root = &cameraTarget.playerVehicle->gameObject().transform();
  for (const engine::RaycastHit& hit : hits) {
    if (!hit.collider || hit.collider->transform().IsChildOf(*car_root)) continue;
    // A face turned away from the car is the far side of something the ray starts in.
    if (glm::dot(hit.normal, to_camera) > 0) continue;
    glm::vec3 p = hit.point + 0.2f * hit.normal;
    CarProperties* props = CarProperties::_CarProperties.Get();
    if (props && props->IsSideWayCam) p.z -= 5.f;
    return p;
  }
  return camera;
}

float VXT_Camera::RotationDamping(int gear) const {
  // Gears 0 to 2 make the camera turn faster, less so for a wreck. A damping of 0.5 in gear 1
  // becomes 0.75 when chasing, which turns 15 percent of the remaining way in a frame of 0.02 s.
  const float low_gears = gear >= 0 && gear <= 2 ? 1.f : 0.f;
  return TPSRotationDamping + low_gears * (cameraMode == CameraMode::WRECKAGE ? 0.15f : 0.25f);
}

// The fixed view of a jump or a camera zone stays where the chase left it and turns to watch
// the car; a car that flies further than the leash drags the camera after it, so the view never
// loses the car while it is in the air.
void VXT_Camera::FixedView(float dt) {
  const glm::vec3 car = cameraTarget.playerVehicle->transform().Position() + glm::vec3(0, 0.5f, 0);
  engine::Transform& rig = transform();
  glm::vec3 position = rig.Position();
  const float leash = std::max(MaxTpsDistance + 2.f, 4.f) * 2.f;
  const glm::vec3 to_camera = position - car;
  const float distance = glm::length(to_camera);
  if (distance > leash) {
    position = car + to_camera * (leash / distance);
    rig.SetPosition(position);
  }
  const glm::vec3 look = car - position;
  if (glm::length(look) < 1e-3f) return;
  const glm::quat watch = engine::Transform::LookRotation(glm::normalize(look));
  // A quick turn: the car's speed across the view in the air is large.
  rig.SetRotation(glm::slerp(rig.Rotation(), watch, Clamp01(12.f * dt)));
}

void VXT_Camera::LateUpdate() {
  rotationAppliedThisFrame = false;
  if (!cameraTarget.playerVehicle) return;
  if (cameraMode == CameraMode::FIXED) {
    FixedView(engine::Time::deltaTime());
    return;
  }
  if (cameraMode != CameraMode::TPS && cameraMode != CameraMode::WRECKAGE) return;
  const float dt = engine::Time::deltaTime();
  const ChaseInput in = ReadTarget();
  ApplyFraming(in, dt);

  const engine::Transform& car = cameraTarget.playerVehicle->transform();
  float yaw = HeadingOf(car.Rotation(), car.EulerAngles().y) + TPSYaw;
  if ((lookBackNow && DelayTimer <= 0) || (cameraMode == CameraMode::WRECKAGE && ForceLookBack))
    yaw += 180.f;
  CarProperties* props = CarProperties::_CarProperties.Get();
  if (props && props->IsForceSetCam) yaw -= 90.f;
  const glm::quat chase_rotation = Yaw(yaw) * Pitch(TPSPitch);
  const glm::vec3 chase_position = car.Position() + Yaw(yaw) * glm::vec3(0, 0, -TPSDistance) +
                                   glm::vec3(0, TPSHeight, 0) + chase_rotation * TPSOffset;

  engine::Transform& rig = transform();
  if (DoMovementDamp) {
    const float fraction =
        DampingTotalDuration > 0 ? Clamp01(DampingTimer / DampingTotalDuration) : 1.f;
    rig.SetRotation(glm::slerp(TPSLastRotation, chase_rotation, fraction));
    if (fraction > 0.35f)
      rig.SetPosition(glm::mix(rig.Position(), chase_position, Clamp01(0.8f * dt)));
    DampingTimer += dt;
  } else {
    const float damping = RotationDamping(in.gear);
    const glm::quat turned =
        glm::slerp(rig.Rotation(), chase_rotation, Clamp01(damping * 10.f * dt));
    rig.SetRotation(turned);
    // The camera stands behind the car along the way it looks now, not the way it is still
    // turning to: while the turn lags (a slow-motion jump, a spin in the air) the car stays in
    // the middle of the view instead of sliding out of it.
    const glm::quat view_yaw = Yaw(HeadingOf(turned, yaw));
    const glm::vec3 behind = car.Position() + view_yaw * glm::vec3(0, 0, -TPSDistance) +
                             glm::vec3(0, TPSHeight, 0) + turned * TPSOffset;
    rig.SetPosition(useOcclusion ? Unoccluded(behind) : behind);
  }
  rotationAppliedThisFrame = true;
  if (engine::Camera* cam = MainCamera()) cam->fieldOfView = targetFieldOfView;
}
