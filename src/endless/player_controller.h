#pragma once
// The player's side of the endless run: run start, the car model, lives, coins, crash rules,
// game over, run analytics, and the tank bonus (pickup, reveal, firing, end).

#include <string>
#include <vector>

#include "endless/movements.h"
#include "endless/particle_sound_pack.h"
#include "endless/player_keyboard_input.h"
#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/ui_animator.h"

namespace EndlessRacer {

class BonusItem;
class Projectile;

class PlayerController : public engine::Component {
 public:
  // Where the endless car models live, completed by the car's name.
  static constexpr std::string_view kModelFolder = "Cars/Endless Racing/PlayerCars/";
  // Used when a car has no endless model of its own.
  static constexpr std::string_view kDefaultModel = "Cars/Endless Racing/PlayerCars/Default";

  engine::Ref<PlayerKeyboardInput> inputs;
  engine::Ref<Movements> movements;
  engine::Ref<engine::GameObject> Tank;
  engine::Ref<engine::GameObject> CarModel;
  engine::Ref<engine::GameObject> CarHolder;
  engine::Ref<engine::GameObject> FirePosition;
  float FirePower = 1;
  std::vector<engine::Ref<Projectile>> TankProjectile;
  engine::Ref<engine::GameObject> TankTurret;
  bool gameover = false;
  std::vector<ParticleSoundPack> CoinPickUpEffects;
  ParticleSoundPack turretFireEffect;
  ParticleSoundPack tankCrashEffect;
  ParticleSoundPack carCrashEffect;
  ParticleSoundPack tankLandEffect;
  engine::Ref<engine::UiAnimator> carAnim;
  engine::Ref<engine::AudioSource> carSoundSource;
  engine::AudioClipPtr carEngineSound;
  engine::AudioClipPtr tankEngineSound;
  float carEngineVolume = 1;
  float tankeEngineVolume = 1;
  int _defaultPitch = 1;
  int health = 4;
  RECORD_FIELDS(inputs, movements, Tank, CarModel, CarHolder, FirePosition, FirePower,
                TankProjectile, TankTurret, CoinPickUpEffects, turretFireEffect, tankCrashEffect,
                carCrashEffect, tankLandEffect, carAnim, carSoundSource, carEngineSound,
                tankEngineSound, carEngineVolume, tankeEngineVolume, _defaultPitch, health)

  bool _isCrashable = true;
  int _coins = 0;
  engine::RoutineHandle _tankFireRoutine;
  int _virtualLevelNum = 0;
  engine::Ref<BonusItem> _activeBonus;

  // Kilometres reported at game over: z / 1000 to the nearest whole number, halves to even.
  static long DistanceKm(float z);

  bool canCauseDamage() const { return _isCrashable; }
  bool isInBonusMode() const { return static_cast<bool>(_activeBonus); }

  INVOKABLE(PlayerController, AllowCrashes, DisableCrashes, ExpireBonus, RevealTank, RevealCar)

  void LoadCarModel();
  void ChangeEngineSound(const engine::AudioClipPtr& clip, float volume);
  void FireGaEvents();
  void HandleTrafficCollision(engine::Collider& other);
  void StartBonus(BonusItem& bi);
  void ExpireBonus();
  void RevealTank();
  void RevealCar();
  void DisableCrashes() { _isCrashable = false; }
  void AllowCrashes() { _isCrashable = true; }
  engine::GameObject* ActiveLane() const;
  float GetSpeedDelta() const;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnDirectionChangeRequested(MoveDirection direction);
  void OnCountDownEnded();
  void PickCoin(engine::GameObject& coin);
  void GameOver();
  std::string ModeName() const;
  engine::Routine TankFireMechanism();
  engine::SubscriptionId countdown_subscription_ = 0;
};

}  // namespace EndlessRacer
