/*
 * Runs the cheerleader act ahead of the start cut-scene. The hub's OnStartCheerLeaderCutscenePlay
 * event freezes the car, hides the chase camera and plays the timeline; when the director stops,
 * EndCutscene frees the car and fires OnStartCutScenePlay. Skip leaves that chain and goes
 * straight to the running game. hooked_ records whether the stopped handler is attached.
 */
#include "level/intro/intro_cheer_leader_controller.h"

#include "data/event_manager.h"
#include "level/game_play_manager.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/timeline/playable_director.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(CheerLeaderController)

void CheerLeaderController::Start() {
  // Start can run more than once, since StartCheerLeaderCutscene calls it too. Without the flag
  // the handler would be added twice and EndCutscene would run twice.
  if (_timelineDirector && !hooked_) {
    hooked_ = true;
    _timelineDirector->stopped.Add(this, &CheerLeaderController::OnTimeLineEnd);
  }
}

void CheerLeaderController::OnEnable() {
  if (EventManager* hub = EventManager::instance.Get())
    hub->OnStartCheerLeaderCutscenePlay.Add(this, &CheerLeaderController::StartCheerLeaderCutscene);
}

// Mirrors OnEnable, so a disabled controller does not react to the hub's event.
void CheerLeaderController::OnDisable() {
  if (EventManager* hub = EventManager::instance.Get())
    hub->OnStartCheerLeaderCutscenePlay.Remove(this,
                                               &CheerLeaderController::StartCheerLeaderCutscene);
}

// A kinematic body is not moved by forces or gravity, which holds the car still during the act.
// Each true must be matched by a false, which both EndCutscene and Skip supply.
void CheerLeaderController::SetCarKinematic(bool kinematic) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_Car)
    if (auto* body = level->_Car->GetComponent<engine::Rigidbody>()) body->SetKinematic(kinematic);
}

void CheerLeaderController::StartCheerLeaderCutscene() {
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::BackGround);
  SetCarKinematic(true);
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level) {
    level->CurrentGameState = GameState::CUTSCENE;
    if (VXT_Camera* chase = level->ChaseCamera()) chase->gameObject().SetActive(false);
  }
  if (CutScene) CutScene->SetActive(true);
  // Without a timeline no stopped event would arrive, so the act ends at once and the start
  // cut-scene follows.
  if (!_timelineDirector) {
    EndCutscene();
    return;
  }
  // Makes sure the stopped handler is attached before Play, also after a Skip has removed it.
  Start();
  _timelineDirector->gameObject().SetActive(true);
  _timelineDirector->Play();
}

void CheerLeaderController::OnTimeLineEnd(engine::PlayableDirector&) {
  EndCutscene();
}

void CheerLeaderController::EndCutscene() {
  SetCarKinematic(false);
  if (EventManager* hub = EventManager::instance.Get()) hub->OnStartCutScenePlay.Invoke();
  if (CutScene) CutScene->SetActive(false);
  gameObject().SetActive(false);
}

void CheerLeaderController::Skip() {
  if (_timelineDirector && hooked_) {
    // The handler goes first: if the director stopped later, EndCutscene would otherwise launch
    // the start cut-scene in a game that is already running.
    _timelineDirector->stopped.Remove(this, &CheerLeaderController::OnTimeLineEnd);
    hooked_ = false;
  }
  if (EventManager* hub = EventManager::instance.Get()) hub->OnGameStart.Invoke();
  GamePlayManager::SetDashboardDisplay(true);
  if (engine::GameObject* area = GamePlayManager::HudObject("safeArea_Controls"))
    area->SetActive(true);
  if (GamePlayManager* level = GamePlayManager::Instance.Get()) {
    level->CurrentGameState = GameState::RUNNING;
    level->ShowStuntModels();
    level->TurnOnMiniMap();
  }
  // Skip bypasses EndCutscene, so it has to free the car and hide the act itself.
  SetCarKinematic(false);
  if (CutScene) CutScene->SetActive(false);
}
