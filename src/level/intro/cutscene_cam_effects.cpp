/*
 * Switches a car's cut-scene cameras for the mode of the running level. SetCutScene stores the
 * index of the matching set in current_, fetches the set through GetCurrentCutSceneModel and turns
 * its start or end camera on or off. Switching the start camera off also tells the IntroCamModel
 * beneath it to give the main camera back. Start is separate: in the gameplay tutorial it swaps
 * the engine sound for a throttle effect.
 */
#include "level/intro/cutscene_cam_effects.h"

#include "data/economy_manager.h"
#include "data/utility_class.h"
#include "level/game_play_manager.h"
#include "level/intro/intro_cam_model.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/render/particle_system.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(CamEffects)

int CamEffects::IndexFor(Mode mode) const {
  // If two sets carry the same mode, the earlier one wins.
  for (std::size_t i = 0; i < CutScenesCamera.size(); ++i)
    if (CutScenesCamera[i].ModeType == mode) return static_cast<int>(i);
  return CutScenesCamera.empty() ? -1 : 0;
}

IntroCutsceneModel* CamEffects::GetCurrentCutSceneModel() {
  // The range check also covers the -1 that IndexFor returns for an empty list. The pointer leads
  // into the vector, so it must not be kept across a change of its size.
  if (current_ < 0 || current_ >= static_cast<int>(CutScenesCamera.size())) return nullptr;
  return &CutScenesCamera[current_];
}

void CamEffects::Start() {
  EconomyManager* profile = EconomyManager::instance.Get();
  if (!profile || !profile->IsGamePlayTutorial()) return;
  if (SoundManager* sound = SoundManager::Instance.Get()) {
    sound->StopEngineSound();
    sound->PlaySound(SoundNames::CarThrottleSound, SoundType::Effect, 0.8f, false);
  }
}

void CamEffects::SetCutScene(CutSceneType Type, bool Status) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  const Mode mode = level ? level->_OnGoingLevel.mode : Mode::TimeTrail;
  current_ = IndexFor(mode);
  IntroCutsceneModel* cut = GetCurrentCutSceneModel();
  if (!cut) {
    engine::Log::Error("CUTSCENE IS NULL:" + UtilityClass::GetEnumName(mode));
    return;
  }
  if (Type == CutSceneType::End) {
    if (!cut->EndingCam) {
      engine::Log::Error("CUTSCENE ENDING CAMIS NULL:" + UtilityClass::GetEnumName(cut->ModeType));
      engine::Transform* parent = transform().Parent();
      engine::Log::Error("CUTSCENE ENDING CAMIS NULL MODE:" +
                         (parent ? parent->gameObject().Name() : std::string()));
      return;
    }
    cut->EndingCam->SetActive(Status);
    return;
  }
  if (!cut->StartingCam) {
    engine::Log::Error("CUTSCENE IS NULL:" + UtilityClass::GetEnumName(cut->ModeType));
    return;
  }
  cut->StartingCam->SetActive(Status);
  // The main camera may still sit under the object just switched off, so it is moved back to the
  // chase camera's pivot.
  if (!Status)
    if (auto* model = cut->StartingCam->GetComponentInChildren<IntroCamModel>(true))
      model->SwitchVxtCam(false);
}
