#pragma once
// The event hub: the 56 named slots through which the game's components tell each other what
// happened. One hub per scene; it has no logic of its own.
//
//   listener (subscribe when enabled, unsubscribe when disabled):
//     EventManager::instance->OnGameStart.Add(this, &RaceManager::OnGameStart);
//   raiser (read the hub when raising; an empty slot is no error):
//     if (auto* hub = EventManager::instance.Get()) hub->OnGameStart.Invoke();
//
// Slots are engine::Event lists: copy-on-write, a raise walks the list it started with, a
// handler whose owner is gone is skipped. The first hub created in a scene becomes `instance`; a
// second one destroys its own object. The hub dies with its scene, so objects that survive scene
// loads listen to `HubChanged` and subscribe again to the new scene's hub.

#include "data/enumerations.h"
#include "data/scene_instance.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace engine {
class GameObject;
struct Collision;
}  // namespace engine
class PortalModel;
class CarProperties;

class EventManager : public engine::Component {
 public:
  static inline SceneInstance<EventManager> instance;
  // Raised on the main thread whenever a new hub becomes `instance` (first scene with a hub, and
  // every scene load after that brings one).
  static inline engine::Event<EventManager&> HubChanged;

  engine::Event<Controls> OnControlsChangeEvent;
  engine::Event<float> OnSenstivityChangeEvent;
  engine::Event<float> OnMusicVolumeChangeEvent;
  engine::Event<float> OnSoundVolumeChangeEvent;
  engine::Event<> OnGameQuitEvent;
  engine::Event<> OnGameRestartEvent;
  engine::Event<> OnGameResumeEvent;
  engine::Event<> UpdateCoinsText;
  engine::Event<> UpdateGemsText;
  engine::Event<int> OnCarChangeEvent;
  engine::Event<> OnCarBoughtEvent;
  engine::Event<Paints, bool> OnCarPaintChangeEvent;
  engine::Event<TuneAttributes> OnCarTuneUpgrade;
  engine::Event<> OnStartCutScenePlay;
  engine::Event<> OnStartCheerLeaderCutscenePlay;
  engine::Event<> OnEnvironmentOverviewCutscenePlay;
  engine::Event<> OnStartCutSceneEnd;
  engine::Event<> OnCompleteCutScenePlay;
  engine::Event<> OnCompleteCutSceneEnd;
  engine::Event<> OnGameStart;
  engine::Event<> OnLevelComplete;
  engine::Event<> OnLevelFail;
  engine::Event<> OnGamePaused;
  engine::Event<> OnWrongPathWarningStart;
  engine::Event<> OnWrongPathWarningEnd;
  engine::Event<> LapsTextUpdation;
  engine::Event<PortalModel*> OnPortalEnter;
  engine::Event<> OnPortalExit;
  engine::Event<> OnPlayerLapComplete;
  engine::Event<> OnRacingLapComplete;
  engine::Event<> OnTimerComplete;
  engine::Event<> OnStuntPassed;
  engine::Event<> OnFinishPointCutScenePlay;
  // A car's root object.
  engine::Event<engine::GameObject*> OnCarGeneration;
  engine::Event<bool> OnPlayerPositionChange;
  engine::Event<CarProperties*> OnCarElimination;
  engine::Event<CarProperties*> OnCarHealthZero;
  engine::Event<> OnOpponentWreckChange;
  engine::Event<> OnAIMovingCarOnStartCutScene;
  engine::Event<> OnPlayerMovingCarOnStartCutScene;
  engine::Event<> InAirCarCameraChange;
  engine::Event<> ArenaAirBorneCarCameraChange;
  engine::Event<> OnGroundReturnCarCameraChange;
  engine::Event<> OnBrakeStart;
  engine::Event<> OnBrakeStop;
  engine::Event<> OnNitroPlay;
  engine::Event<> OnNitroStop;
  engine::Event<> OnDriftPlay;
  engine::Event<> OnDriftStop;
  engine::Event<ParticleType, engine::Color> OnParticleColourChange;
  engine::Event<ButtonType, int> OnCarBoosterVersionChange;
  engine::Event<const engine::Collision&> OnCollisionPoint;
  engine::Event<BoosterType> OnBoosterBought;
  engine::Event<BoosterType> OnBoosterFinish;
  engine::Event<CollectibleType> OnCollectiblePickup;
  engine::Event<ScriptAbleObjectDataType> ScriptObjectDataSaveEvent;

  void Awake() override;
  // Before every other component of its scene, where the engine orders by priority.
  int ExecutionOrder() const override { return -1000; }

  // Called by `instance` when it adopts a hub that has not woken yet.
  static void OnInstanceAdopted(EventManager& hub);

 private:
  bool announced_ = false;
};
