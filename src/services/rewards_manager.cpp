/*
 * Adds a handler to the reward event on enable and removes it on disable; the handler ignores the
 * reward.
 */
#include "services/rewards_manager.h"

#include "platform/assets/component_registry.h"
#include "services/ads_manager.h"

REGISTER_COMPONENT(RewardsManager)

void RewardsManager::OnEnable() {
  AdsManager::rewardUser.Add(this, &RewardsManager::OnReward);
}

void RewardsManager::OnDisable() {
  AdsManager::rewardUser.Remove(this, &RewardsManager::OnReward);
}

void RewardsManager::OnReward(RewardsType) {}
