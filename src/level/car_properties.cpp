/*
 * Carries a car through a level: cut-scenes, health, wrong-way check, nitro and pickups. The
 * player's car subscribes to the event hub, whose events start most of this, and is the one held
 * in the static _CarProperties. The end runs from PlayLevelEndCutScene through the
 * ShowCarEndingRotation routine and an optional finish sequence to StopLevelEndCutScene, which
 * announces the result; a chase goes there directly. Health works after InitializeHealth: contacts
 * lead to TakeDamage, a wreck switches health off, and RestoreHealth switches it on again.
 */
#include "level/car_properties.h"

#include <cmath>

#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "level/car_collider.h"
#include "level/checkpoints/fake_drift.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/effects/effects_manager.h"
#include "level/effects/lights_manager.h"
#include "level/finish/end_point_confetti_particle.h"
#include "level/finish/finish_sequence_manager.h"
#include "level/game_play_manager.h"
#include "level/intro/cutscene_cam_effects.h"
#include "level/layout/starting_point_model.h"
#include "level/level_hud.h"
#include "level/mode_flow.h"
#include "level/opponent_driver.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "presentation/letterbox_effect_simple_cam.h"
#include "presentation/sound_manager.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(CarProperties)

namespace {

void Design(const char* name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}

EventManager* Hub() {
  return EventManager::instance.Get();
}

}  // namespace

VXT_CarControllerV3* CarProperties::Controller() const {
  return gameObject().GetComponent<VXT_CarControllerV3>();
}

void CarProperties::Awake() {
  if (IgnoreStaticReference || !IsPlayer) return;
  // The first player car to wake keeps the static reference; a later one logs and stays out,
  // though it remains a player car.
  if (_CarProperties && _CarProperties.Get() != this) {
    engine::Log::Info("CAR PROPERTIES IGNORED FOR:" + gameObject().Name());
    return;
  }
  _CarProperties = this;
}

void CarProperties::OnDestroy() {
  // Cleared by its holder alone, so destroying another car does not take the player's reference
  // away.
  if (_CarProperties.Get() == this) _CarProperties.Clear();
}

void CarProperties::Start() {
  if (CarBody) CarBody->gameObject().SetTag(IsPlayer ? "Player" : "AI");
  if (!IsPlayer) return;
  // Read before nitro changes it, as this is the base that both nitro handlers return to; a car
  // without a controller gets 0.
  OrignalCarMaxSpeed = Controller() ? Controller()->maxspeed : 0.f;
  current_max_speed_ = OrignalCarMaxSpeed;
}

void CarProperties::SetPlayer(bool player) {
  if (!player) {
    // Must come before IsPlayer goes false: Subscribe returns at once for a car that is not the
    // player's, and the handlers would stay on the hub.
    Subscribe(false);
    IsPlayer = false;
    if (_CarProperties.Get() == this) _CarProperties.Clear();
    return;
  }
  IsPlayer = true;
  // A disabled car is left alone here, since OnEnable subscribes it later, when IsPlayer is
  // already set.
  if (IsActiveAndEnabled()) Subscribe(true);
  if (!_CarProperties && !IgnoreStaticReference) _CarProperties = this;
}

void CarProperties::OnEnable() {
  Subscribe(true);
}
void CarProperties::OnDisable() {
  Subscribe(false);
}

void CarProperties::Subscribe(bool on) {
  // subscribed_ makes repeated calls harmless, so SetPlayer and OnEnable may both ask. It changes
  // only once a hub is found, so a call made without one can be repeated later.
  if (!IsPlayer || on == subscribed_) return;
  EventManager* hub = Hub();
  if (!hub) return;
  subscribed_ = on;
  hub->OnStartCutScenePlay.Bind(on, this, &CarProperties::PlayLevelStartCutScene);
  hub->OnCompleteCutScenePlay.Bind(on, this, &CarProperties::PlayLevelEndCutScene);
  hub->OnPlayerMovingCarOnStartCutScene.Bind(on, this, &CarProperties::StartPlayerCarInMotion);
  hub->OnNitroPlay.Bind(on, this, &CarProperties::onNitroStart);
  hub->OnNitroStop.Bind(on, this, &CarProperties::OnNitroStop);
  hub->OnDriftPlay.Bind(on, this, &CarProperties::onDriftStart);
  hub->OnDriftStop.Bind(on, this, &CarProperties::OnDriftStop);
  hub->OnCollectiblePickup.Bind(on, this, &CarProperties::OnCollectiblePickedUp);
}

// Wings.

void CarProperties::SetWingsState(bool open) {
  if (!LeftWing || !RightWing) return;
  engine::Log::Info(std::string("WINGS STATE:") + (open ? "True" : "False"));
  // The body's colour is copied once. The flag goes up before the material is looked up, so later
  // calls just move the wings, whatever the lookup found.
  if (!IsWingsColourSet && CarBody) {
    IsWingsColourSet = true;
    const auto& body = CarBody->sharedMaterials;
    ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
    const CarModel* car = data ? data->CurrentCar() : nullptr;
    // The first paintable slot of the current car stands for the body colour; slot 0 is used when
    // there is no record or its list is empty.
    const int slot = car && !car->BodyMaterialsIndex.empty() ? car->BodyMaterialsIndex.front() : 0;
    if (slot >= 0 && slot < static_cast<int>(body.size()) && body[slot]) {
      const engine::Color colour = body[slot]->GetColor("_Color");
      auto paint = [&](engine::GameObject& wing, int index) {
        auto* r = wing.GetComponent<engine::MeshRenderer>();
        if (!r) return;
        std::vector<engine::SharedMaterial> own = r->materials();
        if (index >= static_cast<int>(own.size()) || !own[index]) return;
        const engine::SharedMaterial& m = own[index];
        m->SetColor("_Color", colour);
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", engine::Color{colour.r * 0.6f, colour.g * 0.6f,
                                                    colour.b * 0.6f, colour.a * 0.6f});
      };
      // The wings keep their painted material in different slots: 1 on the left, 0 on the right.
      paint(*LeftWing, 1);
      paint(*RightWing, 0);
    }
  }
  CurrentWingsState = open;
  // Opening activates the wings before turning them to zero rotation. Closing does it the other
  // way round and hides each wing when its turn is done, so that the movement can be seen.
  if (open) {
    for (auto* wing : {LeftWing.Get(), RightWing.Get()}) {
      wing->SetActive(true);
      engine::Tweens::LocalRotate(*wing, glm::vec3(0), 0.35f);
    }
    return;
  }
  auto close = [](engine::GameObject& wing, float yaw) {
    // The callback holds a reference it can test, because the wing may be gone by the time the
    // 0.45 s turn completes.
    engine::Ref<engine::GameObject> ref(wing);
    engine::Tweens::LocalRotate(wing, glm::vec3(0, yaw, 0), 0.45f).OnComplete(&wing, [ref] {
      if (ref) ref->SetActive(false);
    });
  };
  close(*LeftWing, -90.f);
  close(*RightWing, 90.f);
}

// Level-start cut-scene.

void CarProperties::SetAutopilot(bool on) {
  if (auto* autopilot = gameObject().GetComponentInChildren<OpponentDriver>(true))
    autopilot->EnableDriver(on);
}

void CarProperties::SetRouteLine(bool shown) {
  if (_NavMeshPath) _NavMeshPath->SetActive(shown);
}

void CarProperties::PlayLevelStartCutScene() {
  if (!Cutscenes) {
    // A car without its cut-scene cameras has no start cut-scene to wait for. It ends once every
    // listener of this start has run (they take the player's control away), not in the middle.
    engine::Log::Warningf(
        "CarProperties on {}: no start cut-scene cameras; the cut-scene is skipped",
        gameObject().Name());
    Invoke("SkipLevelStartCutScene", 0.f);
    return;
  }
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::BackGround);
  SetRouteLine(false);
  if (GamePlayManager* level = GamePlayManager::Instance.Get())
    level->CurrentGameState = GameState::CUTSCENE;
  if (GamePlayManager* level = GamePlayManager::Instance.Get())
    if (VXT_Camera* chase = level->ChaseCamera()) chase->gameObject().SetActive(false);
  if (Cutscenes) Cutscenes->SetCutScene(CutSceneType::Start, true);
}

// Does what the end of a played cut-scene needs: cleans up, shows the controls and gets the game
// started, through the chase camera if there is one or else by raising the event itself.
void CarProperties::SkipLevelStartCutScene() {
  EndLevelStartCutScene();
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level) level->ShowControlsArea();
  if (VXT_Camera* chase = level ? level->ChaseCamera() : nullptr)
    chase->StartCameraDampingTovane(0.55f, true);  // the damping then starts the game
  else if (EventManager* hub = Hub())
    hub->OnGameStart.Invoke();
}

void CarProperties::StartPlayerCarInMotion() {
  Invoke("DelayedPlayerCarStart", 0.5f);
}

// Runs half a second after the hub's event. The autopilot drives the car during the cut-scene, and
// the controller must accept control for its input to count.
void CarProperties::DelayedPlayerCarStart() {
  if (FakeDrift* drift = FakeDrift::Instance.Get()) drift->IsDrifting = true;
  SetAutopilot(true);
  if (VXT_CarControllerV3* c = Controller()) c->canControl = true;
}

// Undoes the start cut-scene's settings: drift off, autopilot off, route line back and start
// cameras off. The end is announced last, so listeners find the car already handed back.
void CarProperties::EndLevelStartCutScene() {
  if (FakeDrift* drift = FakeDrift::Instance.Get()) drift->IsDrifting = false;
  SetAutopilot(false);
  SetRouteLine(true);
  if (Cutscenes) Cutscenes->SetCutScene(CutSceneType::Start, false);
  if (EventManager* hub = Hub()) hub->OnStartCutSceneEnd.Invoke();
}

void CarProperties::RotateLastTwoWheels() {
  // The rear wheels' models spin for the start burnout.
  VXT_CarControllerV3* controller = Controller();
  if (!controller) return;
  // A missing wheel is entered as null instead of being left out, so that indices 2 and 3 below
  // still mean the same wheels.
  std::vector<engine::GameObject*> models;
  for (const auto& wheel : controller->AllWheelColliders())
    models.push_back(wheel ? wheel->wheelModel.Get() : nullptr);
  auto spin = [](engine::GameObject* model, glm::vec3 euler) {
    if (!model || model->transform().ChildCount() == 0) return;
    engine::GameObject& rim = model->transform().Child(0)->gameObject();
    // Each loop adds another 250 degrees to the last: 12 loops of 0.1 s make 3000 degrees in 1.2
    // s. Beyond360 keeps the turn from being shortened to the nearest equal angle.
    engine::Tweens::LocalRotate(rim, euler, 0.1f, engine::RotateMode::Beyond360)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(12, engine::LoopType::Incremental);
  };
  if (models.size() >= 4) {
    spin(models[3], glm::vec3(250, 0, 0));
    spin(models[2], glm::vec3(250, 0, 180));
  }
}

// Level-end cut-scene.

engine::GameObject& CarProperties::DriftBody() {
  // The body the drift assist leans is what shakes and turns toward the end camera; the car's
  // root (and the cameras riding on it) keep their heading.
  if (auto* drift = gameObject().GetComponentInChildren<FakeDrift>(true))
    if (&drift->gameObject() != &gameObject()) return drift->gameObject();
  return gameObject();
}

void CarProperties::PlayLevelEndCutScene() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  // Also stops a second event from restarting the sequence while it runs, since the state is set
  // to CUTSCENE further down.
  if (!level || level->CurrentGameState == GameState::CUTSCENE) return;
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::LevelEndCutsceneSound, SoundType::Effect, 1, false);
  if (VXT_CarControllerV3* c = Controller()) c->TURNOFFNOS();
  if (level->_WayPointsLineRenderer) level->_WayPointsLineRenderer->SetActive(false);
  if (VXT_CarControllerV3* c = Controller())
    for (const auto& wheel : c->AllWheelColliders())
      if (wheel) wheel->IgnoreSkidSound = true;
  SetRouteLine(false);

  if (FakeDrift* drift = FakeDrift::Instance.Get()) {
    drift->IsDrifting = true;
    // The end turn owns the body's yaw; the drift swing keeps off it.
    drift->IgnoreFakeRotation = drift->IgnoreEndFakeRotation = true;
  }
  // Added to the constraints already set, so none is lost. Contacts can then no longer turn the
  // root while the cut-scene turns the drift body.
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>())
    body->SetConstraints(body->Constraints() | engine::RigidbodyConstraints::FreezeRotation);
  engine::GameObject& car = DriftBody();
  // Both shakes are kept in members so that the ending routine can kill them before it starts its
  // own on the same body.
  rotateTween = engine::Tweens::ShakeRotation(car, 0.3f, 0.15f, 10, 90);
  moveTween = engine::Tweens::ShakePosition(car, 0.3f, glm::vec3(0.01f, 0.001f, 0.01f), 10, 90);
  if (LevelHud* hud = LevelHud::Get()) hud->ShowEndToast();

  // A chase has no ending turn and goes to the result after 2.5 s. Other modes run the routine,
  // whose waits of 0.3, 0.5, 0.5 and 2 s add up to 3.3 s before the result or the finish sequence.
  if (level->_OnGoingLevel.mode == Mode::Chase)
    Invoke("StopLevelEndCutScene", 2.5f);
  else
    StartCoroutine(ShowCarEndingRotation(0.3f));

  if (auto* autopilot = gameObject().GetComponentInChildren<OpponentDriver>(true)) {
    autopilot->SetObstacleRays(10.f, 5.f);
    autopilot->EnableDriver(true);
  }
  level->CurrentGameState = GameState::CUTSCENE;
  if (level->MiniMap && level->MiniMap->mapCanvas) level->MiniMap->mapCanvas->SetActive(false);
  if (VXT_Camera* chase = level->ChaseCamera()) chase->gameObject().SetActive(false);
  engine::Log::Info("TEST 6-2");
  if (LightsManager* lights = LightsManager::instance.Get()) lights->OnBrakeLitStop();
  if (Cutscenes) Cutscenes->SetCutScene(CutSceneType::End, true);
  GamePlayManager::SetDashboardDisplay(false);
  if (EffectsManager* effects = EffectsManager::instance.Get()) effects->StopParticles();
}

// The timed part of the ending: a short wait, the turn toward the camera, a jolt with the engine
// cut, the controller switched off, then the hand-over to the finish sequence or the result.
// Objects that may vanish during a wait are looked up again after it.
engine::Routine CarProperties::ShowCarEndingRotation(float delay) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_OnGoingLevel.CurrentLevelState == LevelState::Completed)
    Invoke("TurnOnConfettiParticles", 0.8f);
  co_await engine::WaitSeconds(delay);
  engine::GameObject& root = gameObject();
  engine::GameObject& car = DriftBody();
  level = GamePlayManager::Instance.Get();
  if (level && level->_OnGoingLevel.mode == Mode::AirBorne) {
    // Levels the car's nose for this mode: pitch becomes 0 while yaw and roll stay as they are.
    glm::vec3 e = root.transform().LocalEulerAngles();
    root.transform().SetLocalEulerAngles(glm::vec3(0, e.y, e.z));
  }
  engine::GameObject* ending_cam = nullptr;
  if (Cutscenes)
    if (IntroCutsceneModel* cut = Cutscenes->GetCurrentCutSceneModel())
      ending_cam = cut->EndingCam.Get();
  if (VXT_CarControllerV3* c = Controller())
    for (const auto& wheel : c->AllWheelColliders())
      if (wheel) {
        // PlayLevelEndCutScene muted the skid sound; it comes back here together with forced
        // marks, to go with the turn.
        wheel->ForcedSkidMarks = true;
        wheel->IgnoreSkidSound = false;
      }
  if (ending_cam) engine::Tweens::ShakePosition(*ending_cam, 1.f, 0.023f, 15, 90);

  // The stored number grows by one per ending, and its parity picks the side. With nothing stored,
  // 2 becomes 3, which is odd and turns to -102.2; the next ending gets 4, turns to 102.2 and also
  // moves the camera.
  const int last = UserPrefs::GetValue(kLastRotationKey, 2);
  const int n = last + 1;
  engine::Log::Info("LAST ROTATION:" + std::to_string(last));
  UserPrefs::SetValue(kLastRotationKey, n);
  ending_turn_yaw_ = n % 2 != 0 ? -102.2f : 102.2f;
  if (n % 2 == 0 && ending_cam) {
    // Two units to the camera's own left, hence the rotation: for a camera yawed by 90 degrees,
    // (-2, 0, 0) becomes (0, 0, 2) in its parent's space.
    const glm::vec3 left = ending_cam->transform().LocalPosition() +
                           ending_cam->transform().LocalRotation() * glm::vec3(-2, 0, 0);
    engine::Tweens::LocalMove(*ending_cam, left, 1.f);
  }
  moveTween.Kill();
  moveTween = engine::Tweens::ShakePosition(car, 10.f, 0.03f, 25, 90);
  engine::Tween turn = engine::Tweens::LocalRotate(car, glm::vec3(0, ending_turn_yaw_, 0), 0.75f)
                           .SetEase(engine::Ease::OutQuad);

  // The wait is shorter than the 0.75 s turn. At two thirds of its time the OutQuad curve has
  // covered 8/9 of the way, about 90.8 of 102.2 degrees from a start at 0, and completing the
  // tween below supplies the rest.
  co_await engine::WaitSeconds(0.5f);
  auto* body = root.GetComponent<engine::Rigidbody>();
  // A kinematic body is no longer moved by forces or contacts, so the car stays put for the rest
  // of the ending.
  if (body) body->SetKinematic(true);
  moveTween.Kill();
  moveTween = engine::Tweens::ShakePosition(car, 1.f, glm::vec3(0.02f, 0.01f, 0.01f), 1, 90);
  // The jolt shakes about the finished turn: a shake settles back where it started, so started
  // mid-turn it would leave the car short of its angle.
  turn.Kill(/*complete=*/true);
  rotateTween.Kill();
  rotateTween = engine::Tweens::ShakeRotation(car, 0.6f, 0.8f, 6, 90);
  if (FinishSequenceManager* finish = FinishSequenceManager::Instance.Get())
    finish->HideFinishingObjects();
  if (VXT_CarControllerV3* c = Controller()) c->KillEngine();

  co_await engine::WaitSeconds(0.5f);
  if (VXT_CarControllerV3* c = Controller()) {
    c->KillEngine();
    c->SetEnabled(false);
  }
  if (body) body->SetKinematic(true);

  co_await engine::WaitSeconds(2.f);
  // Kept in a member because FinishLevelEndCutScene may run from the finish sequence's event, long
  // after this routine and its locals are gone.
  ending_cam_ = ending_cam;
  // A finish sequence in the scene plays its timeline first; the level ends when it stops.
  if (FinishSequenceManager* finish = FinishSequenceManager::Instance.Get()) {
    // Removing first leaves exactly one subscription, and adding before the start means that even
    // a sequence which ends at once is heard.
    finish->OnFinishSequenceEnded.Remove(this, &CarProperties::OnFinishSequenceEnded);
    finish->OnFinishSequenceEnded.Add(this, &CarProperties::OnFinishSequenceEnded);
    finish->StartFinishSequence();
    co_return;
  }
  FinishLevelEndCutScene();
}

// Unsubscribes before finishing, so that the level's result follows one sequence once.
void CarProperties::OnFinishSequenceEnded() {
  if (FinishSequenceManager* finish = FinishSequenceManager::Instance.Get())
    finish->OnFinishSequenceEnded.Remove(this, &CarProperties::OnFinishSequenceEnded);
  FinishLevelEndCutScene();
}

void CarProperties::FinishLevelEndCutScene() {
  StopLevelEndCutScene();
  engine::GameObject* ending_cam = ending_cam_.Get();
  // The letterbox effect is looked for on the first child of the camera's first child, and each
  // level of that path is checked before it is followed.
  if (ending_cam && ending_cam->transform().ChildCount() > 0) {
    engine::Transform* first = ending_cam->transform().Child(0);
    if (first->ChildCount() > 0)
      if (auto* box = first->Child(0)->gameObject().GetComponent<LetterBoxEffectSimpleCam>())
        box->RemoveLetterbox();
  }
}

// Invoked by name 0.8 s after the ending routine starts, for completed levels.
void CarProperties::TurnOnConfettiParticles() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  engine::GameObject* end = level && level->_StartingPointModel
                                ? level->_StartingPointModel->EndingPosition.Get()
                                : nullptr;
  auto* confetti = end ? end->GetComponent<EndPointConfettiParticle>() : nullptr;
  if (!confetti) return;
  // The bursts belong to the end point, so they are brought to where the car has stopped before
  // they are fired.
  for (const auto& burst : confetti->ConfettiParticles)
    if (burst) burst->transform().SetPosition(transform().Position());
  confetti->Fire();
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::ConfettiSound, SoundType::Effect, 1, false);
}

void CarProperties::StopLevelEndCutScene() {
  if (VXT_CarControllerV3* c = Controller()) c->KillEngine();
  SetAutopilot(false);
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level) return;
  // COMPLETED means that the run is over, lost or won; CurrentLevelState tells which. It is set
  // before the events so that their listeners already see it.
  level->CurrentGameState = GameState::COMPLETED;
  EventManager* hub = Hub();
  if (!hub) return;
  if (level->_OnGoingLevel.CurrentLevelState == LevelState::Failed)
    hub->OnLevelFail.Invoke();
  else if (level->_OnGoingLevel.CurrentLevelState == LevelState::Completed) {
    // Everything the win stores (prize, stars, counters, tutorial step) is one change.
    engine::PrefsStore::Transaction result("level result");
    hub->OnLevelComplete.Invoke();
    result.Commit();
  }
}

// Health.

void CarProperties::InitializeHealth(float amount, bool player) {
  // The role is settled first because it decides which bar TakeDamage and RestoreHealth use later,
  // as well as the hub subscription.
  if (player != IsPlayer) SetPlayer(player);
  IsHealthBased = true;
  HealthAmount = InitHealthAmount = amount;
  engine::GameObject* bar_obj = player ? PlayerHealthBarObj.Get() : HealthBarObj.Get();
  engine::Image* bar = player ? PlayerHealthBar.Get() : HealthBar.Get();
  if (bar_obj) bar_obj->SetActive(true);
  if (bar) bar->SetFillAmount(1.f);
}

int CarProperties::CrashDamage(float relative_speed) {
  // Twice the speed, to the nearest whole number under the default rounding mode: 1.75 gives 3.5
  // and so 4, while 1.25 gives 2.5 and so 2.
  return static_cast<int>(std::nearbyint(2.f * relative_speed));  // ties to even
}

void CarProperties::TakeDamage(int damage) {
  HealthAmount -= static_cast<float>(damage);
  engine::Image* bar = IsPlayer ? PlayerHealthBar.Get() : HealthBar.Get();
  // The bar shows the share that is left: 30 damage on 100 health fills it to 0.7. The check on
  // the initial amount avoids a division by zero.
  if (bar && InitHealthAmount > 0) bar->SetFillAmount(HealthAmount / InitHealthAmount);
  if (HealthAmount > 0) return;
  // Every wreck is announced with its own car, opponents' too: the wreck handling and the chase
  // count them.
  IsHealthBased = false;
  // IsHealthBased is already down, so OnCollisionEnter ignores further contacts and the wreck is
  // announced once until RestoreHealth raises the flag again.
  if (EventManager* hub = Hub()) hub->OnCarHealthZero.Invoke(this);
  if (VXT_CarControllerV3* c = Controller()) c->KillEngine();
  if (auto* driver = gameObject().GetComponentInChildren<OpponentDriver>(true))
    driver->SetNavigationMode(NavigationMode::FollowTarget);
  // The player's wreck decides the level, once.
  if (IsPlayer) ModeFlow::EndLevel(LevelState::Failed, ModeFlow::LevelEnd::AtOnce);
}

// The two roles take damage differently: the player's car from whatever it hits while the level is
// running, an opponent just from the player's car.
void CarProperties::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsHealthBased) return;
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  const float speed = glm::length(collision.relativeVelocity);
  if (IsPlayer) {
    GamePlayManager* level = GamePlayManager::Instance.Get();
    VXT_CarControllerV3* controller = Controller();
    if (controller && controller->InAirCrashDelay > 0) return;
    if (other->Layer() == 13 || IsSideWayCam) return;
    if (!level || level->CurrentGameState != GameState::RUNNING) return;
    // Starts the pause between two hits: while this delay is above 0, the check above drops
    // further contacts, so one crash with many contacts is not charged for each.
    if (controller) controller->InAirCrashDelay = 1.f;
    TakeDamage(CrashDamage(speed));
    return;
  }
  if (!collision.collider || !car_collider::IsCar(*collision.collider)) return;
  CarProperties* theirs =
      car_collider::CarOf(*collision.collider).GetComponentInChildren<CarProperties>(true);
  // Comparing with the registered player car means that opponents ramming each other lose no
  // health.
  if (theirs && theirs == _CarProperties.Get()) TakeDamage(CrashDamage(speed));
}

void CarProperties::RestoreHealth() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const LevelModel* level = data ? data->CurrentLevel() : nullptr;
  // The player's car is restored in all cases, an opponent just where the level's record allows
  // it; with no level record an opponent stays wrecked.
  if (!IsPlayer && !(level && level->AllowAIHealthRestoreafterwreckages)) return;
  HealthAmount = InitHealthAmount;
  engine::Image* bar = IsPlayer ? PlayerHealthBar.Get() : HealthBar.Get();
  if (bar) bar->SetFillAmount(1.f);
  IsHealthBased = true;
  if (auto* driver = gameObject().GetComponentInChildren<OpponentDriver>(true))
    driver->SetNavigationMode(NavigationMode::FollowWaypoints);
  // Health and driving mode are restored on an inactive car too, but its engine, position and
  // indicator are left alone.
  if (!gameObject().ActiveInHierarchy()) return;
  if (VXT_CarControllerV3* c = Controller()) {
    c->StartEngine();
    c->ResetTheCar(true);
  }
  if (CarIndicator) CarIndicator->SetActive(true);
}

// Wrong way.

void CarProperties::ChangeState(CurrentCarDirectionState state) {
  // The timer measures one unbroken stretch in a state. After 1.5 s the wrong way, a moment of
  // right way sets it to 0, and the next wrong stretch counts from the beginning.
  if (state != CurrentCarState) CurrentTimer = 0;
  CurrentCarState = state;
}

void CarProperties::Update() {
  if (!IsPlayer || IgnoreWrongDirectionWarning || _CarProperties.Get() != this) return;
  WrongWayCheck(engine::Time::deltaTime());
}

void CarProperties::WrongWayCheck(float dt) {
  FakeDrift* drift = FakeDrift::Instance.Get();
  // No warning before the third checkpoint.
  if (!drift || drift->WayPointsPassed <= 2) return;
  if (drift->IsPreviousPathRestricted == DriftType::PreviousPathRestricted && ForwardRaycast) {
    const engine::Transform& ray = ForwardRaycast->transform();
    // Checkpoints are trigger volumes: the ray must see triggers.
    engine::RaycastHit hit;
    // When the ray meets no checkpoint within 50 units, the last known direction stays and its
    // timer goes on.
    if (engine::Physics::RaycastFirst(ray.Position(), ray.Forward(), &hit, 50.f,
                                      1 << WayPointCheckPoint::kLayer,
                                      engine::QueryTriggerInteraction::Collide) &&
        hit.collider) {
      engine::GameObject& looked_at = hit.collider->gameObject();
      CurrentObj = looked_at;
      const auto* check_point = looked_at.GetComponent<WayPointCheckPoint>();
      if (!check_point) engine::Log::Error("NAME:" + looked_at.Name());
      // Facing a checkpoint still to be passed counts as right, and so does facing the one just
      // passed.
      const bool right = (check_point && drift->IsPending(check_point)) ||
                         drift->LastPassedWayPoint.Get() == &looked_at;
      ChangeState(right ? CurrentCarDirectionState::RightMoving
                        : CurrentCarDirectionState::WrongMoving);
    }
  } else if (drift->IsPreviousPathRestricted == DriftType::UnRestricted &&
             CurrentCarState == CurrentCarDirectionState::WrongMoving) {
    // With the restriction lifted, the warning ends at once instead of waiting for
    // RightLimitTimer.
    ChangeState(CurrentCarDirectionState::RightMoving);
    if (EventManager* hub = Hub()) hub->OnWrongPathWarningEnd.Invoke();
  }
  StepWrongWayTimers(dt);
}

void CarProperties::StepWrongWayTimers(float dt) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  // The alarm decides which way the timer works: without it, wrong driving counts toward the
  // warning; with it, right driving counts toward its end. The timer is not reset at the limit, so
  // the event is raised each frame until the alarm state or the direction changes.
  const bool alarm = level && level->_AlarmState == AlarmState::WrongPathAlarm;
  EventManager* hub = Hub();
  if (CurrentCarState == CurrentCarDirectionState::WrongMoving && !alarm) {
    CurrentTimer += dt;
    if (CurrentTimer >= WrongLimitTimer && hub) hub->OnWrongPathWarningStart.Invoke();
  } else if (CurrentCarState == CurrentCarDirectionState::RightMoving && alarm) {
    CurrentTimer += dt;
    if (CurrentTimer >= RightLimitTimer && hub) hub->OnWrongPathWarningEnd.Invoke();
  }
}

// Nitro, drift, pickups.

void CarProperties::onNitroStart() {
  Design("GamePlay:Nitro:Start");
  // Built on the original speed, not the current one, so repeated starts do not add up: a base of
  // 200 gives 210 each time and goes back to 200 on stop.
  current_max_speed_ = OrignalCarMaxSpeed + 10.f;
  if (VXT_CarControllerV3* c = Controller()) c->maxspeed = current_max_speed_;
}

void CarProperties::OnNitroStop() {
  Design("GamePlay:Nitro:Stop");
  current_max_speed_ = OrignalCarMaxSpeed;
  if (VXT_CarControllerV3* c = Controller()) c->maxspeed = current_max_speed_;
}

void CarProperties::onDriftStart() {
  Design("GamePlay:Drift:Start");
}

void CarProperties::OnDriftStop() {
  Design("GamePlay:Drift:Stop");
}

void CarProperties::OnCollectiblePickedUp(CollectibleType type) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  switch (type) {
    case CollectibleType::BlueNitro:
      if (VXT_CarControllerV3* c = Controller())
        c->IncreaseNos(ScriptableobjectManager::Keys().NosCollectableAmount);
      break;
    case CollectibleType::OrangeNitro:
      // Half as much again as the blue one: if the configured amount is 20, this adds 30.
      if (VXT_CarControllerV3* c = Controller())
        c->IncreaseNos(1.5f * ScriptableobjectManager::Keys().NosCollectableAmount);
      break;
    case CollectibleType::Coin:
      if (level) level->IncrementCoin(1);
      break;
    case CollectibleType::Star:
      // A star is worth five coins and goes into the same counter.
      if (level) level->IncrementCoin(5);
      break;
  }
}
