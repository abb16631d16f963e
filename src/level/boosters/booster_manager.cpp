/*
 * Keeps a list of running booster kinds and counts their records down each frame. The list holds
 * kinds only; the time left and the active flag live in the shared boosters data, so each step
 * looks its record up again. A purchase event adds a kind, the countdown or a finish event removes
 * it, and IsAnyBoosterActive follows the list so that idle frames return at once. Stored seconds
 * feed the list at start and are written back on pause, on quit and, as 0, when a booster ends.
 */
#include "level/boosters/booster_manager.h"

#include <algorithm>
#include <string>

#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

REGISTER_COMPONENT(BoosterManager)

namespace {

constexpr float kEndTolerance = 1e-4f;

std::vector<BoosterModel>* BoosterData() {
  ScriptableobjectManager* store = ScriptableobjectManager::instance.Get();
  if (!store) {
    engine::Log::Error("SCRIPTABLE OBJECT INSTANCE IS NULL");
    return nullptr;
  }
  if (!store->BoostersScriptableObjectData) {
    engine::Log::Error("SCRIPTABLE OBJECT BOOSTERS DATA  IS NULL");
    return nullptr;
  }
  return &store->BoostersScriptableObjectData->_BoosterData;
}

int StoredSeconds(const BoosterModel& b) {
  return engine::PrefsStore::Current().GetInt(b.PrefKey(), 0);
}

}  // namespace

bool BoosterManager::IsBoosterActive(BoosterType type) {
  const std::vector<BoosterModel>* boosters = BoosterData();
  if (!boosters) return false;
  return std::any_of(boosters->begin(), boosters->end(),
                     [type](const BoosterModel& b) { return b.Type == type && b.IsActive; });
}

void BoosterManager::Awake() {
  // The first manager keeps the claim; a later one destroys its whole object, and the
  // IsDestroyPending checks keep it from subscribing or loading times in the meantime.
  if (!instance.Claim(this)) {
    engine::Object::Destroy(&gameObject());
    return;
  }
}

void BoosterManager::OnDestroy() {
  instance.Release(this);
}

void BoosterManager::OnEnable() {
  if (IsDestroyPending()) return;
  // The manager outlives its scene: it follows the hub of each scene.
  EventManager::HubChanged.Add(this, &BoosterManager::Listen);
  // A hub that is already there is taken at once. Listen first drops the old subscription, so
  // hearing of the same hub twice still leaves one handler per event.
  if (EventManager* hub = EventManager::instance.Get()) Listen(*hub);
}

void BoosterManager::OnDisable() {
  EventManager::HubChanged.Remove(this, &BoosterManager::Listen);
  Unlisten();
}

void BoosterManager::Listen(EventManager& hub) {
  Unlisten();
  hub.OnBoosterBought.Add(this, &BoosterManager::OnBoosterSelected);
  hub.OnBoosterFinish.Add(this, &BoosterManager::OnBoosterFinished);
  hub_ = &hub;
}

void BoosterManager::Unlisten() {
  if (EventManager* hub = hub_.Get()) {
    hub->OnBoosterBought.Remove(this, &BoosterManager::OnBoosterSelected);
    hub->OnBoosterFinish.Remove(this, &BoosterManager::OnBoosterFinished);
  }
  hub_.Clear();
}

void BoosterManager::Start() {
  if (IsDestroyPending()) return;
  std::vector<BoosterModel>* boosters = BoosterData();
  if (!boosters) return;
  for (BoosterModel& b : *boosters) {
    const int seconds = StoredSeconds(b);
    if (seconds <= 0) continue;
    b.IsActive = true;
    b.RemainingTime = static_cast<float>(seconds);
    if (!Listed(b.Type)) ActiveBoosters.push_back(b.Type);
    IsAnyBoosterActive = true;
  }
}

bool BoosterManager::Listed(BoosterType type) const {
  return std::find(ActiveBoosters.begin(), ActiveBoosters.end(), type) != ActiveBoosters.end();
}

BoosterModel* BoosterManager::Record(BoosterType type) {
  ScriptableobjectManager* store = ScriptableobjectManager::instance.Get();
  if (!store || !store->BoostersScriptableObjectData) return nullptr;
  return store->BoostersScriptableObjectData->Find(type);
}

// Lists the kind and nothing more: RemainingTime and IsActive are not set here, and Update counts
// down from whatever the record holds.
void BoosterManager::OnBoosterSelected(BoosterType type) {
  // A second activation of a listed booster would count it down twice as fast.
  if (Listed(type)) return;
  // This call logs a missing store or table itself, while Record stays quiet, so the error at the
  // end stands for a missing kind alone.
  if (!BoosterData()) return;
  if (Record(type)) {
    ActiveBoosters.push_back(type);
    IsAnyBoosterActive = true;
    return;
  }
  engine::Log::Errorf("BoosterManager: the boosters data has no {}", EnumName(type));
}

void BoosterManager::OnBoosterFinished(BoosterType type) {
  Remove(type);
}

void BoosterManager::Remove(BoosterType type) {
  auto it = std::find(ActiveBoosters.begin(), ActiveBoosters.end(), type);
  if (it != ActiveBoosters.end()) ActiveBoosters.erase(it);
  IsAnyBoosterActive = !ActiveBoosters.empty();
}

void BoosterManager::Update() {
  if (!IsAnyBoosterActive || in_background_) return;
  const float dt = engine::Time::deltaTime();
  std::vector<BoosterType> finished;
  for (BoosterType type : ActiveBoosters) {
    BoosterModel* b = Record(type);
    if (!b) continue;
    // With 0.010 s left and a frame of 0.016 s the result is -0.006, which ends the booster and is
    // then set to exactly 0.
    b->RemainingTime -= dt;
    // A frame that brings the time to 0 ends it, also when float steps leave a hair above.
    if (b->RemainingTime > kEndTolerance) continue;
    b->RemainingTime = 0;
    b->IsActive = false;
    engine::PrefsStore::Current().SetInt(b->PrefKey(), 0);
    finished.push_back(b->Type);
  }
  // The list is changed only after the walk over it (the finish handlers remove records).
  for (BoosterType type : finished) {
    // Removed before it is announced: listeners find the list up to date, and this manager's own
    // finish handler has nothing left to erase.
    Remove(type);
    if (EventManager* hub = EventManager::instance.Get()) hub->OnBoosterFinish.Invoke(type);
  }
}

// The cast drops the fraction: 12.9 s is stored as 12, and 0.7 s as 0, which Start does not pick
// up again.
void BoosterManager::SaveRemainingTimes() {
  if (!IsAnyBoosterActive) return;
  for (BoosterType type : ActiveBoosters)
    if (const BoosterModel* b = Record(type))
      engine::PrefsStore::Current().SetInt(b->PrefKey(), static_cast<int>(b->RemainingTime));
}

void BoosterManager::OnApplicationPause(bool paused) {
  in_background_ = paused;
  if (paused) SaveRemainingTimes();
}

void BoosterManager::OnApplicationQuit() {
  SaveRemainingTimes();
}
