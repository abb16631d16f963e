// The game's rules on VXT_CarControllerV3: nitro, air time, resets and teleports, the 360° spin,
// camera shakes, speed effects and collisions.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "data/economy_manager.h"
#include "data/enumerations.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_core.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_math.h"
#include "level/vehicle/vxt_reset_spot.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "platform/assets/scene_builder.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"

using vxt::Clamp01;

namespace {
// May be null when no event manager exists, so callers test it before invoking an event.
EventManager* Hub() {
  return EventManager::instance.Get();
}

engine::GameObject* MainCamera() {
  VXT_SceneManager* m = VXT_SceneManager::instance.Get();
  return m ? m->activeMainCamera.Get() : nullptr;
}

int SelectedMode() {
  EconomyManager* e = EconomyManager::instance.Get();
  return e ? e->SelectedMode() : -1;
}

int SelectedEnvironment() {
  EconomyManager* e = EconomyManager::instance.Get();
  return e ? e->SelectedEnvironment() : -1;
}

// Finds the car's waypoint driver by scanning its components with dynamic_cast, so a class derived
// from it matches as well. Null means that the car has none.
VXT_WaypointDriver* DriverOf(engine::GameObject& car) {
  for (const auto& c : car.Components())
    if (auto* d = dynamic_cast<VXT_WaypointDriver*>(c.get())) return d;
  return nullptr;
}

// Yaw-only rotation that faces `target` from `from` (keeps `fallback` when they meet).
glm::quat FaceTowards(const glm::vec3& from, const glm::vec3& target, const glm::quat& fallback) {
  glm::vec3 d = target - from;
  // Height is dropped so that a target above or below doesn't tip the car. What is left can be too
  // short to normalize, hence the fallback.
  d.y = 0;
  if (glm::length(d) < 1e-4f) return fallback;
  return engine::Transform::LookRotation(glm::normalize(d));
}

// Where the other cars of the world stand (a reset keeps clear of them).
std::vector<glm::vec3> OtherCars(const VXT_CarControllerV3& self) {
  // Gathers the positions afresh from the whole world on each call, which suits a rare event such
  // as a reset better than the physics step.
  std::vector<glm::vec3> others;
  for (const VXT_CarControllerV3* car :
       self.gameObject().world().FindObjectsOfType<VXT_CarControllerV3>())
    if (car != &self) others.push_back(car->transform().Position());
  return others;
}

// The car's heading, upright.
glm::quat Upright(const glm::quat& q) {
  glm::vec3 f = q * glm::vec3(0, 0, 1);
  f.y = 0;
  // A car standing on its nose or tail has no level forward direction, but its up axis then lies
  // flat and serves instead. The identity is the last resort, so LookRotation never gets a vector
  // too short to normalize.
  if (glm::length(f) < 1e-4f) f = q * glm::vec3(0, 1, 0), f.y = 0;
  if (glm::length(f) < 1e-4f) return glm::quat(1, 0, 0, 0);
  return engine::Transform::LookRotation(glm::normalize(f));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// HUD nitro widgets.

void VXT_CarControllerV3::SetNitroButton(bool on) {
  if (VXT_UIController* b = VXT_GameLink::Level().NitroBtn()) b->SetToogleInput(on);
}

void VXT_CarControllerV3::SetNitroBar(float fill) {
  if (engine::Image* bar = VXT_GameLink::Level().NitroBarImage()) bar->fillAmount = fill;
}

// Does nothing unless the nitro sound is playing. NosStep() can therefore call it in each step
// without boost and still get a single blow-out, at the moment the boost ends.
void VXT_CarControllerV3::BlowOut() {
  engine::AudioSource* nos = NOSSound.Get();
  if (!nos || !nos->isPlaying()) return;
  nos->Stop();
  const auto& clips = VXT_Settings::Instance().blowoutClip;
  engine::AudioSource* blow = blowSound.Get();
  if (!blow || clips.empty()) return;
  blow->clip = clips[engine::World::Current()->random().Range(0, static_cast<int>(clips.size()))];
  blow->volume = 0.5f * VXT_GameLink::Presentation().SoundVolume();
  blow->Play();
}

void VXT_CarControllerV3::InitializeNos(float amount, float capacity) {
  NoS = amount;
  OrignalNos = capacity;
  SetNitroBar(NitroFill());
}

// Switches nitro off for good: with useNOS false Inputs() clears each boost request, and with a
// capacity of 0 the refill in NosStep() has nothing to fill. The flag test sends StopNitro only if
// StartNitro was sent.
void VXT_CarControllerV3::TURNOFFNOS() {
  useNOS = false;
  boostInput = 0;
  OrignalNos = 0;
  BlowOut();
  if (IsNosPropertiesSet && !IsOpponentAI) {
    IsNosPropertiesSet = false;
    VXT_GameLink::Presentation().Effect(VXT_ScreenEffect::StopNitro);
  }
}

// Adds nitro from outside the normal refill. During a boost the amount goes straight in, without
// the cap or the animation; otherwise it is capped at the capacity and the bar glides to the new
// level.
void VXT_CarControllerV3::IncreaseNos(float amount) {
  VXT_LevelLink& level = VXT_GameLink::Level();
  if (level.IsUsingNos()) {
    NoS += amount;
    SetNitroBar(NitroFill());
    return;
  }
  // True just when this amount crosses the full mark. With a capacity of 100, going from 90 by 20
  // celebrates, while another 20 at 100 doesn't.
  if (NoS < OrignalNos && NoS + amount >= OrignalNos) {
    level.PlayNitroButtonTween();
    VXT_GameLink::Presentation().Effect(VXT_ScreenEffect::ShowNitroFilledUpParticle);
  }
  // std::clamp needs its upper bound not to be below the lower one, so a negative capacity is
  // raised to 0.
  NoS = std::clamp(NoS + amount, 0.f, std::max(OrignalNos, 0.f));
  engine::Image* bar = level.NitroBarImage();
  // The animation starts from what the bar shows, not from the old amount, so a second pickup
  // during a running animation carries on without a jump. The earlier routine is stopped first, or
  // both would write the bar.
  const float current = bar ? bar->fillAmount : NitroFill();
  StopCoroutine(NitroProgresscoroutine);
  NitroProgresscoroutine = StartCoroutine(LerpNitroIncreaseFillAmount(current, NitroFill(), 1.f));
}

engine::Routine VXT_CarControllerV3::LerpNitroIncreaseFillAmount(float current, float target,
                                                                 float duration) {
  // Keeps the refill in NosStep() from moving the tank and the bar while this routine animates
  // towards a fixed target. If IncreaseNos() stops the routine halfway, the flag stays up, and the
  // replacement started right after lowers it at its end.
  IsNitroBarLerping = true;
  VXT_LevelLink& level = VXT_GameLink::Level();
  if (engine::Image* increase = level.NitroBarIncreaseImage()) {
    increase->gameObject().SetActive(true);
    // The second bar shows the final level at once, and the main bar catches up. From 0.4 to 0.6
    // over one second, the main bar stands at 0.45 after a quarter of a second.
    increase->fillAmount = target;
  }
  const float start = engine::Time::time();
  for (;;) {
    const float e = engine::Time::time() - start;
    if (e >= duration) break;
    SetNitroBar(current + (target - current) * Clamp01(e / duration));
    co_await engine::NextFrame();
  }
  SetNitroBar(target);
  // Looked up again instead of reusing the earlier pointer, since frames have passed and the
  // widget may have gone in the meantime.
  if (engine::Image* increase = VXT_GameLink::Level().NitroBarIncreaseImage())
    increase->gameObject().SetActive(false);
  IsNitroBarLerping = false;
}

// One step of the player's nitro: either it burns, or it waits and refills. Opponents are left
// out, and during a drift everything stands still, including the refill timer.
void VXT_CarControllerV3::NosStep(float dt) {
  VXT_LevelLink& level = VXT_GameLink::Level();
  VXT_PresentationLink& p = VXT_GameLink::Presentation();
  if (level.IsDrifting() || !IsPlayer || IsOpponentAI) return;
  const float sound_volume = 0.5f * sound_volume_;
  // Burning stops at 2 rather than at 0, and the icon lights up again at 5. The gap keeps the icon
  // from flickering around a single limit.
  if (boostInput >= 0.8f && NoS > 2.f) {
    if (p.HasCameraShake()) p.ShakeCamera(speed, true);
    if (!IsNosPropertiesSet) {
      IsNosPropertiesSet = true;
      p.Effect(VXT_ScreenEffect::StartNitro);
    }
    // Holds the engine below the red line during a boost, so RevLimiter() doesn't cut the gas.
    // With a maximum of 7000, 6500 rpm or more is set back to 6000.
    if (engineRPM >= maxEngineRPM - 500.f) engineRPM = maxEngineRPM - 1000.f;
    NoS -= NoSConsumption * dt * ScriptableobjectManager::Keys().NosConsumionFactor;
    // Reached in the step that uses up the tank: the icon goes grey and the button is released,
    // which ends the boost.
    if (NoS <= 2.f) {
      IsNitroColourSet = false;
      if (engine::Image* icon = level.NitroImage())
        icon->color = engine::Color{0.5f, 0.5f, 0.5f, 1.f};
      SetNitroButton(false);
    }
    SetNitroBar(NitroFill());
    // Restarts the three-second wait, so the refill begins only after that long without a boost.
    NoSRegenerateTime = 0;
    if (engine::AudioSource* nos = NOSSound.Get()) {
      nos->volume = sound_volume;
      if (!nos->isPlaying()) nos->Play();
    }
    // Everything below belongs to a step without a boost.
    return;
  }
  if (NoS < OrignalNos && NoSRegenerateTime >= 3.f && !IsNitroBarLerping) {
    // The refill adds NoSConsumption / delay per second: 25 with a delay of 5 gives 5 per second.
    // A delay of 0 or less turns it off and avoids the division.
    const float delay = ScriptableobjectManager::Keys().NosRegenreationDelay;
    // Refill never passes a full tank.
    if (delay > 0.f) NoS = std::min(NoS + NoSConsumption / delay * dt, OrignalNos);
    SetNitroBar(NitroFill());
  }
  if (NoS >= 5.f && !IsNitroColourSet) {
    IsNitroColourSet = true;
    if (engine::Image* icon = level.NitroImage()) icon->color = engine::Color{1.f, 1.f, 1.f, 1.f};
  }
  NoSRegenerateTime += dt;
  BlowOut();
  // The flag pairs each StartNitro with one StopNitro, although this code runs in every step
  // without a boost.
  if (IsNosPropertiesSet) {
    IsNosPropertiesSet = false;
    p.Effect(VXT_ScreenEffect::StopNitro);
  }
}

// ---------------------------------------------------------------------------------------------
// Air time.

void VXT_CarControllerV3::AirTime(float dt) {
  // Handles both sides of a jump: on the ground it closes what the flight opened (camera, wings,
  // timers), in the air it counts time, steers with wings and raises the camera event. The
  // attitude hold at the end runs after either branch.
  VXT_LevelLink& level = VXT_GameLink::Level();
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return;
  const float scale = engine::Time::timeScale();
  // The step in real time. At half speed a dt of 0.02 counts as 0.04, so slow motion doesn't delay
  // the camera change. A time scale of 0 falls back to dt.
  const float unscaled = scale > 0.f ? dt / scale : dt;
  const VXT_BehaviorType* behavior = VXT_Settings::Instance().SelectedBehavior();
  const bool torque_variant = behavior && behavior->applyRelativeTorque && !overrideBehavior;
  if (isGrounded) {
    if (InAirCrashDelay >= 0.f) InAirCrashDelay -= dt;
    // The flags are cleared together with the event, so the camera is sent back once per flight
    // and not in every grounded step.
    if (IsPlayer && (IsInAirEventFired || IsArenaInAirEventFired)) {
      InAirTimer = 0;
      IsInAirEventFired = IsArenaInAirEventFired = false;
      if (EventManager* hub = Hub()) hub->OnGroundReturnCarCameraChange.Invoke();
    }
    if (level.CurrentWingsState()) level.SetWingsState(false);
    if (JitterAirTimer != 0.f) {
      level.SetWingsState(false);
      // Hops of up to 0.7 s land without a shake. ResetTheCar() raises IgnoreAirShake, which
      // swallows one such landing, the drop from the reset pose.
      if (JitterAirTimer > 0.7f) {
        if (IgnoreAirShake)
          IgnoreAirShake = false;
        else
          Landing();
      }
      JitterAirTimer = 0;
    }
    if (torque_variant)
      rb->AddRelativeTorque(glm::vec3(0, steerInput * static_cast<float>(direction) * 2.5f, 0),
                            engine::ForceMode::Acceleration);
  } else {
    if (level.CurrentWingsState()) {
      // With wings out, steering slides and banks the car directly. Full steering over 0.02 s
      // moves it 0.5 to the side and rolls it by 1 degree.
      const glm::vec3 right = transform().Right();
      rb->SetPosition(rb->Position() + right * (steerInput * 25.f * dt));
      rb->SetRotation(glm::angleAxis(glm::radians(-50.f * steerInput * dt), transform().Forward()) *
                      rb->Rotation());
    }
    // Set again in each airborne step and counted down on the ground, so it expires 1.5 s after
    // touchdown.
    InAirCrashDelay = 1.5f;
    if (IsPlayer && level.GamePlayTimer() > 1.f) {
      level.AddInAirTime(dt);
      JitterAirTimer += dt;
    }
    const bool ramp = level.IsInRampJumpArea();
    // With relative torque in use a ramp area is enough to count air time. Otherwise all wheels
    // must be off the ground while the game runs, either on a ramp jump or in the AirBorne mode.
    if (IsPlayer && !IsArenaInAirEventFired && (torque_variant || TyresOnGround == 0)) {
      if (torque_variant ? ramp
                         : ((ramp || SelectedMode() == static_cast<int>(Mode::AirBorne)) &&
                            level.IsGameRunning()))
        InAirTimer += unscaled;
      // Needs the ramp area, enough air time and at least 5 s of play, and fires once until the
      // landing clears the flag.
      if (ramp && InAirTimer >= InAirCameraChangerTimerLimit && level.GamePlayTimer() >= 5.f &&
          !IsInAirEventFired) {
        IsInAirEventFired = true;
        level.CountRampJump();
        if (EventManager* hub = Hub()) hub->InAirCarCameraChange.Invoke();
      }
    }
  }
  // Attitude hold in the air.
  if (RotationClampDelay >= 0.f) RotationClampDelay -= dt;
  // ResetTheCar() sets the delay to 1, which leaves a freshly placed car alone for about a second.
  if (!isGrounded && RotationClampDelay < 0.f) {
    const glm::vec3 euler = transform().EulerAngles();
    const float p = vxt::Wrap360(euler.x);
    // The nose is drawn to a slight tilt rather than to level: a pitch of 20 heads for -10 and a
    // pitch of 5 heads for 10. Yaw is kept and roll goes to 0.
    const float target_pitch = p >= 10.f ? -10.f : 10.f;
    const glm::quat target =
        engine::Transform::QuatFromEuler(glm::vec3(target_pitch, euler.y, 0.f));
    // The share of the way covered in one step: at 0.02 s it is 0.8 with relative torque, a near
    // snap, and 0.04 without it.
    const float factor = Clamp01((torque_variant ? 40.f : 2.f) * dt);
    rb->SetRotation(glm::slerp(rb->Rotation(), target, factor));
  }
}

void VXT_CarControllerV3::Landing() {
  VXT_GameLink::Presentation().PlaySound("AirHitImpactSound", 1, 0.7f, false);
  MainCameraShake(0.7f, 15, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Camera shakes and speed effects.

void VXT_CarControllerV3::MainCameraShake(float duration, int vibrato, bool* rotation_flag,
                                          bool* position_flag) {
  // Starts a rotation and a position shake of equal length. The flags are optional; a caller who
  // passes them raises them first and uses them to tell when the shake is over. They are written
  // when the tweens end, so they have to outlive this call, as members do.
  engine::GameObject* cam = MainCamera();
  if (!cam) {
    // No shake will run to lower the flags, so it is done here; otherwise HardBrakeShake() would
    // stay blocked.
    if (rotation_flag) *rotation_flag = false;
    if (position_flag) *position_flag = false;
    return;
  }
  // The callbacks run later, when the camera may be gone. They hold this reference and test it
  // instead of keeping the raw pointer.
  engine::Ref<engine::GameObject> camera(cam);
  engine::Tween rotation =
      engine::Tweens::ShakeRotation(*cam, duration, glm::vec3(0.45f), vibrato, 90)
          .OnComplete(this, [camera, position_flag] {
            if (position_flag) *position_flag = false;
            // Back to the exact rest pose, so that leftovers of repeated shakes don't add up.
            if (camera) camera->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
          });
  engine::Tween position =
      engine::Tweens::ShakePosition(*cam, duration, glm::vec3(0.05f, 0.005f, 0.05f), vibrato, 90)
          .OnComplete(this, [camera, rotation_flag] {
            if (rotation_flag) *rotation_flag = false;
            if (camera) camera->transform().SetLocalPosition(glm::vec3(0.f));
          });
  // Without a tween system nothing shakes; the flags must not stay up and block later shakes.
  if (!rotation.Core() && position_flag) *position_flag = false;
  if (!position.Core() && rotation_flag) *rotation_flag = false;
}

void VXT_CarControllerV3::HardBrakeShake() {
  // Goes by the raw brake pedal, not by the processed brakeInput. Both flags must be down, so
  // holding the pedal doesn't stack one shake on another.
  if (inputs.brakeInput > 0.5f && direction == 1 && speed > 50.f && !IsPositionShaking &&
      !IsRotationShaking) {
    IsPositionShaking = IsRotationShaking = true;
    MainCameraShake(0.2f, 4, &IsPositionShaking, &IsRotationShaking);
  }
}

void VXT_CarControllerV3::ShakeCamera(float amount, float rate, bool x, bool y, bool z) {
  engine::GameObject* cam = MainCamera();
  if (!cam) return;
  // Stored before the speed test, so it is up to date even when the car is too slow to shake.
  originalCameraPosition = cam->transform().Position();
  if (speed <= 5.f) return;
  engine::Random& random = engine::World::Current()->random();
  glm::vec3 r;
  // Draws points in a cube until one lies inside the unit sphere, which favours no direction.
  // About half of the draws pass, so the loop is short.
  do {
    r = glm::vec3(random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f));
  } while (glm::dot(r, r) > 1.f);
  r *= amount;
  const glm::vec3 offset(x ? r.x : 0.f, y ? r.y : 0.f, z ? r.z : 0.f);
  // Just a small part of the offset is applied per call. With an amount and a rate of 0.5 and a
  // 0.02 s frame, t is 0.01 and the camera moves by 0.005 at most.
  const float t = Clamp01(engine::Time::deltaTime() * rate);
  const glm::vec3 from = cam->transform().Position();
  cam->transform().SetPosition(from + (originalCameraPosition + offset - from) * t);
}

// Switches screen effects at speeds of 80 and 110. The two running flags remember what is on, so
// an effect is sent when a limit is crossed and not on each call.
void VXT_CarControllerV3::SpeedEffects() {
  VXT_LevelLink& level = VXT_GameLink::Level();
  VXT_PresentationLink& p = VXT_GameLink::Presentation();
  if (speed > 80.f && level.IsGameRunning()) ShakeCamera(0.5f, 0.5f, true, true, true);
  if (speed > 80.f && !IsOpponentAI) {
    if (p.HasCameraShake() && boostInput < 0.8f) p.ShakeCamera(speed, false);
    if (!speed_effects_running_) {
      speed_effects_running_ = IsParrticlesRunning = true;
      p.Effect(VXT_ScreenEffect::PlaySpeedParticle);
      p.Effect(VXT_ScreenEffect::EnableSpeedVignette);
    }
    if (speed > 110.f && !high_speed_effect_running_) {
      high_speed_effect_running_ = IsDoubleParrticlesRunning = true;
      p.Effect(VXT_ScreenEffect::PlayHighSpeedParticle);
    } else if (speed <= 110.f && high_speed_effect_running_) {
      p.Effect(VXT_ScreenEffect::StopHighSpeedParticle);
      high_speed_effect_running_ = IsDoubleParrticlesRunning = false;
    }
  } else if (speed <= 80.f) {
    if (speed_effects_running_) {
      speed_effects_running_ = IsParrticlesRunning = false;
      p.Effect(VXT_ScreenEffect::StopSpeedParticle);
      p.Effect(VXT_ScreenEffect::DisableSpeedVignette);
    }
    // A car stopped abruptly, by a reset for example, can fall from above 110 to below 80 between
    // two calls, so the high-speed effect is ended here as well.
    if (high_speed_effect_running_) {
      p.Effect(VXT_ScreenEffect::StopHighSpeedParticle);
      high_speed_effect_running_ = IsDoubleParrticlesRunning = false;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Resets, teleports and the spin.

void VXT_CarControllerV3::ZeroMotion() {
  VXT_GameLink::Presentation().CarResetParticles();
  StopMotion();
}

// Stops engine and body but leaves the pose alone. The waypoint reset calls it directly;
// ZeroMotion() adds the reset particles.
void VXT_CarControllerV3::StopMotion() {
  engineRPM = engineRPMRaw = 0;
  clutchInput = 0;
  if (engine::Rigidbody* rb = rigid_.Get()) {
    rb->SetVelocity(glm::vec3(0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
  }
}

// Two kinds of reset. Along waypoints, the car is put back on its route and drives on at once.
// Otherwise it goes to a checkpoint or starting pose, area and nitro states are cleared, and
// control returns a second later.
void VXT_CarControllerV3::ResetTheCar(bool alongWaypoints) {
  VXT_LevelLink& level = VXT_GameLink::Level();
  engine::Rigidbody* rb = Rigid();
  level.ClearForcedFixedCamera();
  ++reset_count_;
  if (alongWaypoints) {
    if (VXT_WaypointDriver* driver = DriverOf(gameObject()); driver && rb) {
      // A driver that has reached no waypoint yet is reset from where the car stands.
      const glm::vec3 reached = driver->PreviousWaypoint().value_or(rb->Position());
      // When this point coincides with the reached one there is no direction between them, so it
      // is mirrored beyond it: a car at z = -8 and a waypoint at z = 0 give a target at z = 8.
      std::optional<glm::vec3> toward = driver->CurrentWaypoint();
      // Put back at the very waypoint it heads for (early in a race, before it has reached one),
      // the car faces the way it was coming to it, not the way a pile-up turned it.
      if (toward && glm::length(glm::vec2(toward->x - reached.x, toward->z - reached.z)) <
                        VXT_ResetSpot::kSamePoint)
        toward = reached + (reached - rb->Position());
      const VXT_Pose spot = VXT_ResetSpot::Choose(reached, toward, Upright(rb->Rotation()),
                                                  OtherCars(*this), VXT_ResetSpot::PhysicsScene());
      rb->SetPosition(spot.position);
      rb->SetRotation(spot.rotation);
      // The car stands still where it is put: the speed and spin it had (a fall, a slide into
      // the barrier) would carry it straight off the road again.
      StopMotion();
      // Put back facing its route, the car drives forwards: one reversing out of a wall keeps
      // its reverse gear otherwise (it shifts up only when rolling back slowly) and drives
      // backwards, away from the route.
      if (direction == -1) ChangeGear(0);
    }
    resetTime = 0;
    return;
  }
  // Holds off the attitude correction in AirTime(), and IgnoreAirShake below does the same for the
  // landing shake, while the car settles.
  RotationClampDelay = 1;
  level.ClearAreaFlags();
  level.ShowEnvironmentBoundaries();
  IgnoreAirShake = true;
  if (level.IsUsingNos()) {
    SetNitroButton(false);
    VXT_GameLink::Presentation().Effect(VXT_ScreenEffect::StopNitro);
    VXT_GameLink::Presentation().ClearLightTrails();
  }
  // PlaceAfterReset() uses the body without testing it, so this check is its precondition.
  if (rb) PlaceAfterReset();
  ZeroMotion();
  // Inputs() keeps the handbrake on until RemoveKineMatic() gives control back.
  canControl = false;
  if (EventManager* hub = Hub()) hub->OnWrongPathWarningEnd.Invoke();
  // A second reset within the second would otherwise be cut short by the first one's timer.
  CancelInvoke("RemoveKineMatic");
  Invoke("RemoveKineMatic", 1.f);
  resetTime = 0;
}

// Picks the pose for a full reset: the stored checkpoint pose if checkpoints are in use, otherwise
// one built from the last passed waypoint. It moves the body and leaves its speed to the caller.
void VXT_CarControllerV3::PlaceAfterReset() {
  VXT_LevelLink& level = VXT_GameLink::Level();
  engine::Rigidbody* rb = rigid_.Get();
  if (IsCheckPointBasedCheckPoint) {
    rb->SetRotation(ResetRotation);
    // Lifted by 0.3 so that the car drops onto the road instead of starting inside it.
    rb->SetPosition(ResetPosition + glm::vec3(0, 0.3f, 0));
    // On a race road the respawn pose may be taken by an opponent: the car stands a few car
    // lengths back along the road instead of in it. (Stunt and air-borne resets return to
    // portal and start poses that need not stand on anything.)
    const int mode = SelectedMode();
    if (mode == static_cast<int>(Mode::TimeTrail) || mode == static_cast<int>(Mode::Racing) ||
        mode == static_cast<int>(Mode::Elimination) || mode == static_cast<int>(Mode::Chase)) {
      // A point 10 ahead of the respawn pose gives Choose() the direction of the road. Only the
      // position is taken from its answer; the rotation set above stays.
      const glm::vec3 ahead = ResetPosition + ResetRotation * glm::vec3(0, 0, 10);
      rb->SetPosition(VXT_ResetSpot::Choose(ResetPosition, ahead, ResetRotation, OtherCars(*this),
                                            VXT_ResetSpot::PhysicsScene())
                          .position);
    }
    return;
  }
  const std::optional<glm::vec3> last = level.LastPassedWayPoint();
  if (!last) return;  // nowhere to go back to: the car stays put
  const bool stunt_env = SelectedEnvironment() == static_cast<int>(EnvironmentType::Stunt);
  const std::optional<VXT_Pose> start = level.PlayerStartingPosition();
  // The waypoint gives the place on the map, but the height comes from the last passed position,
  // raised by 0.7. In the stunt environment the starting position replaces the whole point.
  glm::vec3 at(last->x, level.LastPassedPosition().y + 0.7f, last->z);
  if (stunt_env && start) at = start->position;
  // Without a checkpoint ahead to face, the car keeps its heading, set upright.
  glm::quat rot = Upright(rb->Rotation());
  if (SelectedMode() == static_cast<int>(Mode::Stunts)) {
    if (start) rot = start->rotation;
  } else if (auto next = level.GetCurrentWayPoint()) {
    // Worked out after `at` is final, so the heading is right for the place where the car will
    // stand. Should the two points meet, the upright heading stays.
    rot = FaceTowards(at, *next, rot);
  }
  rb->SetRotation(rot);
  rb->SetPosition(at);
}

// Called by name through Invoke() in ResetTheCar(), so renaming it means changing the strings
// there too.
void VXT_CarControllerV3::RemoveKineMatic() {
  canControl = true;
}

void VXT_CarControllerV3::Teleport(engine::Transform& target) {
  const glm::vec3 at = target.Position();
  const glm::quat rot = target.Rotation();
  if (engine::Rigidbody* rb = Rigid()) {
    rb->SetPosition(at);
    rb->SetRotation(rot);
  }
  ZeroMotion();
  if (EventManager* hub = Hub()) hub->OnWrongPathWarningEnd.Invoke();
  // The target becomes the new respawn pose, so a later checkpoint reset returns here and not to a
  // place before the teleport.
  ResetPosition = at;
  ResetRotation = rot;
}

// Ends a running boost before the spin starts, through both the button and the event.
void VXT_CarControllerV3::Give360Rotation(bool aroundUp, bool aroundForward) {
  if (VXT_GameLink::Level().IsUsingNos()) {
    SetNitroButton(false);
    if (EventManager* hub = Hub()) hub->OnNitroStop.Invoke();
  }
  StartCoroutine(SpinRoutine(aroundUp, aroundForward));
}

// Turns only the model, by a full circle in one second; the body and its physics keep their
// heading. Without a child object there is nothing to turn and the routine ends.
engine::Routine VXT_CarControllerV3::SpinRoutine(bool aroundUp, bool aroundForward) {
  // The car's model: the first child of the car that is not a wheel or a helper object.
  engine::Transform* model = transform().ChildCount() > 0 ? transform().Child(0) : nullptr;
  if (!model) co_return;
  engine::Ref<engine::GameObject> model_ref(&model->gameObject());
  const glm::quat saved = model->LocalRotation();
  const float start = engine::Time::time();
  for (;;) {
    // The model can be destroyed between two frames, so the reference is tested again after each
    // wait.
    if (!model_ref) co_return;
    const float t = Clamp01((engine::Time::time() - start) / 1.f);
    // A quarter of a second gives 90 degrees. With both axes chosen, the two turns are combined
    // into one rotation.
    const float a = glm::radians(360.f * t);
    glm::quat turn(1, 0, 0, 0);
    if (aroundUp) turn = turn * glm::angleAxis(a, glm::vec3(0, 1, 0));
    if (aroundForward) turn = turn * glm::angleAxis(a, glm::vec3(0, 0, 1));
    model_ref->transform().SetLocalRotation(saved * turn);
    if (t >= 1.f) break;
    co_await engine::NextFrame();
  }
  // Puts back the stored rotation itself, so rounding in the 360 degree turn leaves no trace.
  model_ref->transform().SetLocalRotation(saved);
}

void VXT_CarControllerV3::SwitchToAirCam() {
  // Stops AirTime() from counting towards its own camera change, and makes the next landing send
  // the camera back.
  IsArenaInAirEventFired = true;
  if (VXT_GameLink::Level().IsUsingNos()) {
    SetNitroButton(false);
    if (EventManager* hub = Hub()) hub->OnNitroStop.Invoke();
  }
  engine::Log::Info("CAMERA CHANGED");
  if (EventManager* hub = Hub()) hub->ArenaAirBorneCarCameraChange.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Collisions.

void VXT_CarControllerV3::OnCollisionEnter(const engine::Collision& collision) {
  VXT_LevelLink& level = VXT_GameLink::Level();
  const float relative = glm::length(collision.relativeVelocity);
  const int other_layer = collision.gameObject ? collision.gameObject->Layer() : 0;
  // Stands before the filters below, so a hard hit in the stunt environment ends the boost even
  // when particles are off or the collision is ignored.
  if (level.IsUsingNos() && SelectedEnvironment() == static_cast<int>(EnvironmentType::Stunt) &&
      relative > 5.f)
    SetNitroButton(false);
  // Passing this test guarantees a contact, which ContactSparkle() needs because it reads the
  // first one unchecked.
  if (collision.contacts.empty() || !useCollisionParticles || level.IsInRampJumpArea() ||
      other_layer == 13 || IgnoreCollision || !level.IsGameRunning())
    return;
  VXT_SceneManager* registry = VXT_SceneManager::instance.Get();
  // Listeners of this event hear just from the car that is registered as the active player
  // vehicle.
  if (registry && registry->activePlayerVehicle.Get() == this)
    OnPlayerCollision.Invoke(this, collision);
  MainCameraShake(0.7f, 6, nullptr, nullptr);
  const VXT_Settings& settings = VXT_Settings::Instance();
  // CrashDelay is set to 4 after a crash sound and blocks further ones until it has run down to 0,
  // so scraping along a wall doesn't pile up sounds.
  if (useCollisionAudio && CrashDelay <= 0.f && !settings.crashClips.empty()) {
    const auto& clips = settings.crashClips;
    VXT_Core::NewAudioSource(
        settings.audioMixer, gameObject(), glm::vec3(0.f), "Crash Sound AudioSource", 5, 20,
        settings.maxCrashSoundVolume * VXT_GameLink::Presentation().SoundVolume(),
        clips[engine::World::Current()->random().Range(0, static_cast<int>(clips.size()))], false,
        true, true);
    CrashDelay = 4;
  }
  // Slow bumps end here: they shake the camera and may be heard, but raise no collision point and
  // no sparks.
  if (speed > 5.f) {
    if (IsPlayer)
      if (EventManager* hub = Hub()) hub->OnCollisionPoint.Invoke(collision);
    if (level.IsUsingNos() && relative > 5.f && other_layer != 13 && other_layer != 24)
      SetNitroButton(false);
    ContactSparkle(collision);
  }
}

void VXT_CarControllerV3::ContactSparkle(const engine::Collision& collision) {
  const std::string& resource = VXT_Settings::Instance().contactParticles;
  if (resource.empty() || !allContactParticles) return;
  // The pool is created on the first hit and reused afterwards. The objects hang under
  // allContactParticles, without which the method returns early.
  if (contactSparkeList.empty()) {
    for (int i = 0; i < maximumContactSparkle; ++i)
      if (engine::GameObject* g = engine::Instantiate(resource, &allContactParticles->transform()))
        contactSparkeList.emplace_back(g);
  }
  for (auto& ref : contactSparkeList) {
    engine::GameObject* g = ref.Get();
    if (!g) continue;
    engine::ParticleSystem* ps = g->GetComponent<engine::ParticleSystem>();
    // Takes the first effect that isn't playing. If all are busy, this hit gets no sparks and the
    // pool doesn't grow.
    if (ps && ps->isPlaying()) continue;
    g->transform().SetPosition(collision.contacts.front().point);
    if (ps) ps->Play();
    break;
  }
}

void VXT_CarControllerV3::OnCollisionStay(const engine::Collision& collision) {
  if (collision.contacts.empty() || VXT_GameLink::Level().IsInRampJumpArea()) return;
  const std::string& resource = VXT_Settings::Instance().scratchParticles;
  if (resource.empty() || !allContactParticles) return;
  if (scratchSparkeList.empty()) {
    for (int i = 0; i < maximumContactSparkle; ++i)
      if (engine::GameObject* g = engine::Instantiate(resource, &allContactParticles->transform()))
        scratchSparkeList.emplace_back(g);
  }
  // Tells OnCollisionExit() that there are emitters to stop.
  scratching_ = true;
  // One emitter per contact point, as far as both lists reach; contacts beyond the pool size go
  // without.
  const std::size_t n = std::min(scratchSparkeList.size(), collision.contacts.size());
  for (std::size_t i = 0; i < n; ++i) {
    engine::GameObject* g = scratchSparkeList[i].Get();
    if (!g) continue;
    g->transform().SetPosition(collision.contacts[i].point);
    // Emits a single particle per call, so the trail lasts as long as the contact keeps being
    // reported.
    if (auto* ps = g->GetComponent<engine::ParticleSystem>()) ps->Emit(1);
  }
}

void VXT_CarControllerV3::OnCollisionExit(const engine::Collision&) {
  // Most contacts end without a scratch having been drawn, and the flag saves them the walk
  // through the pool.
  if (!scratching_) return;
  scratching_ = false;
  for (auto& ref : scratchSparkeList)
    if (engine::GameObject* g = ref.Get())
      if (auto* ps = g->GetComponent<engine::ParticleSystem>()) ps->Stop();
}
