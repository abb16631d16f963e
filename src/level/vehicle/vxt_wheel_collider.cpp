/*
 * Runs one car wheel on top of the physics wheel collider: contact and slip, grip, drive and brake
 * torque, steering, skid sound and the visible model. WheelStep reads the contact first, unless
 * IsAiBasedWheel is set, since the smoothed slip, the friction and the sound are derived from the
 * contact fields. The torque methods use the slip and ground index held in those fields to decide
 * on traction control and ABS. Friction is rebuilt each step from the curves saved in Awake, and
 * LateUpdate copies the collider's pose to the model pivot made in Start.
 */
#include "level/vehicle/vxt_wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "data/enumerations.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_math.h"
#include "level/vehicle/vxt_settings.h"
#include "platform/assets/component_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"

REGISTER_COMPONENT(VXT_WheelCollider)

using vxt::Clamp01;

void VXT_WheelCollider::Awake() {
  wheel_ = gameObject().GetComponent<engine::WheelCollider>();
  if (!wheel_) wheel_ = gameObject().AddComponent<engine::WheelCollider>();
  car_ = gameObject().GetComponentInParent<VXT_CarControllerV3>();
  // These unscaled copies are what ApplyFrictions multiplies each step; scaling the collider's
  // current curve instead would compound the factors.
  base_forward_ = forwardFrictionCurve = wheel_->forwardFriction;
  base_sideways_ = sidewaysFrictionCurve = wheel_->sidewaysFriction;
}

void VXT_WheelCollider::Start() {
  ChangeColor();
  // The model turns about a pivot at its own centre, carrying the wheel's orientation.
  engine::GameObject* model = wheelModel.Get();
  if (model && model->Name().rfind("Pivot_", 0) != 0) {
    engine::Transform* parent = model->transform().Parent();
    engine::GameObject& pivot = gameObject().world().CreateObject("Pivot_" + model->Name(), parent);
    pivot.transform().SetPose(model->transform().Position(), transform().Rotation());
    model->transform().SetParent(&pivot.transform(), true);
    wheelModel = &pivot;
  }
}

// Works out the wheel's side and end once, in the car's own frame, and caches them. A wheel
// exactly on the centre line counts as right, and one at z 0 as rear.
void VXT_WheelCollider::PlaceOnCar() const {
  if (placed_) return;
  placed_ = true;
  VXT_CarControllerV3* car = car_.Get();
  const glm::vec3 local = car ? car->transform().InverseTransformPoint(transform().Position())
                              : transform().LocalPosition();
  left_ = local.x < 0.f;
  front_ = local.z > 0.f;
}

void VXT_WheelCollider::WheelStep(VXT_CarControllerV3& car, float dt, bool drifting) {
  engine::WheelCollider* w = wheel_.Get();
  if (!w) return;
  if (!car.overrideAllWheels) {
    const bool front = IsFront();
    switch (car.wheelTypeChoise) {
      case WheelType::FWD:
        canPower = front;
        break;
      case WheelType::RWD:
        canPower = !front;
        break;
      case WheelType::AWD:
      case WheelType::BIASED:
        canPower = true;
        break;
    }
  }
  if (!IsAiBasedWheel) ReadContact(car, drifting);
  // Closes a share of the gap to the mean of both slips: 0.6 and -0.2 average 0.4 in size, so from
  // 0 a step of 0.02 s gives 0.08. In the air it eases towards 0 the same way.
  totalSlip = vxt::Lerp(
      totalSlip,
      isGrounded ? (std::fabs(wheelSlipAmountForward) + std::fabs(wheelSlipAmountSideways)) / 2.f
                 : 0.f,
      10.f * dt);
  // Rim speed in km/h for a radius in metres: 0.35 * 6.28 * 500 rpm * 60 / 1000 is about 66.
  // Backward rolling reads 0.
  wheelRPM2Speed = std::max(0.f, w->radius * 6.28f * w->rpm() * 60.f / 1000.f);
  ApplyFrictions(car, drifting);
  SkidSound(car);
}

void VXT_WheelCollider::ReadContact(VXT_CarControllerV3& car, bool drifting) {
  engine::WheelHit hit;
  isGrounded = wheel_->GetGroundHit(hit);
  if (isGrounded) {
    wheelSlipAmountForward = hit.forwardSlip;
    wheelSlipAmountSideways = hit.sidewaysSlip;
    forwardSlipOfContact = hit.forwardSlip;
    groundIndex = GroundIndexOf(hit.collider);
  } else {
    // groundIndex is left alone in the air, so friction and damping stay those of the last ground
    // touched.
    wheelSlipAmountForward = wheelSlipAmountSideways = forwardSlipOfContact = 0;
  }
  // Burnout smoke: off in the air and on stunt paths.
  if (engine::GameObject* p = customWheelParticle.Get())
    if (auto* ps = p->GetComponent<engine::ParticleSystem>())
      ps->emission.enabled = isGrounded && !VXT_GameLink::Level().IsInStuntPathArea();
  // Forced skid marks while drifting or braking hard.
  const VXT_LevelLink& level = VXT_GameLink::Level();
  drawSkid = drifting || car.brakeInput > 0.2f || ForcedSkidMarks;
  // totalSlip is still the previous step's value here, because WheelStep smooths it after this
  // call.
  SkidFactor = drawSkid && (level.IsCutscene() || level.IsGameRunning()) ? 0.7f : totalSlip;
}

int VXT_WheelCollider::GroundIndexOf(const engine::Collider* ground) {
  static const std::string kNoMaterial;
  const std::string& material =
      ground && ground->Material() ? ground->Material()->name : kNoMaterial;
  // The wheel stands on the same ground step after step: one comparison of the name finds it.
  const VXT_Settings& settings = VXT_Settings::Instance();
  const std::vector<VXT_GroundMaterial>& table = settings.groundMaterials;
  // The table's address and size are compared too, so a moved or resized table makes the index be
  // looked up again.
  if (material != ground_name_ || table.data() != ground_table_ ||
      table.size() != ground_table_size_) {
    ground_name_ = material;
    ground_table_ = table.data();
    ground_table_size_ = table.size();
    ground_index_ = settings.GroundIndex(material);
  }
  return ground_index_;
}

void VXT_WheelCollider::ApplyFrictions(VXT_CarControllerV3& car, bool drifting) {
  engine::WheelCollider* w = wheel_.Get();
  const VXT_Settings& settings = VXT_Settings::Instance();
  const VXT_GroundMaterial* ground = settings.Ground(groundIndex);
  const float fwd = ground ? ground->forwardStiffness : 1.f;
  float side = ground ? ground->sidewaysStiffness : 1.f;
  side *= tractionHelpedSidewaysStiffness;
  if (canHandbrake && car.handbrakeInput > 0.75f) side *= 0.75f;
  const float deflate = deflated ? deflatedStiffnessMultiplier : 1.f;
  forwardFrictionCurve = base_forward_;
  sidewaysFrictionCurve = base_sideways_;
  forwardFrictionCurve.stiffness = base_forward_.stiffness * fwd * deflate;
  // The factors multiply: base 2, ground 0.8, traction help 1 and a handbrake above 0.75 on a
  // wheel that takes it give 2 * 0.8 * 0.75 = 1.2, and a deflated multiplier of 0.5 halves that to
  // 0.6.
  sidewaysFrictionCurve.stiffness = base_sideways_.stiffness * side * deflate;
  const VXT_BehaviorType* behavior = settings.SelectedBehavior();
  if (behavior && behavior->applyExternalWheelFrictions && !car.overrideBehavior)
    sidewaysFrictionCurve.stiffness *= behavior->driftSidewaysStiffness;
  // While the drift assist drifts the wheel keeps the grip it had when the drift began.
  if (!drifting) {
    w->forwardFriction = forwardFrictionCurve;
    w->sidewaysFriction = sidewaysFrictionCurve;
  }
  if (ground) w->wheelDampingRate = ground->damp;
}

void VXT_WheelCollider::SkidSound(VXT_CarControllerV3& car) {
  engine::AudioSource* s = SkidAudioSource.Get();
  // The source is made, silent, on the first step that has a skid clip, and kept as a child of the
  // wheel for reuse.
  if (!s) {
    const VXT_Settings& settings = VXT_Settings::Instance();
    if (!settings.skidClip) return;
    engine::GameObject& g =
        gameObject().world().CreateObject("Skid Sound AudioSource", &transform());
    s = g.AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->spatialBlend = 1;
    s->clip = settings.skidClip;
    s->volume = 0;
    SkidAudioSource = s;
  }
  const float E = car.EngineVolumeFactor();
  if (totalSlip > 0.55f && !IgnoreSkidSound) {
    s->volume = Clamp01(totalSlip) * 0.35f * E;
    if (!s->isPlaying()) s->Play();
  } else if (s->isPlaying()) {
    s->volume = 0;
    s->Stop();
  }
}

void VXT_WheelCollider::ApplyMotorTorque(VXT_CarControllerV3& car, float torque, bool cut) {
  engine::WheelCollider* w = wheel_.Get();
  if (!w) return;
  if (car.TCS) {
    const VXT_GroundMaterial* ground = VXT_Settings::Instance().Ground(groundIndex);
    const float limit = ground ? ground->slip : 0.25f;
    const float slip = std::fabs(wheelSlipAmountForward);
    const float r = w->rpm();
    if (std::fabs(r) >= 1.f && slip > limit) {
      car.TCSAct = true;
      // The cut is applied twice: with slip 0.5, TCSStrength 0.5 and 1000 of torque, this line
      // leaves 750 and the forward branch takes another 187.5, leaving 562.5. The other branch
      // mirrors this for negative torque.
      torque -= slip * torque * car.TCSStrength;
      if (r > 1.f) {
        torque -= std::max(0.f, torque * slip * car.TCSStrength);
        // Heavy slip can push the cut past the whole torque; the clamp stops it from turning into
        // drive the other way.
        torque = std::max(0.f, torque);
      } else {
        torque += std::max(0.f, -torque * slip * car.TCSStrength);
        torque = std::min(0.f, torque);
      }
    } else {
      car.TCSAct = false;
    }
  }
  if (cut) torque = 0;
  w->motorTorque = std::fabs(torque) <= 1.f ? 0.f : torque;
}

void VXT_WheelCollider::ApplyBrakeTorque(VXT_CarControllerV3& car, float torque) {
  engine::WheelCollider* w = wheel_.Get();
  if (!w) return;
  if (car.ABS && car.handbrakeInput <= 0.1f) {
    // Any torque of 1 or more clamps to 1, so the test is then simply slip against ABSThreshold.
    // The brake is released just for this call; the next one decides afresh from the contact slip
    // it finds.
    if (Clamp01(torque) * std::fabs(forwardSlipOfContact) >= car.ABSThreshold) {
      car.ABSAct = true;
      torque = 0;
    } else {
      car.ABSAct = false;
    }
  }
  w->brakeTorque = std::fabs(torque) <= 1.f ? 0.f : std::max(0.f, torque);
}

void VXT_WheelCollider::ApplySteering(float input, float angle) {
  engine::WheelCollider* w = wheel_.Get();
  if (!w) return;
  const bool left = IsLeft();
  // Toe is mirrored: a toe of 1 adds 1 to the left wheel's angle and takes 1 off the right
  // wheel's.
  w->steerAngle = VXT_CarControllerV3::SteerWheelAngle(input, angle, left) + (left ? toe : -toe);
}

void VXT_WheelCollider::LateUpdate() {
  // The model only shows the wheel: headless, nothing draws it (until something does, the frames
  // pass this over).
  if (!engine::RenderSystem::IsDrawn(gameObject().world())) {
    LeavePhase(kLateUpdate);
    return;
  }
  engine::WheelCollider* w = wheel_.Get();
  engine::GameObject* model = wheelModel.Get();
  if (!w || !model) return;
  glm::vec3 position;
  glm::quat rotation;
  w->GetWorldPose(position, rotation);
  model->transform().SetPose(position, rotation);
}

// Applies the current road's particle colour, ground indices and forced-skid flag; ReadContact
// uses the flag to force drawSkid. Without a particle object none of them change.
void VXT_WheelCollider::ChangeColor() {
  engine::GameObject* particle = customWheelParticle.Get();
  if (!particle) return;
  struct Road {
    engine::Color color;
    int particle_ground, skid_ground;
    bool forced;
  };
  const int road = VXT_GameLink::Presentation().CurrentRoad();
  Road r;
  switch (road) {
    case 0:
      r = {engine::Color::FromHex(0x8D7963), 0, 0, false};
      break;
    case 2:
      r = {engine::Color::FromHex(0xDD925F), 2, 2, true};
      break;
    case 3:
      r = {engine::Color::FromHex(0xFFFFFF), 0, 0, true};
      break;
    case 4:
      r = {engine::Color::FromHex(0xCFCFCF), 0, 0, false};
      break;
    default:
      return;  // None and unknown roads leave the wheel as it is
  }
  if (auto* ps = particle->GetComponent<engine::ParticleSystem>()) ps->main.startColor = r.color;
  ParticlegroundIndex = r.particle_ground;
  SkidMarksgroundIndex = r.skid_ground;
  ForcedSkidMarks = r.forced;
}

// Only activates the object; whether its particle system emits is set in ReadContact from the
// wheel's contact.
void VXT_WheelCollider::PlayWheelBurnout() {
  if (engine::GameObject* p = customWheelParticle.Get())
    if (!p->ActiveSelf()) p->SetActive(true);
}

void VXT_WheelCollider::StopWheelBurnout() {
  if (engine::GameObject* p = customWheelParticle.Get()) p->SetActive(false);
}
