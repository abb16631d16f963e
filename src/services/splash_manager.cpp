/*
 * Turns the player's tutorial state into a scene name and loads that scene while filling a
 * progress bar. Choosing the scene also writes the selected environment, and for one state the
 * selected level, to the profile, so FirstSceneName is not a plain query. Missing data, failed
 * look-ups and unloadable scenes lead to the main menu.
 */
#include "services/splash_manager.h"

#include <algorithm>

#include "data/economy_manager.h"
#include "data/enumerations.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"

REGISTER_COMPONENT(SplashManager)

namespace {
constexpr const char* kMainMenu = "MainMenu";
}  // namespace

float SplashManager::BarFill(float progress) {
  // Asynchronous loading counts 0.9 as full here: 0.45 fills half the bar, and 0.9 or more fills
  // it.
  return std::clamp(progress / 0.9f, 0.f, 1.f);
}

std::string SplashManager::FirstSceneName() {
  EconomyManager* profile = EconomyManager::instance.Get();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (!profile || !data) {
    engine::Log::Error("ZR >> first scene: the profile or the data store is not alive; MainMenu");
    return kMainMenu;
  }
  const TutorialState state = profile->TutorialState();
  engine::Log::Infof("ZR >> LOAD SCENE START AND TUTORIAL STATE:{}", EnumName(state));
  int mode = -1;
  switch (state) {
    case TutorialState::GamePlayTutorial:
      profile->SetSelectedEnvironment(static_cast<int>(EnvironmentType::Desert));
      return "Desert";
    case TutorialState::RaceLevel1:
      // Only this state forces level 0; the other two level states use the selection already
      // stored in the profile.
      profile->SetSelectedLevel(0);
      mode = static_cast<int>(Mode::Racing);
      break;
    case TutorialState::RaceLevel2:
      mode = static_cast<int>(Mode::Racing);
      break;
    case TutorialState::TimeTrailLevel1:
      mode = static_cast<int>(Mode::TimeTrail);
      break;
    default:
      return kMainMenu;
  }
  // Stored indices may be out of range: the checked look-ups log it and the menu opens.
  const LevelModel* level = data->GetLevel(mode, profile->SelectedLevel());
  const EnvironmentModel* environment =
      level ? data->GetEnvironment(static_cast<int>(level->Environment)) : nullptr;
  if (!environment) return kMainMenu;
  // Written only after both look-ups succeed, so a fallback to the menu leaves the stored
  // environment alone.
  profile->SetSelectedEnvironment(static_cast<int>(level->Environment));
  return environment->SceneName;
}

void SplashManager::DelayedLoadScene() {
  if (loading_) return;  // the load already running would only be started again
  // Never set back to false, so one component starts at most one load.
  loading_ = true;
  scene_ = FirstSceneName();
  StartCoroutine(LoadWithBar(scene_, LoadingBar));
}

engine::Routine SplashManager::LoadWithBar(const std::string& scene,
                                           const engine::Ref<engine::Image>& bar) {
  engine::SceneManager* scenes = engine::SceneManager::Instance();
  if (!scenes) co_return;
  std::shared_ptr<engine::AsyncOperation> op = scenes->LoadSceneAsync(scene);
  // MainMenu itself is not retried, since the second request would be the same.
  if (!op && scene != kMainMenu) {
    engine::Log::Errorf("ZR >> the scene \"{}\" cannot be loaded; loading MainMenu", scene);
    op = scenes->LoadSceneAsync(kMainMenu);
  }
  if (!op) co_return;
  while (!op->isDone()) {
    // The image is looked up again each frame because it may disappear while the load runs.
    if (engine::Image* image = bar.Get()) image->SetFillAmount(BarFill(op->progress()));
    co_await engine::NextFrame();
  }
}
