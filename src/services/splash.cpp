/*
 * Waits briefly, then picks the scene from the player's profile; with no live profile the tutorial
 * counts as not running, so MainMenu is loaded.
 */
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
  co_await SplashManager::LoadWithBar(tutorial ? "Beach" : "MainMenu", LoadingBar);
}
