#include "ui/menus/hint_manager.h"

#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"

REGISTER_COMPONENT(HintManager)

void HintManager::Start() {
  engine::PrefsStore& prefs = engine::PrefsStore::Current();
  // A level that could not be built sent the player back here: say so first, in place of a hint,
  // for a whole hint interval.
  std::string& failure = ScriptableobjectManager::Keys().LevelLoadFailure;
  lastHintChangeTime = engine::Time::time();
  if (!failure.empty()) {
    if (hintText) hintText->SetText(failure);
    failure.clear();
    return;
  }
  if (prefs.GetInt("IsFirstTime", 1) == 1) {
    prefs.SetInt("IsFirstTime", 0);
    gameObject().SetActive(false);
  }
  ShowHint();
}

void HintManager::Update() {
  if (engine::Time::time() - lastHintChangeTime > hintChangeInterval) {
    ShowHint();
    lastHintChangeTime = engine::Time::time();
  }
}

void HintManager::ShowHint() {
  if (hints.empty()) return;
  // The upper bound must be exclusive, since the result indexes hints directly; repeats are
  // possible.
  const int index = engine::Random::Global().Range(0, static_cast<int>(hints.size()));
  if (hintText) hintText->SetText(hints[index]);
}
