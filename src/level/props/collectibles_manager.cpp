#include "level/props/collectibles_manager.h"

#include "data/event_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

REGISTER_COMPONENT(CollectiblesManager)

namespace {
constexpr float kShowDelay = 0.7f;
constexpr float kRegrowSeconds = 0.6f;
}  // namespace

void CollectiblesManager::Awake() {
  scales_.clear();
  for (const auto& pickup : BoostersCollectibles)
    scales_.push_back(pickup ? pickup->transform().LocalScale() : glm::vec3(1.f));
}

void CollectiblesManager::OnEnable() {
  Subscribe(true);
}

void CollectiblesManager::OnDisable() {
  Subscribe(false);
}

void CollectiblesManager::Subscribe(bool on) {
  EventManager* hub = EventManager::instance.Get();
  if (!hub) return;
  hub->OnEnvironmentOverviewCutscenePlay.Bind(
      on, this, &CollectiblesManager::OnEnvironmentOverviewCutscenePlay);
  hub->OnGameStart.Bind(on, this, &CollectiblesManager::OnGameStart);
  hub->OnPlayerLapComplete.Bind(on, this, &CollectiblesManager::OnPlayerLapComplete);
}

void CollectiblesManager::OnEnvironmentOverviewCutscenePlay() {
  if (BoosterParent) BoosterParent->SetActive(false);
}

void CollectiblesManager::OnGameStart() {
  Invoke("DelayedOnGameStart", kShowDelay);
}

void CollectiblesManager::DelayedOnGameStart() {
  if (BoosterParent) BoosterParent->SetActive(true);
}

void CollectiblesManager::OnPlayerLapComplete() {
  for (std::size_t i = 0; i < BoostersCollectibles.size(); ++i) {
    engine::GameObject* pickup = BoostersCollectibles[i].Get();
    if (!pickup) continue;
    const glm::vec3 scale = i < scales_.size() ? scales_[i] : glm::vec3(1.f);
    engine::Tweens::Kill(*pickup);
    pickup->SetActive(true);
    pickup->transform().SetLocalScale(glm::vec3(0.f));
    engine::Tweens::Scale(*pickup, scale, kRegrowSeconds);
  }
}
