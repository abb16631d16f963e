// The driving model of VXT_CarControllerV3: inputs, engine, clutch, gearbox, wheel forces,
// steering, stability aids, downforce and engine audio.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_math.h"
#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

using vxt::Clamp01;

namespace {
constexpr float kRadToDeg = 57.2958f;
}

// The lowest point, the peak and the red line split the curve in three; the speed picks the piece.
// With 1000, 4000 and 7000 rpm and a maximum torque of 300, 2500 rpm is halfway up the first
// slope: 300 * (0.6 + 0.4 * 0.5) = 240. At 5500 rpm the result is 300 * (1 - 0.2 * 0.5) = 270.
float VXT_CarControllerV3::EngineTorqueAt(float rpm) const {
  // Rises from 60 % at idle to the peak, then falls to 80 % at the red line.
  const float lo = minEngineRPM, peak = std::max(maxEngineTorqueAtRPM, lo + 1.f),
              hi = std::max(maxEngineRPM, peak + 1.f);
  // Peak and red line were pushed at least 1 rpm past the point below them, so neither slope
  // divides by zero, even when the settings coincide or are out of order.
  if (rpm <= lo) return 0.6f * maxEngineTorque;
  if (rpm <= peak) return maxEngineTorque * (0.6f + 0.4f * (rpm - lo) / (peak - lo));
  if (rpm <= hi) return maxEngineTorque * (1.f - 0.2f * (rpm - peak) / (hi - peak));
  return 0.8f * maxEngineTorque;
}

// Velocity in the car's own axes, z being forward. The last result is kept under two keys, the
// pose version and the world velocity it came from; a change in either one forces a new transform.
// Without a body the answer is zero.
glm::vec3 VXT_CarControllerV3::LocalVelocity() const {
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return glm::vec3(0.f);
  // Asked for several times a step, often with the body's velocity and pose as they were.
  const glm::vec3 v = rb->Velocity();
  const unsigned long long pose = transform().PoseVersion();
  // The velocities are compared byte by byte, so a difference such as -0 against 0 merely costs
  // one extra transform.
  if (pose != local_velocity_pose_ || std::memcmp(&v, &local_velocity_of_, sizeof v) != 0) {
    local_velocity_ = transform().InverseTransformDirection(v);
    // The keys are stored along with the result; updating one without the others would let a later
    // call return a stale vector.
    local_velocity_of_ = v;
    local_velocity_pose_ = pose;
  }
  return local_velocity_;
}

// Keyed on the pose version alone, because the up axis doesn't depend on velocity as LocalVelocity
// does.
glm::vec3 VXT_CarControllerV3::BodyUp() const {
  const engine::Transform& t = transform();
  const unsigned long long pose = t.PoseVersion();
  if (pose != body_up_pose_) {
    body_up_ = t.Up();
    body_up_pose_ = pose;
  }
  return body_up_;
}

void VXT_CarControllerV3::InitGears() {
  gears.assign(std::max(totalGears, 1), Gear{});
  const int n = static_cast<int>(gears.size());
  for (int i = 0; i < n; ++i) {
    const float top = maxspeed * static_cast<float>(i + 1) / n;
    gears[i].maxRatio = std::max(0.6f, 3.f - 2.2f * static_cast<float>(i) / std::max(n - 1, 1));
    gears[i].maxSpeed = static_cast<int>(top);
    gears[i].targetSpeedForNextGear = static_cast<int>(top * gearShiftingThreshold);
  }
}

// Turns the raw controls into the values the rest of the step works with. The source of the input
// is chosen first, then boost, fuel, gear change, nitro and range rules are applied to whatever
// that gave, and the reverse gate reads the finished values last. An external controller's values
// skip the first part but still pass through the common rules.
void VXT_CarControllerV3::Inputs(float dt) {
  const VXT_Inputs& raw = inputs;
  // With control taken away and no external controller, the car is held on the handbrake;
  // ResetTheCar relies on this for the second after a reset.
  if (!canControl) {
    if (!externalController) {
      throttleInput = 0;
      steerInput = 0;
      handbrakeInput = 1;
      boostInput = 0;
    }
  } else if (!externalController) {
    throttleInput = cutGas ? 0.f : raw.throttleInput;
    if (AutomaticGear && !semiAutomaticGear) {
      // While a gear is changing the pedals aren't reassigned, so a direction that flips in
      // mid-shift doesn't swap them until the shift is over.
      if (!changingGear) {
        if (direction == 1) {
          brakeInput = raw.brakeInput;
        } else {
          // In reverse the pedals trade roles: the brake pedal drives the car backwards and the
          // throttle pedal slows it.
          throttleInput = Clamp01(raw.brakeInput);
          brakeInput = raw.throttleInput;
        }
      }
    } else {
      brakeInput = Clamp01(raw.brakeInput);
    }
    // Steering, limited in rate, then the steering assistance.
    const float target = raw.steerInput + counterSteerInput;
    if (useSteeringSensitivity) {
      // The steering moves faster when the angle limit is small. A ratio of 1 gives a rate of 5
      // per second and a ratio of 0.5 gives 7.5; with a factor of 1 and a 0.02 s step that is 0.1
      // and 0.15 per step. An orgSteerAngle of zero counts as ratio 1, which avoids the division.
      const float ratio = orgSteerAngle > 0.f ? Clamp01(steerAngle / orgSteerAngle) : 1.f;
      steerInput = vxt::MoveTowards(steerInput, target,
                                    dt * steeringSensitivityFactor * (10.f - 5.f * ratio));
    } else {
      steerInput = target;
    }
    if (useSteeringLimiter && !wheels_.empty()) {
      // The signed sideways slips are averaged, so wheels sliding in opposite directions cancel
      // out.
      float s = 0;
      for (const auto& ref : wheels_)
        if (const VXT_WheelCollider* w = ref.Get()) s += w->wheelSlipAmountSideways;
      s /= static_cast<float>(wheels_.size());
      // The more the car slides, the less steering is left: a mean slip of 0.3 limits the input to
      // 0.7 either way. From a slip of 1 upwards the input is no longer limited but replaced, with
      // the sign of the slip: 1.4 gives m = -0.4 and a steering of 0.4, and -1.4 gives -0.4.
      const float m = std::clamp(1.f - std::fabs(s), -1.f, 1.f);
      if (m > 0.f)
        steerInput = std::clamp(steerInput, -m, m);
      else
        steerInput = s >= 0.f ? -m : m;
    }
    // Computed after the target above was formed, so this correction enters the steering on the
    // next call.
    if (useCounterSteering) counterSteerInput = counterSteeringFactor * driftAngle;
    boostInput = raw.boostInput;
    handbrakeInput = raw.handbrakeInput;
  }
  if (boostInput > 0.f) {
    // Comes before the nitro gate below, which wants a throttle of at least 0.75: a boost request
    // presses the throttle itself and so meets that condition.
    throttleInput = 1;
    brakeInput = 0;
  }
  // Common to every car.
  if (fuelInput <= 0.f) {
    // Fuel() sets fuelInput to 0 when the tank runs dry. Clearing engineRunning also makes
    // DriveCut() true and silences the engine's pitch and idle sound.
    throttleInput = 0;
    engineRunning = false;
  }
  // A pressed throttle drops to 0.1 during a shift. As this precedes the nitro gate, a shift also
  // interrupts the boost.
  if (changingGear && throttleInput != 0.f) throttleInput = 0.1f;
  if (!(useNOS && NoS >= 0.1f && throttleInput >= 0.75f && direction != -1)) boostInput = 0;
  throttleInput = Clamp01(throttleInput);
  brakeInput = Clamp01(brakeInput);
  boostInput = Clamp01(boostInput);
  handbrakeInput = Clamp01(handbrakeInput);
  steerInput = std::clamp(steerInput, -1.f, 1.f);
  // Off the ground the brake does nothing. The reverse gate below needs a brake above 0.9, so this
  // also keeps the car from engaging reverse in mid-air.
  if (!isGrounded) brakeInput = 0;
  // Reverse gate.
  if (AutomaticGear && !changingGear) {
    // Without AutoReverse, permission to reverse is earned by being slow with the brake mostly
    // released, and lost by braking while rolling forwards faster than 1. A driver who brakes to a
    // halt therefore has to let go of the pedal and press it again before the car backs up.
    const float fwd = LocalVelocity().z;
    if (AutoReverse || (brakeInput < 0.5f && speed < 5.f)) canGoReverseNow = true;
    if (!AutoReverse && brakeInput > 0.f && fwd > 1.f) canGoReverseNow = false;
    // Reverse engages on a nearly full brake with almost no forward speed. It is left when the
    // throttle, which in reverse comes from the brake pedal, is released and the car rolls back
    // slower than 1.
    if (brakeInput > 0.9f && fwd < 1.f && canGoReverseNow && direction != -1)
      ChangeGear(-1);
    else if (throttleInput < 0.1f && fwd > -1.f && direction == -1)
      ChangeGear(0);
  }
}

// Works out the speed the engine is heading for, from the throttle and the powered wheels, and
// moves towards it in two stages: engineRPMRaw is damped towards the target, then engineRPM
// follows engineRPMRaw.
void VXT_CarControllerV3::Engine(float dt) {
  float wheel_rpm = 0;
  for (VXT_WheelCollider* w : step_wheels_)
    if (w && w->canPower) wheel_rpm += std::fabs(w->rpm());
  // The divisor is at least 1, so a car without powered wheels gets a wheel speed of 0 and no
  // division by zero.
  wheel_rpm /= static_cast<float>(std::max(poweredWheels, 1));
  const float clutch = clutchInput;
  const float ratio =
      gears.empty() ? 1.f : gears[std::clamp(currentGear, 0, (int)gears.size() - 1)].maxRatio;
  // The clutch blends two sources. Fully open (1), the throttle alone decides: with 1000 and 7000
  // rpm as limits, half throttle gives 1000 + 6500 * 0.5 = 4250. Fully closed (0), the wheels
  // decide: 400 rpm at a final ratio of 3.5 and a gear ratio of 2 give 1000 + 2800 = 3800. A
  // fuelInput of 0 takes the target to 0.
  const float target =
      fuelInput *
      (minEngineRPM + (maxEngineRPM + 500.f - minEngineRPM) * Clamp01(clutch * throttleInput) +
       (1.f - clutch) * finalRatio * wheel_rpm * ratio);
  // The damping time shrinks as the engine speeds up, by up to 60 % with the clutch at 0.75 or
  // more and by up to 25 % below that. With inertia 1 at the red line this gives 1.2 * 0.4 * 0.75
  // = 0.36 for an open clutch and 0.75 * 0.75 = 0.5625 for a closed one.
  const float k = clutch >= 0.75f ? std::min(clutch, 0.4f) - 1.f : -0.25f;
  const float smooth = engineInertia * (1.f + clutch / 5.f) *
                       (1.f + k * Clamp01(engineRPM / std::max(maxEngineRPM, 1.f))) * 0.75f;
  float velocity = 0;
  // The ceiling lies 500 above maxEngineRPM, as in the target, so the engine can reach the speed
  // at which RevLimiter() cuts in.
  engineRPMRaw = std::clamp(vxt::SmoothDamp(engineRPMRaw, target, velocity, smooth, dt), 0.f,
                            maxEngineRPM + 500.f);
  // A closed clutch ties the two speeds together more tightly: in a 0.02 s step half of the gap is
  // closed, against an eighth with the clutch open.
  engineRPM +=
      (engineRPMRaw - engineRPM) * Clamp01(dt * std::clamp(1.f - clutch, 0.25f, 1.f) * 25.f);
}

// Two thresholds keep the limiter from flickering. With a red line of 7000 the gas is cut at 7000
// and comes back below 6825; in between cutGas keeps its state. Inputs() turns the flag into zero
// throttle.
void VXT_CarControllerV3::RevLimiter() {
  if (!useRevLimiter) return;
  if (engineRPM >= maxEngineRPM)
    cutGas = true;
  else if (engineRPM < maxEngineRPM * 0.975f)
    cutGas = false;
}

// Chooses the largest steering angle, which WheelForces() hands to the wheels and Inputs() uses to
// scale its steering rate. The wide 20 is kept for the player's car, in the first two gears with
// ApplyFastSteer or below a speed of 80 without it; otherwise the limit is 10 or 15.
void VXT_CarControllerV3::SteeringAngle() {
  steeringType = 2;
  const bool own = IsPlayer && !IgnoreSteerAngleChange;
  if (ApplyFastSteer)
    steerAngle = own && (currentGear == 0 || currentGear == 1) ? 20.f : 10.f;
  else
    steerAngle = own && speed < 80.f ? 20.f : 15.f;
}

// Sends motor torque, steering and brake torque to the wheels. It uses what Inputs(), Engine(),
// AutomaticClutch(), SteeringAngle() and ESPCheck() leave in the members.
void VXT_CarControllerV3::WheelForces(float dt) {
  VXT_LevelLink& level = VXT_GameLink::Level();
  // The later tests override the earlier ones, so a ramp beats a stunt path and a stunt path beats
  // nitro. The factor is added to 1 in the drive below: 0.75 means 1.75 times the torque, 2 means
  // 3 times and 10 means 11 times.
  BoostFactor = 0;
  if (IsPlayer && boostInput > 0.f) BoostFactor = BoostVersion >= 2.f ? 0.9f : 0.75f;
  if (level.IsInStuntPathArea()) BoostFactor = 2;
  if (level.IsInsideRamp()) BoostFactor = 10;
  const float ratio =
      gears.empty() ? 1.f : gears[std::clamp(currentGear, 0, (int)gears.size() - 1)].maxRatio;
  // Torque per powered wheel. An engine torque of 300, a gear ratio of 3, a final ratio of 4, full
  // throttle, a closed clutch, a boost of 0.75 and two powered wheels give 300 * 3 * 4 * 1.75 / 2
  // = 3150. The sign of direction turns it round for reverse, and an open clutch brings it to 0.
  const float drive = EngineTorqueAt(engineRPM) * ratio * finalRatio * throttleInput *
                      static_cast<float>(direction) * (1.f - clutchInput) * (1.f + BoostFactor) /
                      static_cast<float>(std::max(poweredWheels, 1));
  const bool cut = DriveCut();
  for (VXT_WheelCollider* w : step_wheels_) {
    if (!w) continue;
    w->ApplyMotorTorque(*this, w->canPower ? drive * w->powerMultiplier : 0.f, cut);
    if (w->canSteer)
      w->ApplySteering(steerInput * w->steeringMultiplier, steerAngle);
    else
      w->ApplySteering(0, 0);
    // The handbrake comes before the foot brake, and a foot brake under 0.05 counts as released.
    if (handbrakeInput > 0.5f) {
      if (w->canHandbrake)
        w->ApplyBrakeTorque(*this, brakeTorque * handbrakeInput * w->handbrakeMultiplier);
    } else if (brakeInput >= 0.05f) {
      w->ApplyBrakeTorque(*this,
                          w->canBrake ? brakeInput * brakeTorque * w->brakingMultiplier : 0.f);
    } else if (!ESPAct || !w->canBrake) {
      w->ApplyBrakeTorque(*this, 0);
    }
    // Stability braking on the wheel that steadies the car.
    if (ESP && ESPAct && brakeInput < 0.5f && handbrakeInput < 0.5f && w->canBrake) {
      // Oversteer is met on the front axle with the rear slip, understeer on the rear axle with
      // the front slip, and the sign of the slip picks the side. With a rearSlip of 0.4, a brake
      // torque of 2000 and a strength of 0.5, the front right wheel gets 400 and the front left 0;
      // a slip of -0.4 swaps them.
      const bool front = w->IsFront(), left = w->IsLeft();
      float t = 0;
      if (overSteering && front)
        t = brakeTorque * ESPStrength * std::max(0.f, left ? -rearSlip : rearSlip);
      if (underSteering && !front)
        t = brakeTorque * ESPStrength * std::max(0.f, left ? -frontSlip : frontSlip);
      w->ApplyBrakeTorque(*this, t);
    }
  }
  (void)dt;
}

// Tells the wheels to drop the drive: above the car's top speed, with the engine off, or when the
// gear is exhausted. The last case needs both the gear's top speed passed and the engine within
// 1.5 % of its red line.
bool VXT_CarControllerV3::DriveCut() const {
  return speed > maxspeed || !engineRunning ||
         (!gears.empty() &&
          speed > gears[std::clamp(currentGear, 0, (int)gears.size() - 1)].maxSpeed &&
          engineRPM >= maxEngineRPM * 0.985f);
}

// Eases clutchInput towards a target, where 1 is fully open and 0 passes all torque. In first gear
// the clutch slips to let the car pull away; in higher gears it opens just for the duration of a
// shift.
void VXT_CarControllerV3::AutomaticClutch(float dt) {
  float target;
  if (currentGear == 0) {
    float mean = 0;
    for (VXT_WheelCollider* w : step_wheels_)
      if (w) mean += w->wheelRPM2Speed;
    mean /= static_cast<float>(std::max<std::size_t>(step_wheels_.size(), 1));
    const float next = gears.empty() ? 1.f : std::max<float>(gears[0].targetSpeedForNextGear, 1.f);
    const float r = Clamp01(mean / next);
    // No throttle leaves the clutch open. At full throttle the target is clutchInertia at a
    // standstill and falls to 0 at the first shift speed. With an inertia of 0.25 at half that
    // speed, full throttle gives 0.125 and half throttle 1 + 0.5 * (0.125 - 1) = 0.5625.
    target = 1.f + std::fabs(throttleInput) * (clutchInertia * (1.f - r) - 1.f);
  } else {
    target = changingGear ? 1.f : 0.f;
  }
  clutchInput = vxt::Lerp(clutchInput, target, 20.f * dt);
}

// Shifts up and down by speed and engine speed, then plays the reverse sound. An empty gear table
// ends it at once, since the code below reads gears[0].
void VXT_CarControllerV3::AutomaticGearbox() {
  const int n = static_cast<int>(gears.size());
  if (n == 0) return;
  const int cap = std::min(2, n - 1);
  // The displayed gear stops at the last gear: past it there is no gear to read.
  if (currentGear < n - 1 && !changingGear && FakeCurrentGear < n - 1 && direction == 1 &&
      speed >= gears[std::clamp(FakeCurrentGear, 0, n - 1)].targetSpeedForNextGear) {
    // Up to index 2, or the last gear if that is lower, an upshift needs gearShiftUpRPM as well as
    // the displayed gear's shift speed. From there on speed alone is enough, and the request is
    // for the gear after the displayed one.
    if (currentGear < cap) {
      if (engineRPM >= gearShiftUpRPM) ChangeGear(currentGear + 1);
    } else {
      ChangeGear(FakeCurrentGear + 1);
    }
  }
  // A downshift looks at the shift speed of the gear below and also wants a low engine speed.
  // Speed hovering around that one value therefore doesn't make the box hunt between two gears.
  if (currentGear - 1 >= 0 && !changingGear && direction != -1 &&
      speed < gears[currentGear - 1].targetSpeedForNextGear && engineRPM <= gearShiftDownRPM)
    ChangeGear(currentGear - 1);
  // Reverse sound.
  if (engineRPM >= 0 && reversingSound) {
    engine::AudioSource* s = reversingSound.Get();
    if (direction == -1) {
      const float top = std::max<float>(gears[0].maxSpeed, 1.f);
      // Volume and pitch grow together with the share of first gear's top speed: 25 out of 50
      // gives half of sound_volume_. The divisor is kept at 1 or more.
      const float v = Clamp01(speed / top) * sound_volume_;
      s->volume = v;
      s->pitch = v;
      if (!s->isPlaying()) s->Play();
    } else if (s->isPlaying()) {
      s->Stop();
      s->volume = 0;
      s->pitch = 0;
    }
  }
}

// Couples the wheels in pairs so that a difference in spring travel is countered. It depends on
// the order of step_wheels_: 0 and 1 form the front axle, 2 and 3 the rear one, and 0 and 2 share
// a side. Fewer than four entries mean no bars at all.
void VXT_CarControllerV3::AntiRollBars() {
  if (step_wheels_.size() < 4) return;
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return;
  // Each wheel's contact and travel are read once, its mount when it is first pushed (a wheel is
  // pushed up to twice); the pushes then reach the body together, in order.
  struct Wheel {
    const engine::WheelCollider* w;
    bool grounded;
    bool mount_known;
    glm::vec3 up{0.f}, at{0.f};
  } wheel[4];
  float t[4];
  for (int i = 0; i < 4; ++i) {
    VXT_WheelCollider* w = step_wheels_[i];
    // Leaves before anything has been pushed, so one missing wheel switches off all four bars
    // instead of leaving a lopsided force.
    if (!w) return;
    const engine::WheelCollider* physics = w->wheelCollider();
    wheel[i].w = physics;
    wheel[i].grounded = physics && physics->isGrounded();
    wheel[i].mount_known = false;
    t[i] = VXT_WheelCollider::TravelOf(physics);
  }
  // Four bars with two ends each make eight pushes at most, which is why these arrays can't
  // overflow. Another bar would need larger ones.
  glm::vec3 forces[8], points[8];
  int pushes = 0;
  auto push = [&](int i, float force) {
    Wheel& m = wheel[i];
    // A wheel in the air gets no push, while a grounded partner still gets its own.
    if (!m.grounded || force == 0.f) return;
    if (!m.mount_known) {
      m.up = m.w->MountUp();
      m.at = m.w->transform().Position();
      m.mount_known = true;
    }
    forces[pushes] = m.up * force;
    points[pushes] = m.at;
    ++pushes;
  };
  // The two ends get equal and opposite forces. Travels of 0.8 and 0.5 with a stiffness of 5000
  // give -1500 at wheel 0 and 1500 at wheel 1, so with both on the ground the car is turned but
  // not lifted.
  const float front = (t[0] - t[1]) * antiRollFrontHorizontal;
  push(0, -front);
  push(1, front);
  const float rear = (t[2] - t[3]) * antiRollRearHorizontal;
  push(2, -rear);
  push(3, rear);
  // The same along each side, front against rear, which resists pitching rather than rolling.
  const float left = (t[0] - t[2]) * antiRollVertical;
  push(0, -left);
  push(2, left);
  const float right = (t[1] - t[3]) * antiRollVertical;
  push(1, -right);
  push(3, right);
  if (pushes > 0) rb->AddForcesAtPositions(forces, points, pushes);
}

// Refreshes the counts that SteerHelper(), Inputs() and AirTime() read. A single wheel on the
// ground is enough for isGrounded, whereas SteerHelper() wants all of them.
void VXT_CarControllerV3::GroundCheck() {
  TyresOnGround = 0;
  for (VXT_WheelCollider* w : step_wheels_)
    if (w && w->PhysicsGrounded()) ++TyresOnGround;
  isGrounded = TyresOnGround > 0;
}

void VXT_CarControllerV3::Turbo(float dt) {
  const float r = engineRPM / std::max(maxEngineRPM, 1.f);
  const float target =
      std::clamp(vxt::Pow10(throttleInput) * 30.f + vxt::Pow10(r) * 30.f, 0.f, 30.f);
  turboBoost = vxt::Lerp(turboBoost, target, 10.f * dt);
  // The source is made on the first call that finds none, and is started and registered with the
  // presentation at that moment, so later calls don't register it twice.
  if (!turboSound) {
    turboSound = Source("Turbo Sound AudioSource", VXT_Settings::Instance().turboClip, 0.1f, 0.5f,
                        true, glm::vec3(0, 0, 1.5f));
    if (engine::AudioSource* s = turboSound.Get()) {
      s->Play();
      VXT_GameLink::Presentation().AddCarSound(s);
    }
  }
  if (engine::AudioSource* s = turboSound.Get()) {
    s->pitch = vxt::Lerp(std::clamp(s->pitch, 2.f, 3.f), 2.f * turboBoost / 30.f, 5.f * dt);
    s->volume = 0;  // the turbo is modelled but never heard
  }
}

// Consumption follows engine speed: 5000 rpm at a rate of 0.1 over 0.02 s burns 0.5 * 0.1 * 0.02 =
// 0.001. An empty tank clears fuelInput, and nothing here raises it again.
void VXT_CarControllerV3::Fuel(float dt) {
  fuelTank =
      std::clamp(fuelTank - engineRPM / 10000.f * fuelConsumptionRate * dt, 0.f, fuelTankCapacity);
  if (fuelTank <= 0.f) fuelInput = 0;
}

// Heat grows with engine speed, a tenth of the cooling rate always works, and the full rate joins
// in above the water threshold. With both rates at 1 and 5000 rpm the heat climbs by 0.4 per
// second below the threshold and falls by 0.6 above it, so it settles around the threshold. The
// result stays between 15 and 120.
void VXT_CarControllerV3::EngineHeat(float dt) {
  engineHeat += engineRPM / 10000.f * engineHeatRate * dt;
  if (engineHeat > engineCoolingWaterThreshold) engineHeat -= engineCoolRate * dt;
  engineHeat -= engineCoolRate / 10.f * dt;
  engineHeat = std::clamp(engineHeat, 15.f, 120.f);
}

void VXT_CarControllerV3::SteerHelper(float dt) {
  engine::Rigidbody* rb = rigid_.Get();
  // Only with every wheel on the ground (GroundCheck counted them earlier in this step).
  if (!rb || step_wheels_.empty() || TyresOnGround != static_cast<int>(step_wheels_.size())) return;
  const glm::vec3 up = BodyUp();
  const float fwd = LocalVelocity().z;
  // Yaw rate in degrees per second, signed by the driving direction: it flips when rolling
  // backwards and fades out below a speed of 1. A rate of 0.5 rad/s going forwards gives about
  // 28.6, which pulls the marker towards 28.6 / 3, about 9.5.
  velocityAngle =
      glm::dot(rb->AngularVelocity(), glm::vec3(0, 1, 0)) * std::clamp(fwd, -1.f, 1.f) * kRadToDeg;
  velocity_marker_yaw_ =
      vxt::Lerp(velocity_marker_yaw_, std::clamp(velocityAngle / 3.f, -45.f, 45.f), 20.f * dt);
  const float steer_yaw = step_wheels_[0] ? step_wheels_[0]->SteerAngle() : 0.f;
  const float a = std::fabs(steer_yaw - velocity_marker_yaw_) < 1e-4f
                      ? 0.f
                      : std::fabs(steer_yaw - velocity_marker_yaw_);
  // The torque turns the car from the marker towards the steered angle, in proportion to the gap.
  // The forward speed counts up to 10 either way, so the help vanishes at a standstill and turns
  // round in reverse.
  const float s = steer_yaw > velocity_marker_yaw_ ? 1.f : -1.f;
  rb->AddRelativeTorque(
      glm::vec3(0, s * a * steerHelperAngularVelStrength * std::clamp(fwd, -10.f, 10.f) / 1000.f,
                0),
      engine::ForceMode::VelocityChange);
  const float yaw = transform().Yaw();
  const float delta = vxt::DeltaAngle(oldRotation, yaw);
  // Part of the heading change since the last call is also applied to the velocity, so the car
  // travels where it points: 2 degrees at a strength of 0.2 turn it by 0.2 degrees. Changes of 10
  // degrees or more are skipped, since a teleport or a flight, during which oldRotation isn't
  // updated, would otherwise swing the velocity round.
  if (std::fabs(delta) < 10.f) {
    const glm::quat turn =
        glm::angleAxis(glm::radians(delta * steerHelperLinearVelStrength * 0.5f), up);
    rb->SetVelocity(turn * rb->Velocity());
  }
  oldRotation = yaw;
}

// Softens the front wheels' sideways grip while the slide angle and the steering have opposite
// signs, the more so the faster the car yaws. A strength of 0.1 at 2 rad/s leaves a stiffness of
// 0.8.
void VXT_CarControllerV3::TractionHelper() {
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return;
  const glm::vec3 up = BodyUp(), forward = transform().Forward();
  glm::vec3 v = rb->Velocity();
  v -= up * glm::dot(v, up);
  // Normalizing a near-zero vector would give NaN. The zero vector makes the angle 0 and the
  // stiffness 1 instead.
  v = glm::length(v) < 0.00001f ? glm::vec3(0.f) : glm::normalize(v);
  // The cross product of two unit vectors, taken along up, is the sine of the angle between them.
  // The clamp keeps rounding from pushing it out of the range of asin.
  angle = -std::asin(std::clamp(glm::dot(glm::cross(forward, v), up), -1.f, 1.f));
  angularVelo = rb->AngularVelocity().y;
  for (VXT_WheelCollider* w : step_wheels_) {
    if (!w || !w->IsFront()) continue;
    w->tractionHelpedSidewaysStiffness =
        angle * w->SteerAngle() < 0.f
            ? 1.f - Clamp01(tractionHelperStrength * std::fabs(angularVelo))
            : 1.f;
  }
}

// Rotation is damped more at speed: 100 at a strength of 5 gives 10 * 0.5 = 5, and the drag never
// passes 10.
void VXT_CarControllerV3::AngularDragHelper() {
  if (engine::Rigidbody* rb = rigid_.Get())
    rb->SetAngularDrag(10.f * Clamp01(speed * angularDragHelperStrength / 1000.f));
}

// Adds up the signed sideways slip of each axle and flags an axle that reaches the threshold.
// Slips of opposite sign on one axle cancel. WheelForces() uses both the flags and the sums, whose
// sign picks the wheel to brake.
void VXT_CarControllerV3::ESPCheck() {
  frontSlip = rearSlip = 0;
  for (VXT_WheelCollider* w : step_wheels_) {
    if (!w) continue;
    (w->IsFront() ? frontSlip : rearSlip) += w->wheelSlipAmountSideways;
  }
  underSteering = std::fabs(frontSlip) >= ESPThreshold;
  overSteering = std::fabs(rearSlip) >= ESPThreshold;
  ESPAct = underSteering || overSteering;
  // Broken stability control clears the sums along with the flags, so none of this step's readings
  // reach the braking code.
  if (ESPBroken) {
    frontSlip = rearSlip = 0;
    underSteering = overSteering = ESPAct = false;
  }
}

// Moves the centre of mass sideways with the yaw rate. At 0.5 rad/s mode 1 shifts it by 0.05, mode
// 2 by 0.1 and mode 3 by 0.5 to the opposite side; other values leave it at the COM object.
void VXT_CarControllerV3::COMAssist() {
  engine::Rigidbody* rb = rigid_.Get();
  engine::GameObject* com = COM.Get();
  if (!rb || !com) return;
  const float rate = transform().InverseTransformDirection(rb->AngularVelocity()).y;
  float shift = 0;
  switch (COMAssister) {
    case 1:
      shift = rate / 10.f;
      break;
    case 2:
      shift = rate / 5.f;
      break;
    case 3:
      shift = -rate;
      break;
    default:
      break;
  }
  // The shift is added to the COM object's own position, not to the body's current centre, so it
  // doesn't build up from step to step.
  rb->SetCenterOfMass(com->transform().LocalPosition() + glm::vec3(shift, 0.f, 0.f));
}

// Presses the car along its own down axis, so on a banked or looping road it is pushed onto the
// surface. The force rises with forward speed up to 300 and is zero when reversing. Without a COM
// object it acts at the body's centre of mass.
void VXT_CarControllerV3::Downforce() {
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return;
  const float f = downForce * std::clamp(LocalVelocity().z, 0.f, 300.f);
  if (f == 0.f) return;
  const glm::vec3 at = COM ? COM->transform().Position() : rb->WorldCenterOfMass();
  rb->AddForceAtPosition(-BodyUp() * f, at);
}

void VXT_CarControllerV3::EngineAudio() {
  const float E = engine_volume_;
  const float max_rpm = std::max(maxEngineRPM, 1.f);
  const float r = Clamp01(engineRPM / max_rpm);
  float low, medium;
  // Below half of the red line the low and medium layers fade in. With a maximum of 8000, 2000 rpm
  // gives q = 0.5, so low is 0.5 and medium 0.25. At 6000 rpm the other branch gives 0.4375 and
  // 0.625, and the high layer, silent up to the halfway point, reaches 0.5.
  if (engineRPM < 0.5f * max_rpm) {
    const float q = Clamp01(engineRPM / (0.5f * max_rpm));
    low = q;
    medium = -0.5f + 1.5f * q;
  } else {
    low = 1.f - 0.75f * r;
    medium = 1.f - 0.5f * r;
  }
  const float V = maxEngineSoundVolume;
  low = Clamp01(low) * V;
  medium = Clamp01(medium) * V;
  const float high = Clamp01(2.f * r - 1.f) * V;
  // The throttle splits a layer between its on-throttle and off-throttle recordings; the two
  // shares add up to 1.
  const float l = Clamp01(throttleInput);
  const float pitch =
      engineRunning ? minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * r : 0.f;
  const float idle = engineRunning ? idleEngineSoundVolume * (1.f - r) : 0.f;
  auto set = [pitch](engine::Ref<engine::AudioSource>& ref, float volume, bool start) {
    engine::AudioSource* s = ref.Get();
    if (!s) return;
    s->volume = volume;
    s->pitch = pitch;
    if (start && !s->isPlaying()) s->Play();
  };
  switch (audioType) {
    case AudioType::OneSource: {
      set(engineSoundHigh, V * l * E, true);
      if (engineSoundHighOff) engineSoundHighOff->volume = 0;
      float i = idle * E;
      if (i > 0.8f) i = inputs.throttleInput > 0.5f ? 0.5f : 1.f;
      set(engineSoundIdle, i, true);
      break;
    }
    case AudioType::TwoSource:
      set(engineSoundHigh, high * l * E * E, true);
      set(engineSoundLow, low * l * E, true);
      set(engineSoundHighOff, high * (1.f - l) * E, false);
      set(engineSoundLowOff, low * (1.f - l) * E, false);
      set(engineSoundIdle, idle * E, true);
      break;
    case AudioType::ThreeSource:
      set(engineSoundHigh, high * l, true);
      set(engineSoundMed, medium * l, true);
      set(engineSoundLow, low * l, true);
      set(engineSoundHighOff, high * (1.f - l), false);
      set(engineSoundMedOff, medium * (1.f - l), false);
      set(engineSoundLowOff, low * (1.f - l), false);
      set(engineSoundIdle, idle, true);
      break;
    case AudioType::Off:
      // The engine sources are muted, but Stop() goes just to the four that set() may have started
      // in the other modes.
      for (auto* ref : {&engineSoundHigh, &engineSoundMed, &engineSoundLow, &engineSoundIdle,
                        &engineSoundHighOff, &engineSoundMedOff, &engineSoundLowOff})
        if (engine::AudioSource* s = ref->Get()) {
          s->volume = 0;
          s->pitch = 1;
          if (ref == &engineSoundHigh || ref == &engineSoundMed || ref == &engineSoundLow ||
              ref == &engineSoundIdle)
            s->Stop();
        }
      break;
  }
}

void VXT_CarControllerV3::WindAndBrakeSounds() {
  const float E = engine_volume_;
  const VXT_Settings& settings = VXT_Settings::Instance();
  if (engine::AudioSource* s = windSound.Get()) {
    s->volume = Clamp01(speed / 300.f) * settings.maxWindSoundVolume * E;
    s->pitch = engine::World::Current()->random().Range(0.9f, 1.f);
  }
  if (engine::AudioSource* s = brakeSound.Get()) {
    float v = 0;
    // The front wheels, each looked up once.
    VXT_WheelCollider* left = wheels_.size() >= 2 ? wheels_[0].Get() : nullptr;
    // The right wheel is looked up only when the left one exists, which also proves that wheels_
    // has a second entry.
    VXT_WheelCollider* right = left ? wheels_[1].Get() : nullptr;
    if (direction == 1 && left && right) {
      const float torque = Clamp01((left->BrakeTorque() + right->BrakeTorque()) /
                                   (2.f * std::max(brakeTorque, 1.f)));
      // Braking is heard in proportion to torque and wheel speed. Half of the brake torque at 25
      // rpm gives 0.5 * 0.5 = 0.25 of the maximum volume. A result above 0.3 jumps to 1 before the
      // engine volume scales it.
      v = settings.maxBrakeSoundVolume * Clamp01(torque * Clamp01(left->rpm() / 50.f));
      if (v > 0.3f) v = 1.f;
      v *= E;
    }
    s->volume = v;
  }
}

// Puts the driving state back to a standing car in first gear with the engine idling. Nitro, fuel
// and engine heat are left alone.
void VXT_CarControllerV3::ResetState() {
  changingGear = false;
  currentGear = 0;
  FakeCurrentGear = 0;
  driftAngle = 0;
  driftingNow = false;
  velocityAngle = oldRotation = angle = angularVelo = 0;
  frontSlip = rearSlip = 0;
  underSteering = overSteering = ESPAct = TCSAct = ABSAct = false;
  cutGas = false;
  NGear = false;
  throttleInput = brakeInput = steerInput = clutchInput = handbrakeInput = boostInput = 0;
  counterSteerInput = 0;
  inputs = VXT_Inputs{};
  for (auto& w : wheels_)
    if (w) {
      // Last step's slips must go too, because the steering limiter in Inputs() and ESPCheck()
      // would act on them.
      w->wheelSlipAmountForward = w->wheelSlipAmountSideways = w->totalSlip = 0;
    }
  direction = 1;
  launched = 0;
  resetTime = 0;
  engineRPM = engineRPMRaw = minEngineRPM;
}
