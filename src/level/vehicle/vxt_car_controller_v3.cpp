/*
 * Runs a car's lifecycle, its frame and physics-step sequences, engine start and stop, gear shifts
 * and the rule that puts a stuck car back. Awake gathers the body, wheels and sounds and records
 * any template fault; InstantiateCar then reads that record to keep or destroy the new car.
 * FixedUpdate measures speed and steps the wheels before the engine, gearbox and helpers, while
 * Update turns inputs and that speed into centre-of-mass height, drag, lights and stuck checks.
 * Both do nothing on a car whose Awake found no Rigidbody. Gear changes run as coroutines, so the
 * new gear takes effect only after the shift delay.
 */
#include "level/vehicle/vxt_car_controller_v3.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/economy_manager.h"
#include "data/enumerations.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/vehicle/vxt_core.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_input_manager.h"
#include "level/vehicle/vxt_light.h"
#include "level/vehicle/vxt_math.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"

REGISTER_COMPONENT(VXT_CarControllerV3)

using vxt::Clamp01;

namespace {
// The result may be null, so callers test it before raising an event.
EventManager* Hub() {
  return EventManager::instance.Get();
}

// Finds the first component that is a VXT_WaypointDriver or derives from it, or null. StuckCheck
// uses it to tell a car that can be put back on its route from one that cannot.
VXT_WaypointDriver* DriverOf(engine::GameObject& car) {
  for (const auto& c : car.Components())
    if (auto* d = dynamic_cast<VXT_WaypointDriver*>(c.get())) return d;
  return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Look-ups.

engine::Rigidbody* VXT_CarControllerV3::Rigid() {
  // The search repeats on each call for as long as no body has been found. Code that reads rigid_
  // directly relies on Awake having made this call.
  if (!rigid_) rigid_ = gameObject().GetComponent<engine::Rigidbody>();
  return rigid_.Get();
}

const std::vector<engine::Ref<VXT_WheelCollider>>& VXT_CarControllerV3::AllWheelColliders() {
  // The flag, not an empty list, marks the search as done: a car without wheels is not searched
  // again, and wheels added after the first call are not picked up.
  if (!wheels_found_) {
    wheels_found_ = true;
    wheels_.clear();
    // The order found here is kept and matters: Update reads index 2 as the rear left wheel and
    // index 3 as the rear right.
    for (VXT_WheelCollider* w : gameObject().GetComponentsInChildren<VXT_WheelCollider>(true))
      wheels_.emplace_back(w);
  }
  return wheels_;
}

const std::vector<engine::Ref<VXT_Light>>& VXT_CarControllerV3::AllLights() {
  // Searched once, like the wheels, so the list stays as it was at the first call.
  if (!lights_found_) {
    lights_found_ = true;
    for (VXT_Light* l : gameObject().GetComponentsInChildren<VXT_Light>(true))
      lights_.emplace_back(l);
  }
  return lights_;
}

// Stops at the first fault, so the message names one problem even if there are several. It reads
// the object's components directly rather than the cached lists, so it also works on a car that
// has not been set up.
bool VXT_CarControllerV3::CheckTemplate(const engine::GameObject& car, std::string* error) {
  // Always returns false, which lets each check report and leave in one statement. A null error
  // pointer is allowed, and on success the string is left untouched, so load_error_ stays empty
  // for a good car.
  auto fail = [error](std::string what) {
    if (error) *error = std::move(what);
    return false;
  };
  const VXT_CarControllerV3* c = car.GetComponent<VXT_CarControllerV3>();
  if (!c) return fail("no VXT_CarControllerV3 on the car's root object");
  if (!car.GetComponent<engine::Rigidbody>()) return fail("no Rigidbody on the car's root object");
  const auto wheels = car.GetComponentsInChildren<VXT_WheelCollider>(true);
  if (wheels.size() != 4)
    return fail("wheels: expected 4 VXT_WheelCollider (FL, FR, RL, RR), found " +
                std::to_string(wheels.size()));
  for (VXT_WheelCollider* w : wheels)
    if (!w->gameObject().GetComponent<engine::WheelCollider>())
      return fail("wheels: '" + w->gameObject().Name() + "' has no WheelCollider");
  if (c->gears.empty()) return fail("gears: the gear list is empty");
  for (std::size_t i = 0; i < c->gears.size(); ++i)
    if (c->gears[i].maxRatio <= 0 || c->gears[i].maxSpeed <= 0)
      return fail("gears[" + std::to_string(i) + "]: ratio and top speed must be above 0");
  if (c->maxEngineTorque <= 0)
    return fail("maxEngineTorque: the base acceleration must be above 0");
  // Equal values are refused too: 800 and 800 would leave no range of engine speeds.
  if (c->maxEngineRPM <= c->minEngineRPM) return fail("maxEngineRPM: must be above minEngineRPM");
  if (c->maxspeed <= 0) return fail("maxspeed: must be above 0");
  return true;
}

// The ratio is not clamped: 25 in a tank of 100 gives 0.25, and more than the capacity gives a
// value above 1.
float VXT_CarControllerV3::NitroFill() const {
  // The tank may be switched off (capacity 0): the bar then reads empty instead of dividing by 0.
  return OrignalNos > 0.f ? NoS / OrignalNos : 0.f;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

VXT_CarControllerV3* VXT_CarControllerV3::InstantiateCar(std::string_view resource,
                                                         const glm::vec3& position,
                                                         const glm::quat& rotation,
                                                         engine::Transform* parent) {
  engine::GameObject* g = engine::Instantiate(resource, position, rotation, parent);
  if (!g) {
    engine::Log::Errorf("Car template '{}' could not be loaded", resource);
    return nullptr;
  }
  VXT_CarControllerV3* car = g->GetComponent<VXT_CarControllerV3>();
  // LoadError is filled by Awake, so this relies on Awake having run by the time Instantiate
  // returns.
  std::string error = car ? car->LoadError() : "no VXT_CarControllerV3 on the car's root object";
  if (error.empty()) return car;
  engine::Log::Errorf("Car template '{}' rejected: {}", resource, error);
  // Destruction waits for the end of the frame, so the car is switched off first to keep it from
  // taking part until then.
  g->SetActive(false);
  g->world().Destroy(*g);
  return nullptr;
}

void VXT_CarControllerV3::Awake() {
  // Checked before enabling, which would rebuild a missing gear list.
  if (!CheckTemplate(gameObject(), &load_error_))
    engine::Log::Errorf("Car '{}': {}", gameObject().Name(), load_error_);
  Rigid();
  AllWheelColliders();
  // The default 0.15 passes unchanged, while 1 would become 0.4 and 0 would become 0.02.
  engineInertia = std::clamp(engineInertia, 0.02f, 0.4f);
  // Keeps the authored angle, since steerAngle itself can be changed later.
  orgSteerAngle = steerAngle;
  // An assigned object wins over a child named "COM". With neither, UpdateCOMHeight leaves the car
  // alone.
  if (!COM) {
    if (engine::Transform* t = transform().Find("COM")) COM = &t->gameObject();
  }
  // Only a missing body stops the car from running. Other template faults are logged and stored,
  // and it is InstantiateCar that refuses the car for them.
  valid_ = static_cast<bool>(rigid_);
  if (!allContactParticles) {
    engine::GameObject& g =
        gameObject().world().CreateObject("All Contact Particles", &transform());
    allContactParticles = &g;
  }
  CreateAudioSources();
  // Sets the running state directly instead of calling StartEngine, so no start sound plays.
  if (RunEngineAtAwake && !externalController) {
    engineRunning = true;
    fuelInput = 1;
  }
}

void VXT_CarControllerV3::OnEnable() {
  // Awake has already recorded the empty list as a fault, so rebuilding the gears here does not
  // clear LoadError.
  if (gears.empty()) {
    engine::Log::Error("Gear can not be 0! Recreating gears...");
    InitGears();
  }
  ResetState();
}

void VXT_CarControllerV3::Start() {
  if (IsPlayer && !externalController && !IsOpponentAI) {
    VXT_SceneManager& registry = VXT_SceneManager::Instance();
    // The first player car to start keeps the role; a later one does not replace it.
    if (!registry.activePlayerVehicle) registry.SetPlayerVehicle(this);
    VXT_InputManager::Instance();  // the player's inputs come through it
  }
  // Raised for a player car even when it is externally controlled, unlike the registration above.
  // OnDestroy raises its counterpart on the same condition.
  if (IsPlayer) OnPlayerSpawned.Invoke(this);
}

void VXT_CarControllerV3::OnDisable() {
  scratching_ = false;
}

void VXT_CarControllerV3::OnDestroy() {
  if (IsPlayer) OnPlayerDestroyed.Invoke(this);
}

void VXT_CarControllerV3::CreateAudioSources() {
  const VXT_Settings& s = VXT_Settings::Instance();
  const glm::vec3 engine_at(0, 0, 1.5f), exhaust(0, -0.5f, -2.f), wind_at(0, 0, 2.f);
  engineSoundHigh =
      Source("Engine Sound High AudioSource", engineClips.engineClipHigh, 5, 100, true, engine_at);
  engineSoundMed =
      Source("Engine Sound Medium AudioSource", engineClips.engineClipMed, 5, 100, true, engine_at);
  engineSoundLow =
      Source("Engine Sound Low AudioSource", engineClips.engineClipLow, 5, 100, true, engine_at);
  engineSoundIdle =
      Source("Engine Sound Idle AudioSource", engineClips.engineClipIdle, 5, 100, true, engine_at);
  engineSoundHighOff = Source("Engine Sound High Off AudioSource", engineClips.engineClipHighOff, 5,
                              100, true, engine_at);
  engineSoundMedOff = Source("Engine Sound Medium Off AudioSource", engineClips.engineClipMedOff, 5,
                             100, true, engine_at);
  engineSoundLowOff = Source("Engine Sound Low Off AudioSource", engineClips.engineClipLowOff, 5,
                             100, true, engine_at);
  reversingSound = Source("Reverse Sound AudioSource", s.reversingClip, 1, 10, true, engine_at);
  windSound = Source("Wind Sound AudioSource", s.windClip, 1, 10, true, wind_at);
  brakeSound = Source("Brake Sound AudioSource", s.brakeClip, 1, 10, true, glm::vec3(0.f));
  NOSSound = Source("NOS Sound AudioSource", s.NOSClip, 5, 10, true, exhaust);
  blowSound = Source("NOS Blow", engine::AudioClipPtr(), 1, 10, false, exhaust);
  turboSound = Source("Turbo Sound AudioSource", s.turboClip, 0.1f, 0.5f, true, engine_at);
  nos_sources_created_ = true;
  VXT_PresentationLink& p = VXT_GameLink::Presentation();
  for (auto* ref : {&engineSoundHigh, &engineSoundMed, &engineSoundLow, &engineSoundIdle,
                    &engineSoundHighOff, &engineSoundMedOff, &engineSoundLowOff, &reversingSound,
                    &windSound, &brakeSound, &NOSSound, &blowSound, &turboSound})
    if (engine::AudioSource* a = ref->Get()) p.AddCarSound(a);
  // Source creates every sound at volume 0, so these two loops start silently and only need their
  // volume raised afterwards.
  if (engine::AudioSource* w = windSound.Get()) w->Play();
  if (engine::AudioSource* b = brakeSound.Get()) b->Play();
}

engine::AudioSource* VXT_CarControllerV3::Source(const char* name, const engine::AudioClipPtr& clip,
                                                 float min, float max, bool loop,
                                                 const glm::vec3& at) {
  return VXT_Core::NewAudioSource(VXT_Settings::Instance().audioMixer, gameObject(), at, name, min,
                                  max, 0.f, clip, loop, false, false);
}

// ---------------------------------------------------------------------------------------------
// Per frame.

void VXT_CarControllerV3::ReadAudioLevels() {
  VXT_PresentationLink& p = VXT_GameLink::Presentation();
  sound_volume_ = p.SoundVolume();
  engine_volume_ = p.EngineVolumePercentageDecrease();
}

// Inputs has to run before the brake lights, drag and nitro rules, which act on this frame's
// values. The speed used here is the one measured by the last physics step.
void VXT_CarControllerV3::Update() {
  if (!valid_) return;
  ReadAudioLevels();
  const float dt = engine::Time::deltaTime();
  VXT_LevelLink& level = VXT_GameLink::Level();
  UpdateCOMHeight();
  Inputs(dt);
  EngineAudio();
  WindAndBrakeSounds();
  StuckCheck(dt);
  HardBrakeShake();
  if (!externalController) SpeedEffects();
  // Rear-wheel slide.
  if (wheels_.size() >= 4) {
    const VXT_WheelCollider* rear_left = wheels_[2].Get();
    const VXT_WheelCollider* rear_right = rear_left ? wheels_[3].Get() : nullptr;
    if (rear_right)
      driftAngle = (rear_left->wheelSlipAmountSideways + rear_right->wheelSlipAmountSideways) / 2.f;
  }
  // The sign gives the side of the slide, so only the size counts: rear slips of 0.4 and 0.2
  // average 0.3 and count as drifting, while 0.4 and -0.4 cancel out. If a rear wheel is gone,
  // driftAngle keeps its last value.
  driftingNow = std::fabs(driftAngle) > 0.25f;
  BrakeLights();
  BodyDrag();
  if (inputs.brakeInput > 0.2f && level.IsUsingNos()) SetNitroButton(false);
  // Must follow BodyDrag, which sets the drag every frame and would otherwise overwrite these
  // values. A ramp takes precedence over a stunt path.
  if (engine::Rigidbody* rb = rigid_.Get()) {
    if (level.IsInsideRamp() && inputs.throttleInput > 0.3f) {
      rb->SetDrag(-0.5f);
      inputs.throttleInput = 1;
    } else if (level.IsInStuntPathArea() && inputs.throttleInput > 0.3f) {
      rb->SetDrag(-0.1f);
    }
  }
  if (CrashDelay > 0.f) CrashDelay -= dt;
}

void VXT_CarControllerV3::UpdateCOMHeight() {
  engine::GameObject* com = COM.Get();
  if (!com) return;
  float y;
  // Any direction other than 1, so neutral (0) as well as reverse (-1), uses the nitro height.
  if (IsNosPropertiesSet || direction != 1) {
    y = comValueAtNitro;
  } else {
    // With the defaults (0 at rest, -0.6 at the threshold of 20), a speed of 10.9 is floored to
    // 10, t is 0.5 and the height is -0.3. From 20 upwards it stays at -0.6. The lower bound on
    // the divisor prevents a division by zero.
    const float t = Clamp01(std::floor(speed) / std::max(maxSpeedThreshold, 0.001f));
    y = initialCOMValue + t * (comValueAtMaxSpeed - initialCOMValue);
  }
  com->transform().SetLocalPosition(glm::vec3(0.f, y, 0.f));
}

// IsBrakeLightLit remembers the last state, so each event fires once per press or release rather
// than every frame.
void VXT_CarControllerV3::BrakeLights() {
  if (inputs.brakeInput != 0.f && !IsBrakeLightLit) {
    IsBrakeLightLit = true;
    if (EventManager* hub = Hub()) hub->OnBrakeStart.Invoke();
  } else if (inputs.brakeInput == 0.f && IsBrakeLightLit) {
    IsBrakeLightLit = false;
    if (EventManager* hub = Hub()) hub->OnBrakeStop.Invoke();
  }
}

void VXT_CarControllerV3::BodyDrag() {
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return;
  // The throttle is tested first: any throttle at all gives the low drag, even with the brake
  // held. Without throttle the car coasts at 0.25 or brakes at 2.25.
  if (throttleInput == 0.f)
    rb->SetDrag(brakeInput > 0.2f ? 2.25f : 0.25f);
  else
    rb->SetDrag(0.01f);
}

// ---------------------------------------------------------------------------------------------
// Per physics step.

void VXT_CarControllerV3::FixedUpdate() {
  if (!valid_) return;
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return;
  const float dt = engine::Time::fixedDeltaTime();
  ReadAudioLevels();
  // Converts m/s to km/h, so a velocity of 10 reads as 36. The full length is used, so falling
  // counts as speed too.
  speed = glm::length(rb->Velocity()) * 3.6f;
  COMAssist();
  const bool drifting = VXT_GameLink::Level().IsDrifting();
  // Empty slots are kept as null so that indices still match wheels_; every loop over this list
  // has to test for null.
  step_wheels_.clear();
  for (const auto& w : wheels_) step_wheels_.push_back(w.Get());
  for (VXT_WheelCollider* w : step_wheels_)
    if (w) w->WheelStep(*this, dt, drifting);
  // Recounted from zero each step, so a lost wheel or a changed canPower shows up at once.
  poweredWheels = 0;
  for (VXT_WheelCollider* w : step_wheels_)
    if (w && w->canPower) ++poweredWheels;
  Engine(dt);
  SteeringAngle();
  WheelForces(dt);
  // Without control only the automatic clutch and gearbox pause; the rest of the step still runs.
  if (canControl) {
    if (UseAutomaticClutch) AutomaticClutch(dt);
    if (AutomaticGear) AutomaticGearbox();
  }
  AntiRollBars();
  GroundCheck();
  RevLimiter();
  if (useTurbo) Turbo(dt);
  if (useNOS) NosStep(dt);
  if (useFuelConsumption) Fuel(dt);
  if (useEngineHeat) EngineHeat(dt);
  if (steeringHelper) SteerHelper(dt);
  if (tractionHelper) TractionHelper();
  if (angularDragHelper) AngularDragHelper();
  if (ESP) {
    ESPCheck();
  } else {
    // Clears what the last check left behind, so switching ESP off does not leave a stale slip or
    // warning state.
    ESPAct = underSteering = overSteering = false;
    frontSlip = rearSlip = 0;
  }
  AirTime(dt);
  Downforce();
}

// ---------------------------------------------------------------------------------------------
// Engine and gears.

void VXT_CarControllerV3::StartEngine() {
  if (engineRunning) return;
  StartCoroutine(EngineStartRoutine());
}

// The instant start skips the routine and its sound, and does not look at whether the engine is
// already running.
void VXT_CarControllerV3::StartEngine(bool instantStart) {
  if (instantStart) {
    engineRunning = true;
    fuelInput = 1;
  } else {
    StartEngine();
  }
}

engine::Routine VXT_CarControllerV3::EngineStartRoutine() {
  // Set before the one-second wait, so the engine counts as running while the start clip plays and
  // another StartEngine call returns early.
  engineRunning = true;
  fuelInput = 1;
  VXT_PresentationLink& p = VXT_GameLink::Presentation();
  VXT_Core::NewAudioSource(VXT_Settings::Instance().audioMixer, gameObject(), glm::vec3(0, 0, 1.5f),
                           "Engine Start AudioSource", 1, 10, p.SoundVolume(),
                           engineClips.engineStartClip, false, true, true);
  co_await engine::WaitSeconds(1.f);
}

void VXT_CarControllerV3::KillEngine() {
  fuelInput = 0;
  engineRunning = false;
}

void VXT_CarControllerV3::KillOrStartEngine() {
  if (engineRunning)
    KillEngine();
  else
    StartEngine();
}

void VXT_CarControllerV3::ChangeGear(int gear) {
  StartCoroutine(GearChangeRoutine(gear));
}

engine::Routine VXT_CarControllerV3::GearChangeRoutine(int gear) {
  // The flag is left unset during nitro, but is cleared at the end of the routine in every case.
  if (!VXT_GameLink::Level().IsUsingNos()) changingGear = true;
  const VXT_Settings& settings = VXT_Settings::Instance();
  if (settings.debugMode) engine::Log::Info("Shifted to: " + std::to_string(gear));
  if (!settings.gearShiftingClips.empty()) {
    const auto& clips = settings.gearShiftingClips;
    const int pick = engine::World::Current()->random().Range(0, static_cast<int>(clips.size()));
    VXT_Core::NewAudioSource(
        settings.audioMixer, gameObject(), glm::vec3(0, -0.5f, 0.5f), "Gear Shifting AudioSource",
        1, 5, settings.maxGearShiftingSoundVolume * VXT_GameLink::Presentation().SoundVolume(),
        clips[pick], false, true, true);
  }
  // Reverse (-1) and gears above 5 match no case and wait for whatever delay was last set: reverse
  // straight after first gear waits 0.35 s.
  if (gear == 1)
    gearShiftingDelay = 0.35f;
  else if (gear >= 2 && gear <= 5)
    gearShiftingDelay = 0.1f;
  else if (gear == 0)
    gearShiftingDelay = 0.1f;
  co_await engine::WaitSeconds(gearShiftingDelay);
  // Counting at least one gear keeps the upper bounds below from going under 0, which std::clamp
  // does not allow.
  const int n = std::max(static_cast<int>(gears.size()), 1);
  // Reverse uses the ratio slot of gear 0 and is told apart only by direction. The displayed gear
  // is left as it was.
  if (gear == -1) {
    currentGear = 0;
    direction = NGear ? 0 : -1;
  } else {
    // The displayed gear stops at the last gear; the physical one never passes index 2.
    FakeCurrentGear = std::clamp(gear, 0, n - 1);
    // With six gears, a shift to 4 shows 4 but drives in 2; with two gears, the physical gear
    // stops at 1.
    currentGear = std::clamp(gear, 0, std::min(2, n - 1));
    direction = NGear ? 0 : 1;
  }
  changingGear = false;
  VXT_GameLink::Presentation().PlayFuelParticles(false);
}

// The car must stay slow and tipped or stuck for more than 3 seconds without a break, as one frame
// that fails the test restarts the count.
void VXT_CarControllerV3::StuckCheck(float dt) {
  if (!VXT_Settings::Instance().autoReset) return;
  engine::Rigidbody* rb = rigid_.Get();
  if (!rb) return;
  // Roll about the car's own forward axis, whatever the heading and pitch; only a slow car is
  // looked at.
  auto tipped = [this] {
    const glm::vec3 up = transform().Up(), right = transform().Right();
    // Upright gives 0, lying on a side 90 or 270, and on the roof 180. Tipped therefore means more
    // than 60 degrees to either side: a roll of -70 wraps to 290 and counts, -50 wraps to 310 and
    // does not.
    const float roll = vxt::Wrap360(glm::degrees(std::atan2(-right.y, up.y)));
    return roll > 60.f && roll < 300.f;
  };
  if (speed < 5.f && !rb->IsKinematic() && (tipped() || IsCarstuck())) {
    resetTime += dt;
    if (resetTime > 3.f) {
      if (IsPlayer) {
        ResetTheCar(false);
      } else if (DriverOf(gameObject()) && engineRunning) {
        // An opponent goes back onto its route by the same reset as its driver's un-sticking
        // rule: on the road, standing still, counted. One whose engine is off (wrecked, out of
        // the race, home) stays where it lies: put back on the road it would only stand in the
        // way there (a wreck is restored by its own timer).
        ResetTheCar(true);
      } else {
        // The car is left where it is and the count starts over, so it is looked at again after
        // another 3 seconds.
        resetTime = 0;
      }
    }
  } else {
    resetTime = 0;
  }
}

// Four tyres down is a car standing normally and none is one in the air or on its roof, so only
// one to three count. Opponents never pass this test, which leaves tipping as their only way into
// the reset in StuckCheck.
bool VXT_CarControllerV3::IsCarstuck() const {
  return speed < 5.f && TyresOnGround >= 1 && TyresOnGround <= 3 &&
         VXT_GameLink::Level().IsGameRunning() && IsPlayer;
}
