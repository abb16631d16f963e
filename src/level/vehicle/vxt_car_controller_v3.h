#pragma once
// The vehicle component on every car of a level (the player's and each opponent's): the driving
// model (inputs, engine, clutch, gearbox, wheel forces, steering, stability aids, downforce) and
// the game's rules on top of it (nitro tank, air time, resets, teleports, camera shakes, brake
// lights, speed effects, engine start and gear-change routines).
//
// Per frame (Update): centre-of-mass height, inputs, stuck check, speed effects, drift angle,
// brake lights, body drag, ramp rules, engine audio. Per physics step (FixedUpdate): speed,
// centre-of-mass assist, engine, steering angle, wheel forces, clutch, gearbox, anti-roll,
// ground check, rev limiter, turbo, nitro, fuel, heat, helpers, stability check, air time,
// downforce. The wheels' forces then act in the physics step that follows.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "level/vehicle/vxt_enums.h"
#include "level/vehicle/vxt_gear.h"
#include "level/vehicle/vxt_inputs.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_field_codecs.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {
class Rigidbody;
class AudioSource;
struct Collision;
}  // namespace engine
class VXT_WheelCollider;
class VXT_Light;

// Engine clips of one car.
struct VXT_EngineClips {
  engine::AudioClipPtr engineClipHigh, engineClipMed, engineClipLow, engineClipIdle;
  engine::AudioClipPtr engineClipHighOff, engineClipMedOff, engineClipLowOff, engineStartClip;
  RECORD_FIELDS(engineClipHigh, engineClipMed, engineClipLow, engineClipIdle, engineClipHighOff,
                engineClipMedOff, engineClipLowOff, engineStartClip)
};

class VXT_CarControllerV3 : public engine::Component {
 public:
  // Control and identity.
  bool canControl = true;
  bool externalController = false;
  bool IsOpponentAI = false;
  bool IsPlayer = true;
  bool RunEngineAtAwake = true;
  // Values written by the level and the track.
  float maxspeed = 240, originalMaxSpeed = 150;
  float maxEngineTorque = 300, maxEngineTorqueAtRPM = 5500, minEngineRPM = 800, maxEngineRPM = 7000;
  bool useRevLimiter = true;
  std::vector<Gear> gears;
  int totalGears = 6;
  bool UseAutomaticClutch = true, IgnoreCollision = false, ApplyFastSteer = false,
       IgnoreSteerAngleChange = false, IsCheckPointBasedCheckPoint = false;
  float BoostVersion = 1;
  bool useCollisionParticles = true, useCollisionAudio = true;
  // Nitro.
  bool useNOS = true;
  float NoS = 100, OrignalNos = 100, NoSConsumption = 25;
  float InAirCameraChangerTimerLimit = 0.1f, InAirCameraChangerTimerLimitForStunts = 1.0f;
  bool useDamage = true;
  int maximumContactSparkle = 5;
  // Centre of mass.
  engine::Ref<engine::GameObject> COM;
  float initialCOMValue = 0, comValueAtMaxSpeed = -0.6f, comValueAtNitro = -0.6f,
        maxSpeedThreshold = 20;
  // Steering.
  float steerAngle = 40;
  int steeringType = 2;
  float highspeedsteerAngle = 5, highspeedsteerAngleAtspeed = 120;
  bool useSteeringSensitivity = true;
  float steeringSensitivityFactor = 1;
  bool useSteeringLimiter = true, useCounterSteering = true;
  float counterSteeringFactor = 0.5f;
  // Engine and drivetrain.
  float engineInertia = 0.15f, finalRatio = 3.23f, gearShiftingDelay = 0.35f,
        gearShiftingThreshold = 0.75f, clutchInertia = 0.25f, gearShiftUpRPM = 6500,
        gearShiftDownRPM = 3500;
  bool AutomaticGear = true, semiAutomaticGear = false, AutoReverse = true;
  float brakeTorque = 2000, downForce = 25;
  float antiRollFrontHorizontal = 1000, antiRollRearHorizontal = 1000, antiRollVertical = 0;
  int COMAssister = 0;
  WheelType wheelTypeChoise = WheelType::RWD;
  bool overrideAllWheels = false, overrideBehavior = false;
  AudioType audioType = AudioType::OneSource;
  bool useTurbo = false;
  // Helpers.
  bool ABS = true, TCS = true, ESP = true, steeringHelper = true, tractionHelper = true,
       angularDragHelper = true;
  float ABSThreshold = 0.35f, TCSStrength = 0.5f, ESPThreshold = 0.5f, ESPStrength = 0.25f;
  float steerHelperLinearVelStrength = 0.1f, steerHelperAngularVelStrength = 0.1f,
        tractionHelperStrength = 0.1f, angularDragHelperStrength = 0.1f;
  // Audio.
  float minEngineSoundPitch = 0.75f, maxEngineSoundPitch = 1.75f, minEngineSoundVolume = 0.05f,
        maxEngineSoundVolume = 0.85f, idleEngineSoundVolume = 0.85f;
  VXT_EngineClips engineClips;
  // Fuel and heat.
  bool useFuelConsumption = false, useEngineHeat = false;
  float fuelTankCapacity = 62, fuelTank = 62, fuelConsumptionRate = 0.1f;

  RECORD_FIELDS(canControl, externalController, IsOpponentAI, IsPlayer, RunEngineAtAwake, maxspeed,
                originalMaxSpeed, maxEngineTorque, maxEngineTorqueAtRPM, minEngineRPM, maxEngineRPM,
                useRevLimiter, gears, totalGears, UseAutomaticClutch, IgnoreCollision,
                ApplyFastSteer, IgnoreSteerAngleChange, IsCheckPointBasedCheckPoint, BoostVersion,
                useCollisionParticles, useCollisionAudio, useNOS, NoS, OrignalNos, NoSConsumption,
                InAirCameraChangerTimerLimit, InAirCameraChangerTimerLimitForStunts, useDamage,
                maximumContactSparkle, COM, initialCOMValue, comValueAtMaxSpeed, comValueAtNitro,
                maxSpeedThreshold, steerAngle, steeringType, highspeedsteerAngle,
                highspeedsteerAngleAtspeed, useSteeringSensitivity, steeringSensitivityFactor,
                useSteeringLimiter, useCounterSteering, counterSteeringFactor, engineInertia,
                finalRatio, gearShiftingDelay, gearShiftingThreshold, clutchInertia, gearShiftUpRPM,
                gearShiftDownRPM, AutomaticGear, semiAutomaticGear, AutoReverse, brakeTorque,
                downForce, antiRollFrontHorizontal, antiRollRearHorizontal, antiRollVertical,
                COMAssister, wheelTypeChoise, overrideAllWheels, overrideBehavior, audioType,
                useTurbo, ABS, TCS, ESP, steeringHelper, tractionHelper, angularDragHelper,
                ABSThreshold, TCSStrength, ESPThreshold, ESPStrength, steerHelperLinearVelStrength,
                steerHelperAngularVelStrength, tractionHelperStrength, angularDragHelperStrength,
                minEngineSoundPitch, maxEngineSoundPitch, minEngineSoundVolume,
                maxEngineSoundVolume, idleEngineSoundVolume, engineClips, useFuelConsumption,
                useEngineHeat, fuelTankCapacity, fuelTank, fuelConsumptionRate)

  // Run-time state.
  bool engineRunning = false;
  float fuelInput = 0;
  float speed = 0;
  int direction = 1;
  bool isGrounded = false;
  int TyresOnGround = 0;
  int currentGear = 0, FakeCurrentGear = 0;
  bool NGear = false, changingGear = false;
  float engineRPM = 0, engineRPMRaw = 0;
  bool driftingNow = false;
  float driftAngle = 0;
  float throttleInput = 0, brakeInput = 0, steerInput = 0, clutchInput = 0, handbrakeInput = 0,
        boostInput = 0, counterSteerInput = 0;
  VXT_Inputs inputs;  // raw inputs, filled by the input manager for the player
  float orgSteerAngle = 40;
  float FactorizedsteeringSensitivityFactor = 1;
  bool canGoReverseNow = false;
  float launched = 0;
  bool cutGas = false;
  int poweredWheels = 0;
  float turboBoost = 0;
  float velocityAngle = 0, oldRotation = 0, angle = 0, angularVelo = 0;
  float frontSlip = 0, rearSlip = 0;
  bool underSteering = false, overSteering = false, ESPAct = false, ESPBroken = false,
       TCSAct = false, ABSAct = false;
  float BoostFactor = 0;
  float engineHeat = 15, engineCoolingWaterThreshold = 90, engineHeatRate = 1, engineCoolRate = 1;
  float NoSRegenerateTime = 10;
  bool IsNosPropertiesSet = false, IsNitroColourSet = false, IsNitroBarLerping = false;
  engine::RoutineHandle NitroProgresscoroutine;
  float InAirTimer = 0, JitterAirTimer = 0;
  bool IsInAirEventFired = false, IsArenaInAirEventFired = false, IgnoreAirShake = false;
  float InAirCrashDelay = 0, RotationClampDelay = 0;
  float CrashDelay = 0;
  float resetTime = 0;
  bool IsParrticlesRunning = false, IsDoubleParrticlesRunning = false, IsBrakeLightLit = false,
       IsPositionShaking = false, IsRotationShaking = false;
  glm::vec3 originalCameraPosition{0.f};
  glm::vec3 ResetPosition{0.f};
  glm::quat ResetRotation{1.f, 0.f, 0.f, 0.f};
  engine::Ref<engine::GameObject> allContactParticles;
  std::vector<engine::Ref<engine::GameObject>> contactSparkeList, scratchSparkeList;

  // The vehicle module's static player events (player car spawned, destroyed, hit something).
  static inline engine::Event<VXT_CarControllerV3*> OnPlayerSpawned;
  static inline engine::Event<VXT_CarControllerV3*> OnPlayerDestroyed;
  static inline engine::Event<VXT_CarControllerV3*, const engine::Collision&> OnPlayerCollision;

  INVOKABLE(VXT_CarControllerV3, RemoveKineMatic)

  // Lifecycle.
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  // Operations other parts of the game call.
  engine::Rigidbody* Rigid();
  const std::vector<engine::Ref<VXT_WheelCollider>>& AllWheelColliders();
  const std::vector<engine::Ref<VXT_Light>>& AllLights();
  void StartEngine();
  void StartEngine(bool instantStart);
  void KillEngine();
  void KillOrStartEngine();
  void ResetTheCar(bool alongWaypoints);
  // How often the car has been put back (every rule's reset counts, whoever asked for it).
  int ResetCount() const { return reset_count_; }
  void Teleport(engine::Transform& target);
  void Give360Rotation(bool aroundUp, bool aroundForward);
  void SwitchToAirCam();
  void InitializeNos(float amount, float capacity);
  void TURNOFFNOS();
  void IncreaseNos(float amount);
  void ChangeGear(int gear);
  void ShakeCamera(float amount, float rate, bool x, bool y, bool z);
  void RemoveKineMatic();
  bool IsCarstuck() const;

  // Checks a car template's values; false with a message naming the field.
  static bool CheckTemplate(const engine::GameObject& car, std::string* error);
  // A car from its template (resource path), checked as it was authored: a template without its
  // four wheels, with no engine torque or with an empty gear list is refused with a logged error
  // naming it, and nothing is left in the scene.
  static VXT_CarControllerV3* InstantiateCar(std::string_view resource, const glm::vec3& position,
                                             const glm::quat& rotation,
                                             engine::Transform* parent = nullptr);
  // What was wrong with the car as authored (empty when it is fine).
  const std::string& LoadError() const { return load_error_; }
  // The nitro bar's fill (0 for an empty tank capacity).
  float NitroFill() const;
  float EngineTorqueAt(float rpm) const;
  // The sound service's volume and car-audio factor, read once per frame and physics step.
  float SoundVolumeNow() const { return sound_volume_; }
  float EngineVolumeFactor() const { return engine_volume_; }
  // The looping nitro source (the sound service mutes the player's while paused).
  engine::AudioSource* NosSoundSource() const { return NOSSound.Get(); }
  // Local velocity of the body (z forward).
  glm::vec3 LocalVelocity() const;
  // No drive reaches the wheels: past the top speed or the gear's, at the red line, or the
  // engine off.
  bool DriveCut() const;
  // Ackermann angle of one steered wheel, in degrees. Inline: each wheel asks every step.
  static float SteerWheelAngle(float input, float angle, bool leftWheel) {
    if (input == 0.f) return 0.f;
    const bool outside = (input > 0.f) == leftWheel;
    const float k = outside ? 20.6955f : 25.9065f;
    return input * std::min(angle, 32.f) * 0.0174533f * 2.55f * k;
  }

  // Driving-model steps that read no state of the step under way, public for tests that drive
  // one by hand. The private steps below are not: they walk `step_wheels_`, which FixedUpdate
  // fills at the start of each step, and SteerHelper reads the ground contact GroundCheck found
  // earlier in the same step.
  void Inputs(float dt);
  void RevLimiter();
  void InitGears();
  void SteeringAngle();

 private:
  // Driving model.
  void Engine(float dt);
  void WheelForces(float dt);
  void AutomaticClutch(float dt);
  void AutomaticGearbox();
  void AntiRollBars();
  void GroundCheck();
  void Turbo(float dt);
  void Fuel(float dt);
  void EngineHeat(float dt);
  void SteerHelper(float dt);
  void TractionHelper();
  void AngularDragHelper();
  void ESPCheck();
  void COMAssist();
  void Downforce();
  void EngineAudio();
  void WindAndBrakeSounds();
  void ResetState();
  // Game hooks.
  void UpdateCOMHeight();
  void HardBrakeShake();
  void SpeedEffects();
  void BrakeLights();
  void BodyDrag();
  void StuckCheck(float dt);
  void NosStep(float dt);
  void AirTime(float dt);
  void Landing();
  void MainCameraShake(float duration, int vibrato, bool* rotation_flag, bool* position_flag);
  void SetNitroButton(bool on);
  void SetNitroBar(float fill);
  void BlowOut();
  void PlaceAfterReset();
  // The reset particles, then StopMotion.
  void ZeroMotion();
  // Engine speed, clutch and the body's motion to zero.
  void StopMotion();
  void ContactSparkle(const engine::Collision& collision);
  engine::Routine EngineStartRoutine();
  engine::Routine GearChangeRoutine(int gear);
  engine::Routine LerpNitroIncreaseFillAmount(float current, float target, float duration);
  engine::Routine SpinRoutine(bool aroundUp, bool aroundForward);
  engine::AudioSource* Source(const char* name, const engine::AudioClipPtr& clip, float min,
                              float max, bool loop, const glm::vec3& at);
  void CreateAudioSources();

  engine::Ref<engine::Rigidbody> rigid_;
  // The last local velocity worked out, and the velocity and pose it was worked out from.
  mutable glm::vec3 local_velocity_{0.f}, local_velocity_of_{0.f};
  mutable unsigned long long local_velocity_pose_ = ~0ull;
  // The body's up for the pose it stands in: the steering and traction helpers and the downforce
  // each ask for it in a step, mostly in the same pose.
  glm::vec3 BodyUp() const;
  mutable glm::vec3 body_up_{0.f, 1.f, 0.f};
  mutable unsigned long long body_up_pose_ = ~0ull;
  std::vector<engine::Ref<VXT_WheelCollider>> wheels_;
  // wheels_ as they are this physics step (an empty slot is null), read once at its start:
  // nothing is destroyed before the end of the frame, and every part of the step asks for them.
  std::vector<VXT_WheelCollider*> step_wheels_;
  bool wheels_found_ = false;
  std::vector<engine::Ref<VXT_Light>> lights_;
  bool lights_found_ = false;
  engine::Ref<engine::AudioSource> engineSoundHigh, engineSoundMed, engineSoundLow, engineSoundIdle,
      engineSoundHighOff, engineSoundMedOff, engineSoundLowOff, reversingSound, windSound,
      brakeSound, NOSSound, blowSound, turboSound;
  float velocity_marker_yaw_ = 0;  // the steering helper's velocity direction
  bool speed_effects_running_ = false, high_speed_effect_running_ = false;
  bool nos_sources_created_ = false;
  bool scratching_ = false;
  bool valid_ = true;
  int reset_count_ = 0;
  std::string load_error_;
  float sound_volume_ = 1, engine_volume_ = 1;
  void ReadAudioLevels();
};
