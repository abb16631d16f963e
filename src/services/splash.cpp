#include "services/splash.h"

#include "data/economy_manager.h"
#include "platform/assets/component_registry.h"
#include "services/splash_manager.h"

REGISTER_COMPONENT(Splash)

void Splash::Start() {
  StartCoroutine(LoadAfterDelay());
}

engine::Routine Splash::LoadAfterDelay() {
  co_await engine::WaitSeconds(0.1f);
  EconomyManager* profile = EconomyManager::instance.Get();
  const bool tutorial = profile && profile->IsGamePlayTutorial();
  // The child routine keeps references to these members, so nothing it is handed is a temporary.
  scene_ = tutorial ? "Beach" : "MainMenu";
  co_await SplashManager::LoadWithBar(scene_, LoadingBar);
}
