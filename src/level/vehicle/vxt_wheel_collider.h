#pragma once
// The game's half of a car wheel, on the same object as the physics wheel (engine::WheelCollider):
// which wheel drives, steers and brakes, the ground material and its grip, slips, skid marks and
// skid sound, the burnout particle and the wheel model's spin. The car controller runs each
// wheel's step from its own physics step, in wheel order, so the order never depends on creation.

#include <cstddef>
#include <string>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_friction_curve.h"

class VXT_CarControllerV3;
struct VXT_GroundMaterial;
namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

class VXT_WheelCollider : public engine::Component {
 public:
  engine::Ref<engine::GameObject> wheelModel;
  engine::Ref<engine::GameObject> customWheelParticle;  // the burnout particle
  int ParticlegroundIndex = 0;
  int SkidMarksgroundIndex = 0;
  bool ForcedSkidMarks = false;
  bool IgnoreSkidSound = false;
  bool IsAiBasedWheel = false;
  bool canPower = false;
  float powerMultiplier = 1;
  bool canSteer = false;
  float steeringMultiplier = 1;
  bool canBrake = true;
  float brakingMultiplier = 1;
  bool canHandbrake = false;
  float handbrakeMultiplier = 1;
  float toe = 0;
  float wheelWidth = 0.25f;
  bool deflated = false;
  float deflatedStiffnessMultiplier = 0.5f;
  RECORD_FIELDS(wheelModel, customWheelParticle, ParticlegroundIndex, SkidMarksgroundIndex,
                ForcedSkidMarks, IgnoreSkidSound, IsAiBasedWheel, canPower, powerMultiplier,
                canSteer, steeringMultiplier, canBrake, brakingMultiplier, canHandbrake,
                handbrakeMultiplier, toe, wheelWidth, deflated, deflatedStiffnessMultiplier)

  // State of the last step.
  int groundIndex = 0;
  float tractionHelpedSidewaysStiffness = 1;
  float wheelSlipAmountForward = 0;
  float wheelSlipAmountSideways = 0;
  float totalSlip = 0;
  float wheelRPM2Speed = 0;
  float SkidFactor = 0;
  int lastSkidmark = -1;
  bool drawSkid = false;
  bool isGrounded = false;         // the game's contact (opponents' wheels never read theirs)
  float forwardSlipOfContact = 0;  // the physics contact's forward slip, for anti-lock
  engine::Ref<engine::AudioSource> SkidAudioSource;
  engine::WheelFrictionCurve forwardFrictionCurve;
  engine::WheelFrictionCurve sidewaysFrictionCurve;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  engine::WheelCollider* wheelCollider() const { return wheel_.Get(); }
  // Each looks the physics wheel up once: the car asks for these many times a step.
  bool PhysicsGrounded() const {
    const engine::WheelCollider* w = wheel_.Get();
    return w && w->isGrounded();
  }
  float rpm() const {
    const engine::WheelCollider* w = wheel_.Get();
    return w ? w->rpm() : 0.f;
  }
  float radius() const {
    const engine::WheelCollider* w = wheel_.Get();
    return w ? w->radius : 0.f;
  }
  float SteerAngle() const {
    const engine::WheelCollider* w = wheel_.Get();
    return w ? w->steerAngle : 0.f;
  }
  float BrakeTorque() const {
    const engine::WheelCollider* w = wheel_.Get();
    return w ? w->brakeTorque : 0.f;
  }
  float MotorTorque() const {
    const engine::WheelCollider* w = wheel_.Get();
    return w ? w->motorTorque : 0.f;
  }
  // Fraction of the suspension travel left (1 fully extended, also in the air).
  float Travel() const { return TravelOf(wheel_.Get()); }
  static float TravelOf(const engine::WheelCollider* w) {
    if (!w || !w->isGrounded() || w->suspensionDistance <= 0.f) return 1.f;
    return w->Extension() / w->suspensionDistance;
  }
  // Left of the car's centre line (the car's local x below 0); ahead of its middle.
  bool IsLeft() const {
    if (!placed_) PlaceOnCar();
    return left_;
  }
  bool IsFront() const {
    if (!placed_) PlaceOnCar();
    return front_;
  }

  // Physics step, from the car: slips, ground material and grip. `drifting`: the drift assist
  // holds the grip (the level's answer, read once for all four wheels).
  void WheelStep(VXT_CarControllerV3& car, float dt, bool drifting);
  // Torques and steering for the coming physics step (small values are applied as 0). `cut`: the
  // car is past its limits (VXT_CarControllerV3::DriveCut), the wheel gets no drive.
  void ApplyMotorTorque(VXT_CarControllerV3& car, float torque, bool cut);
  void ApplyBrakeTorque(VXT_CarControllerV3& car, float torque);
  void ApplySteering(float input, float angle);

  void ChangeColor();
  void PlayWheelBurnout();
  void StopWheelBurnout();

 private:
  void ReadContact(VXT_CarControllerV3& car, bool drifting);
  void ApplyFrictions(VXT_CarControllerV3& car, bool drifting);
  void SkidSound(VXT_CarControllerV3& car);
  void PlaceOnCar() const;
  // The ground table's index of the material under the wheel (0 for an unknown one).
  int GroundIndexOf(const engine::Collider* ground);

  engine::Ref<engine::WheelCollider> wheel_;
  engine::Ref<VXT_CarControllerV3> car_;
  engine::WheelFrictionCurve base_forward_;
  engine::WheelFrictionCurve base_sideways_;
  // Where the wheel sits on the car, worked out once (the wheels never move on the body).
  mutable bool placed_ = false, left_ = false, front_ = false;
  // The last ground material looked up in the ground table, and the table it was found in.
  std::string ground_name_;
  const VXT_GroundMaterial* ground_table_ = nullptr;
  std::size_t ground_table_size_ = 0;
  int ground_index_ = 0;
};
