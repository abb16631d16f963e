/*
 * Gives the result screens null-tolerant building blocks. Missing widgets and a missing analytics
 * manager are skipped silently, while a missing scene manager is logged and returned as false, so
 * callers can chain steps without checking each object first.
 */
#include "ui/result_screen.h"

#include "platform/assets/scene_manager.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "services/ga_manager.h"

namespace result_screen {

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void SetScale(engine::GameObject* object, float scale) {
  if (object) object->transform().SetLocalScale(glm::vec3(scale));
}

// Without an object, duration and delay are dropped but the follow-up is still deferred through a
// zero-second call. A chain of steps therefore keeps going, and done does not run inside this
// call.
void ScaleTo(engine::Component& owner, engine::GameObject* object, float to, float duration,
             float delay, engine::Ease ease, std::function<void()> done) {
  if (!object) {
    if (done) engine::Tweens::DelayedCall(&owner, 0.f, std::move(done));
    return;
  }
  engine::Tween t = engine::Tweens::Scale(*object, to, duration).SetEase(ease).SetDelay(delay);
  // An empty function is not registered, because calling an empty std::function throws.
  if (done) t.OnComplete(&owner, std::move(done));
}

std::string ClickEventName(bool isLevelCompleteScreen, std::string_view button) {
  std::string name = isLevelCompleteScreen ? "GamePlay:LevelComplete:" : "GamePlay:LevelFailed:";
  name += button;
  name += ":Clicked";
  return name;
}

void SendDesignEvent(std::string_view name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}

bool LoadScene(std::string_view name) {
  engine::SceneManager* scenes = engine::SceneManager::Instance();
  if (!scenes) {
    engine::Log::Errorf("Result screen: no scene manager to load '{}'", name);
    return false;
  }
  return scenes->LoadScene(name);
}

// Loads the active scene again by its name, so it shares LoadScene's result: false means no reload
// was started.
bool ReloadActiveScene() {
  engine::SceneManager* scenes = engine::SceneManager::Instance();
  if (!scenes) {
    engine::Log::Error("Result screen: no scene manager to reload the scene");
    return false;
  }
  return scenes->LoadScene(scenes->ActiveSceneName());
}

}  // namespace result_screen
