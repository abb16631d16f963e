/*
 * Starts a bought booster, stores its time and only then announces it, so listeners find the
 * record and the store already updated.
 */
#include "data/booster_model.h"

#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/prefs/prefs_store.h"

std::string BoosterModel::PrefKey() const {
  return ScriptableobjectManager::Keys().BoosterKey + std::string(EnumName(Type));
}

void BoosterModel::Buy() {
  // A purchase while active restarts the time at Duration instead of adding to it.
  IsActive = true;
  RemainingTime = Duration;
  engine::PrefsStore::Current().SetInt(PrefKey(), static_cast<int>(RemainingTime));
  if (EventManager* hub = EventManager::instance.Get())
    if (hub->OnBoosterBought) hub->OnBoosterBought.Invoke(Type);
}
