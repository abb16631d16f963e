/*
 * Runs one endless attempt from countdown to game over. Start builds the car model and hooks up
 * input and the countdown; after that, trigger contacts drive the state, sending coins, bonus
 * pickups and traffic hits to their handlers. Two flags gate the hits: _isCrashable is off while
 * the tank appears, which blocks steering as well, and gameover latches on the last hit.
 * _activeBonus marks the tank phase, which StartBonus opens and ExpireBonus closes, with a firing
 * coroutine running in between.
 */
#include "endless/player_controller.h"

#include <cfenv>
#include <cmath>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "data/utility_class.h"
#include "endless/bonus_item.h"
#include "endless/endless_sounds.h"
#include "endless/endless_ui_manager.h"
#include "endless/game_over_screen.h"
#include "endless/game_play_screen.h"
#include "endless/player_camera.h"
#include "endless/police_car_model_siren.h"
#include "endless/projectile.h"
#include "endless/service_links.h"
#include "endless/sounds_controller.h"
#include "endless/traffic_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/box_collider.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/tween/tweens.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(EndlessRacer::PlayerController)

namespace EndlessRacer {

using engine::Ease;
using engine::GameObject;
using engine::Tweens;
using Status = engine::AnalyticsSdk::ProgressionStatus;

namespace {
constexpr std::string_view kEndlessLevelKey = "endlessLevel";

void DesignEvent(const std::string& name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}
}  // namespace

std::string PlayerController::ModeName() const {
  const int mode = EconomyManager::instance ? EconomyManager::instance->SelectedMode() : 0;
  return UtilityClass::GetEnumName(static_cast<Mode>(mode));
}

void PlayerController::Start() {
  _virtualLevelNum = UserPrefs::GetValue(kEndlessLevelKey, 0);
  if (EconomyManager* profile = EconomyManager::instance.Get()) profile->CountLevelPlayed();
  LoadCarModel();
  if (PlayerKeyboardInput* in = inputs.Get())
    in->OnDirectionChangeRequested.Add(this, &PlayerController::OnDirectionChangeRequested);
  for (const auto& shell : TankProjectile)
    if (shell) shell->Init();
  ChangeEngineSound(carEngineSound, carEngineVolume);
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) {
    ui->StartCountDown(1.f);
    countdown_subscription_ =
        EndlessUIManager::OnCountDownEnded.Add(this, [this] { OnCountDownEnded(); });
  }
  ServiceLinks::RequestBottomBanner();
  ServiceLinks::LoadInterstitial(2.f);
  FireGaEvents();
}

void PlayerController::OnCountDownEnded() {
  // Removes itself so that it answers one countdown only; the zeroed id tells OnDestroy that
  // nothing is left to remove.
  EndlessUIManager::OnCountDownEnded.Remove(countdown_subscription_);
  countdown_subscription_ = 0;
  if (EndlessUIManager* ui = EndlessUIManager::Instance())
    if (GamePlayScreen* screen = ui->gameplayControls.Get()) screen->OpenScreenByCPU();
}

void PlayerController::OnEnable() {
  EndlessSounds::MuteMusic(true);
}

void PlayerController::OnDisable() {
  EndlessSounds::MuteMusic(false);
}

void PlayerController::OnDestroy() {
  if (countdown_subscription_) EndlessUIManager::OnCountDownEnded.Remove(countdown_subscription_);
}

void PlayerController::LoadCarModel() {
  GameObject* holder = CarHolder.Get();
  if (!holder) {
    engine::Log::Error("Endless: the player has no CarHolder; no car model is shown");
    return;
  }
  std::string name;
  if (ScriptableobjectManager* data = ScriptableobjectManager::instance.Get()) {
    const int selected = EconomyManager::instance ? EconomyManager::instance->SelectedCar() : 0;
    if (::CarModel* car = data->GetCar(selected)) name = car->name;
  }
  std::string path = std::string(kModelFolder) + name;
  // An empty name would leave just the folder as the path, so it takes the default model, as does
  // a name with no template.
  if (name.empty() || !engine::TemplateExists(path)) {
    engine::Log::Warningf("Endless: no endless model for car '{}'; using the default model", name);
    path = std::string(kDefaultModel);
  }
  GameObject* model = engine::Instantiate(path, &holder->transform());
  if (!model) {
    engine::Log::Errorf("Endless: the car model '{}' could not be created", path);
    return;
  }
  model->transform().SetLocalPose(glm::vec3(0.f, 0.f, 2.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  // Off at once: destruction waits for the end of the frame, and the car must not meet its own
  // model's boxes before then.
  for (engine::BoxCollider* box : model->GetComponentsInChildren<engine::BoxCollider>(true)) {
    box->SetEnabled(false);
    model->world().Destroy(*box);
  }
  // Each loop adds another 360 degrees to where the last one ended, and linear easing keeps the
  // rate even across the joins: one turn per 3 s, whatever the car's speed.
  auto spin = [](GameObject& wheel) {
    Tweens::LocalRotate(wheel, glm::vec3(360.f, 0.f, 0.f), 3.f, engine::RotateMode::Beyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
  };
  std::vector<engine::Ref<GameObject>> front;
  if (PoliceCarModelSiren* siren = model->GetComponentInChildren<PoliceCarModelSiren>(true)) {
    for (const auto& wheel : siren->FrontWheels) {
      if (!wheel) continue;
      // The spin goes on the child while the wheel itself is handed to Movements, so the spin
      // tween does not write the wheel's own rotation. A wheel with no child is still handed over,
      // just without spin.
      if (engine::Transform* child = wheel->transform().Child(0)) spin(child->gameObject());
      front.push_back(wheel);
    }
    for (const auto& wheel : siren->RearWheels)
      if (wheel) spin(*wheel);
  }
  if (Movements* m = movements.Get()) m->_CarFrontTyres = std::move(front);
}

void PlayerController::ChangeEngineSound(const engine::AudioClipPtr& clip, float volume) {
  engine::AudioSource* source = carSoundSource.Get();
  if (!source) return;
  source->clip = clip;
  source->loop = true;
  source->volume = volume;
  source->Play();
}

void PlayerController::FireGaEvents() {
  const std::string mode = ModeName();
  const std::string level = "Level" + std::to_string(_virtualLevelNum);
  const int played = EconomyManager::instance ? EconomyManager::instance->LevelsPlayed() : 0;
  DesignEvent("GamePlay:GameMode:Endless");
  engine::AnalyticsSdk::Current().NewProgressionEvent(Status::Start, "Mode" + mode, level,
                                                      "EnvironmentEndless");
  DesignEvent("GamePlay:Mode_Endless:" + level + ":Lap0");
  DesignEvent("GamePlay:LevelsPlayed:" + std::to_string(played));
  if (GAManager* ga = GAManager::Instance())
    ga->NewProgressionEvent(1, "GamePlay", "LevelsPlayed", std::to_string(played));
}

void PlayerController::Update() {
  Movements* m = movements.Get();
  engine::AudioSource* source = carSoundSource.Get();
  // Pitch rises by 1 for each 10 units above the base speed: at 25 over a base of 20 with default
  // pitch 1 it is 1.5, and it sinks below the default when the car is slower than the base.
  if (m && source)
    source->pitch =
        (m->_currentForwardSpeed - m->ForwardMoveSpeed) / 10.f + static_cast<float>(_defaultPitch);
}

void PlayerController::OnDirectionChangeRequested(MoveDirection direction) {
  if (!_isCrashable) return;
  Movements* m = movements.Get();
  if (!m) return;
  if (direction == MoveDirection::Left) m->GoToLeftLane(true);
  if (direction == MoveDirection::Right) m->GoToRightLane(true);
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  GameObject& g = other.gameObject();
  if (g.CompareTag("Hurdle")) {
    HandleTrafficCollision(other);
  } else if (g.CompareTag("Pickup")) {
    if (BonusItem* bi = g.GetComponent<BonusItem>()) StartBonus(*bi);
  } else if (g.CompareTag("Coin")) {
    PickCoin(g);
  }
}

void PlayerController::PickCoin(GameObject& coin) {
  // A coin already taken is inactive, so a second contact with it pays nothing.
  if (!coin.ActiveInHierarchy()) return;
  coin.SetActive(false);
  const glm::vec3 at = coin.transform().Position();
  for (const ParticleSoundPack& pack : CoinPickUpEffects) {
    pack.DoEmitAndSound(at, 1, 2.f);
    EndlessSounds::LightPattern(0.1f);
  }
  ++_coins;
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->UpdateCoinDisplay(_coins);
}

void PlayerController::HandleTrafficCollision(engine::Collider& other) {
  // The run is decided once: crashes after game over change nothing.
  if (!_isCrashable || gameover) return;
  Movements* m = movements.Get();
  if (!m) return;
  // Compared before ResetToCrashSpeed, since the test needs the speed at impact: with a base of
  // 20, a hit at 26 shakes the camera and one at 24 does not.
  if (m->_currentForwardSpeed - m->ForwardMoveSpeed >= 5.f) {
    engine::Log::Info("shaking");
    if (PlayerCamera* cam = PlayerCamera::Instance.Get()) cam->ShakeCamera(0.25f);
  }
  m->ResetToCrashSpeed();
  health -= 1;
  EndlessSounds::HeavyPattern(1.f);
  // The last life ends the run here, before the coin penalty, so the final crash costs no coins.
  // With health 4 that is the fourth hit.
  if (health <= 0) {
    GameOver();
    return;
  }
  const engine::Transform& car = other.transform();
  tankCrashEffect.DoEffectAndSound(car.Position() + 2.f * car.Forward());
  _coins = _coins < 10 ? 0 : _coins - 10;
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->UpdateCoinDisplay(_coins);
  if (isInBonusMode()) {
    ExpireBonus();
    if (carAnim) carAnim->SetTrigger("crash");
    return;
  }
  if (carAnim) carAnim->SetTrigger("crash");
  // More than 2 apart along z counts as hitting the car end-on, and the player is moved to a free
  // lane, left tried first. When the two are closer to level, the lane stays as it is.
  if (std::fabs(car.Position().z - transform().Position().z) > 2.f) {
    if (m->CanSwitchLaneLeft())
      m->GoToLeftLane(false);
    else if (m->canGoRight() && m->_laneSwitchingAllowed)
      m->GoToRightLane(false);
  }
}

void PlayerController::GameOver() {
  // Set before anything else, as the crash handler, the camera and the firing loop all read it;
  // HandleTrafficCollision then turns later hits away, so this method runs once per run.
  gameover = true;
  if (Movements* m = movements.Get()) m->StopMovement();
  carCrashEffect.DoEffectAndSound(transform().Position() + 5.f * transform().Up());
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) {
    ui->ShowCompletionScreen();
    ui->HideGamePlayControls();
  }
  if (SoundsController* sounds = SoundsController::Instance.Get()) sounds->ChangeBgVolume(0.f, 3.f);
  const long km = DistanceKm(transform().Position().z);
  const std::string mode = ModeName();
  const std::string level = "Level" + std::to_string(_virtualLevelNum);
  engine::AnalyticsSdk::Current().NewProgressionEvent(Status::Complete, "Mode" + mode, level,
                                                      "EnvironmentEndless");
  DesignEvent(fmt::format("GamePlay:Mode_{0}:Level{1}:Distance:{2}", mode, _virtualLevelNum, km));
  DesignEvent("GamePlay:Mode_" + mode + ":" + level + ":Success");
  // Only the stored value moves on; _virtualLevelNum stays, so the Start and Complete events of a
  // run name the same level. The addition stops at the largest int instead of wrapping.
  UserPrefs::SetValue(kEndlessLevelKey, engine::SaturatingAdd(_virtualLevelNum, 1));
}

long PlayerController::DistanceKm(float z) {
  const int previous = std::fegetround();
  // lrint follows the current rounding mode, so the mode is pinned for this call and then put back
  // for the rest of the thread. 1500 gives 2, 2500 also gives 2, and 3500 gives 4.
  std::fesetround(FE_TONEAREST);
  const long km = std::lrint(static_cast<double>(z) / 1000.0);
  std::fesetround(previous);
  return km;
}

engine::GameObject* PlayerController::ActiveLane() const {
  return movements ? movements->ActiveLane() : nullptr;
}

float PlayerController::GetSpeedDelta() const {
  return movements ? movements->currentMoveSpeedDelta() : 0.f;
}

// --- The tank bonus ---

void PlayerController::StartBonus(BonusItem& bi) {
  // One bonus at a time: a pickup touched during another bonus is left unpicked.
  if (_activeBonus) return;
  if (TrafficManager* traffic = TrafficManager::Instance()) traffic->UpdateTrafficFrequency();
  _activeBonus = &bi;
  bi.BonusItemHasBeenPicked();
  RevealTank();
}

// Swaps the car for the tank in a timed sequence: the tank spins and rises to 5 over 0.35 s,
// starts to fall at 0.4 s, lands at 0.55 s, and crashes come back 1 s later, at about 1.55 s.
// Crashes go off first so that a hit cannot end the bonus in mid-swap. If the tank is already
// showing, the call does nothing.
void PlayerController::RevealTank() {
  GameObject* tank = Tank.Get();
  if (!tank || tank->ActiveSelf()) return;
  _isCrashable = false;
  tank->SetActive(true);
  tank->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (CarModel) CarModel->SetActive(false);
  _tankFireRoutine = StartCoroutine(TankFireMechanism());
  Tweens::Rotate(*tank, glm::vec3(0.f, 0.f, 360.f), 0.35f, engine::RotateMode::Beyond360)
      .SetRelative()
      .SetEase(Ease::Linear);
  Tweens::LocalMoveY(*tank, 5.f, 0.35f);
  engine::Ref<GameObject> tank_ref = tank;
  Tweens::LocalMoveY(*tank, 0.f, 0.15f)
      .SetDelay(0.4f)
      .SetEase(Ease::OutBounce)
      .OnStart(
          this,
          [this] {
            tankLandEffect.DoEffectAndSound(transform().Position() + glm::vec3(0.f, 0.f, 13.f));
          })
      .OnComplete(this, [this, tank_ref] {
        if (PlayerCamera* cam = PlayerCamera::Instance.Get()) cam->ShakeCamera(0.5f);
        // Called while crashes are still off, so that nearby traffic is dealt with before the
        // player can be hit again.
        if (TrafficManager* traffic = TrafficManager::Instance())
          traffic->DestroyTrafficInRadius(transform(), 300.f);
        Invoke("AllowCrashes", 1.f);
        if (tank_ref) tank_ref->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        EndlessSounds::HeavyPattern(1.f);
      });
  ChangeEngineSound(tankEngineSound, tankeEngineVolume);
}

// Fires for as long as the tank shows and the run lasts. The opening wait ends at 0.85 s, but
// crashes are still off then, so the first shot waits for AllowCrashes. After that each shot takes
// 0.15 s to wind up and is followed by a 0.85 s pause, about one per second while a shell is free.
engine::Routine PlayerController::TankFireMechanism() {
  co_await engine::WaitSeconds(0.85f);
  while (Tank && Tank->ActiveInHierarchy() && !gameover) {
    while (!_isCrashable) co_await engine::NextFrame();
    Projectile* shell = nullptr;
    for (const auto& p : TankProjectile)
      if (p && !p->gameObject().ActiveInHierarchy()) {
        shell = p.Get();
        break;
      }
    if (shell) {
      // Held as a Ref because the shell could be destroyed during the wait below, which a raw
      // pointer would not show.
      engine::Ref<Projectile> shell_ref = shell;
      if (TankTurret)
        Tweens::Scale(*TankTurret, glm::vec3(0.f, 0.f, 0.25f), 0.15f)
            .SetEase(Ease::InBack)
            .SetLoops(2, engine::LoopType::Yoyo);
      co_await engine::WaitSeconds(0.15f);
      GameObject* fire = FirePosition.Get();
      if (shell_ref && fire) {
        const glm::vec3 at = fire->transform().Position() + 2.f * transform().Forward();
        shell_ref->transform().SetPosition(at);
        const float speed = movements ? movements->currentMoveSpeed() : 0.f;
        // The force grows with the player's speed, and the added 1 keeps it above zero at
        // standstill: with FirePower 1, speed 20 gives 21 and speed 0 gives 1.
        shell_ref->DoProjectile(fire->transform().Forward(), FirePower * (speed + 1.f));
        turretFireEffect.DoEffectAndSound(at);
      }
    }
    co_await engine::WaitSeconds(0.85f);
  }
  _tankFireRoutine = {};
}

void PlayerController::ExpireBonus() {
  BonusItem* bi = _activeBonus.Get();
  if (!bi) return;
  // Cleared before the item is told, so a repeated or nested call finds no bonus and returns.
  _activeBonus.Clear();
  bi->BonusItemHasBeenExpired();
  RevealCar();
  if (CarHolder) CarHolder->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (TrafficManager* traffic = TrafficManager::Instance()) traffic->ResetFarAwayTraffic();
}

void PlayerController::RevealCar() {
  GameObject* tank = Tank.Get();
  if (!tank || !tank->ActiveSelf()) return;
  if (carAnim) carAnim->SetEnabled(false);
  tank->SetActive(false);
  if (CarModel) CarModel->SetActive(true);
  // Stopped explicitly, since the routine may be in the middle of a wait and would otherwise live
  // on until its next check.
  if (_tankFireRoutine) StopCoroutine(_tankFireRoutine);
  _tankFireRoutine = {};
  if (GameObject* model = CarModel.Get()) {
    // From makes 8 the starting offset, so the model drops back to its place; the animator,
    // switched off above, returns when the drop ends.
    Tweens::LocalMoveY(*model, 8.f, 0.5f)
        .From(true)
        .SetDelay(0.1f)
        .SetEase(Ease::OutBounce)
        .OnComplete(this, [this] {
          if (carAnim) carAnim->SetEnabled(true);
        });
  }
  ChangeEngineSound(carEngineSound, carEngineVolume);
}

}  // namespace EndlessRacer
