#pragma once
// The game's own component on every car. On the player car it plays the car's part of the
// level-start and level-end cut-scenes, detects driving the wrong way, keeps health in
// health-based levels, adds top speed on nitro and applies pickups; on opponents it tags the
// body and keeps their health. Track triggers set its zone flags while the car is inside them.

#include <string>

#include "data/enumerations.h"
#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class Image;
class MeshRenderer;
struct Collision;
}  // namespace engine
class CamEffects;
class VXT_CarControllerV3;

GAME_ENUM(CurrentCarDirectionState, RightMoving, WrongMoving)

class CarProperties : public engine::Component {
  INVOKABLE(CarProperties, DelayedPlayerCarStart, StopLevelEndCutScene, EndLevelStartCutScene,
            RotateLastTwoWheels, RestoreHealth, PlayLevelEndCutScene, SkipLevelStartCutScene,
            TurnOnConfettiParticles)

 public:
  static inline engine::Ref<CarProperties> _CarProperties;
  // The preference that counts level-end turns; its parity picks the side.
  static constexpr const char* kLastRotationKey = "LASTROTATION";

  bool IsPlayer = true;
  bool IgnoreStaticReference = false;
  engine::Ref<engine::GameObject> ForwardRaycast;
  engine::Ref<engine::MeshRenderer> CarBody;
  engine::Ref<engine::GameObject> CurrentObj;
  CurrentCarDirectionState CurrentCarState = CurrentCarDirectionState::RightMoving;
  float CurrentTimer = 0.f;
  float WrongLimitTimer = 2.f;
  float RightLimitTimer = 1.f;
  bool IgnoreWrongDirectionWarning = false;
  // The route guide line's object.
  engine::Ref<engine::GameObject> _NavMeshPath;
  engine::Ref<CamEffects> Cutscenes;
  bool IsHealthBased = false;
  engine::Ref<engine::GameObject> HealthBarObj;
  engine::Ref<engine::Image> HealthBar;
  engine::Ref<engine::GameObject> PlayerHealthBarObj;
  engine::Ref<engine::Image> PlayerHealthBar;
  float HealthAmount = 0.f;
  float InitHealthAmount = 0.f;
  float OrignalCarMaxSpeed = 0.f;
  bool IsInRampJumpArea = false, IsInStuntPathArea = false, IsInsideRamp = false;
  bool IsInsideCircularTunnel = false, IsSideWayCam = false, IsForceSetCam = false;
  engine::Ref<engine::GameObject> PoliceSirenObj, CarIndicator, ExhaustsParentObj, ArrowPath;
  bool IsStartEndLevelStarted = false;
  engine::Tween moveTween, rotateTween;
  engine::Ref<engine::GameObject> LeftWing, RightWing;
  bool IsWingsColourSet = false;
  bool CurrentWingsState = false;
  RECORD_FIELDS(IsPlayer, IgnoreStaticReference, ForwardRaycast, CarBody, WrongLimitTimer,
                RightLimitTimer, IgnoreWrongDirectionWarning, _NavMeshPath, Cutscenes, HealthBarObj,
                HealthBar, PlayerHealthBarObj, PlayerHealthBar, PoliceSirenObj, CarIndicator,
                ExhaustsParentObj, ArrowPath, LeftWing, RightWing)

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Makes the car the player's or an opponent's after it was created (parked cars, opponents):
  // an opponent neither listens to the player's events nor holds the static reference.
  void SetPlayer(bool player);

  void SetWingsState(bool open);
  // Level-start cut-scene.
  void PlayLevelStartCutScene();
  // The start cut-scene of a car without its cut-scene cameras: over at once, then the damping.
  void SkipLevelStartCutScene();
  void StartPlayerCarInMotion();
  void DelayedPlayerCarStart();
  void EndLevelStartCutScene();
  void RotateLastTwoWheels();
  // Level-end cut-scene.
  void PlayLevelEndCutScene();
  void StopLevelEndCutScene();
  // The ending position's confetti bursts at the car, with its sound.
  void TurnOnConfettiParticles();
  // Health.
  void InitializeHealth(float amount, bool player);
  void RestoreHealth();
  // Damage of a crash at this relative speed: 2 x speed, halves to even.
  static int CrashDamage(float relative_speed);
  void TakeDamage(int damage);
  // Wrong way.
  void ChangeState(CurrentCarDirectionState state);
  // The timers of the wrong-way warning for one frame.
  void StepWrongWayTimers(float dt);
  // Nitro, drift and pickups.
  void onNitroStart();
  void OnNitroStop();
  void onDriftStart();
  void OnDriftStop();
  void OnCollectiblePickedUp(CollectibleType type);

  // The car's vehicle controller, when it has one.
  VXT_CarControllerV3* Controller() const;
  // The player car's top speed now (the one it started with, plus the nitro's share).
  float CurrentMaxSpeed() const { return current_max_speed_; }
  // The yaw of the last level-end turn, degrees (0 before one).
  float EndingTurnYaw() const { return ending_turn_yaw_; }
  // The drift assist's body (the car's visible part under its root), or the root without one.
  engine::GameObject& DriftBody();

 private:
  engine::Routine ShowCarEndingRotation(float delay);
  void Subscribe(bool on);
  void WrongWayCheck(float dt);
  void SetAutopilot(bool on);
  void SetRouteLine(bool shown);
  void OnFinishSequenceEnded();
  // The end of the level-end cut-scene: the level's result, the ending camera's letterbox off.
  void FinishLevelEndCutScene();

  float current_max_speed_ = 0.f;
  float ending_turn_yaw_ = 0.f;
  bool subscribed_ = false;
  engine::Ref<engine::GameObject> ending_cam_;
};
