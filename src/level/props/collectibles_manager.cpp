/*
 * Reacts to three EventManager events while enabled: the overview cut-scene, the game start and a
 * completed lap. Hiding and showing go through BoosterParent, while the return after a lap goes
 * through the BoostersCollectibles list, so a pickup needs to be in both to get both behaviours.
 */
#include "level/props/collectibles_manager.h"

#include "data/event_manager.h"
#include "level/props/collectible.h"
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
  // An empty entry still gets a scale, which keeps scales_ in step with the indexes of the list.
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

// Pickups under the parent hide their models and keep their triggers in place: switching a few
// dozen still colliders off and on again around the start left the cars slower for the whole
// race. Anything else under it is hidden with the parent.
void CollectiblesManager::ShowParent(bool shown) {
  if (!BoosterParent) return;
  const std::vector<Collectible*> pickups =
      BoosterParent->GetComponentsInChildren<Collectible>(true);
  // Switching the parent off would switch off the triggers below it too, so that is done only when
  // it holds no pickups.
  if (pickups.empty()) {
    BoosterParent->SetActive(shown);
    return;
  }
  for (Collectible* pickup : pickups) pickup->SetModelShown(shown);
}

void CollectiblesManager::OnEnvironmentOverviewCutscenePlay() {
  ShowParent(false);
}

void CollectiblesManager::OnGameStart() {
  // The method is found by this string, so it must match the name in the header's INVOKABLE list.
  Invoke("DelayedOnGameStart", kShowDelay);
}

void CollectiblesManager::DelayedOnGameStart() {
  ShowParent(true);
}

void CollectiblesManager::OnPlayerLapComplete() {
  for (std::size_t i = 0; i < BoostersCollectibles.size(); ++i) {
    engine::GameObject* pickup = BoostersCollectibles[i].Get();
    if (!pickup) continue;
    if (auto* collectible = pickup->GetComponent<Collectible>()) {
      pickup->SetActive(true);
      // Pickups the player missed regrow as well, so the whole list grows in together.
      collectible->Regrow(kRegrowSeconds);
      continue;
    }
    const glm::vec3 scale = i < scales_.size() ? scales_[i] : glm::vec3(1.f);
    // If a second lap ends within the 0.6 s of growth, the old tween would go on writing the scale
    // against the new one.
    engine::Tweens::Kill(*pickup);
    pickup->SetActive(true);
    pickup->transform().SetLocalScale(glm::vec3(0.f));
    engine::Tweens::Scale(*pickup, scale, kRegrowSeconds);
  }
}
