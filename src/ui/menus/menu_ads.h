#pragma once
// The menus' calls into the advertising manager, in one place: each does nothing when there is no
// manager (navigation goes on without ads). Reward listeners go on the manager's reward event,
// at most once per (owner, method); panels remove theirs when disabled.

#include <string_view>

#include "data/enumerations.h"
#include "services/ads_manager.h"

namespace MenuAds {

void RequestBottomBanner();
// An interstitial with no reward and no callback.
void ShowInterstitial(std::string_view placement);
// A rewarded ad for `reward`; the reward reaches the listeners of the manager's reward event.
void ShowRewarded(RewardsType reward, std::string_view placement);

template <class T>
void ListenForReward(T* owner, void (T::*method)(RewardsType)) {
  AdsManager::rewardUser.Add(owner, method);
}

template <class T>
void StopListeningForReward(T* owner, void (T::*method)(RewardsType)) {
  AdsManager::rewardUser.Remove(owner, method);
}

}  // namespace MenuAds
