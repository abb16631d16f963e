#pragma once
// The menus' calls into the advertising manager, in one place: each does nothing when the scene
// has no manager (navigation goes on without ads), and a reward listener is added at most once
// and removed with its owner's disabling.

#include <string>
#include <string_view>

#include "data/enumerations.h"
#include "platform/core/event.h"

namespace MenuAds {

enum class BannerPosition : int { Top = 0, Bottom = 1 };

void RequestBanner(BannerPosition position);
// An interstitial with no reward and no callback.
void ShowInterstitial(std::string_view placement);
// A rewarded ad for `reward`; the reward reaches the listeners of RewardEvent().
void ShowRewarded(RewardsType reward, std::string_view placement);
// The manager's reward slot, or null without a manager.
engine::Event<RewardsType>* RewardEvent();

template <class T>
void ListenForReward(T* owner, void (T::*method)(RewardsType)) {
  if (engine::Event<RewardsType>* e = RewardEvent()) {
    e->Remove(owner, method);
    e->Add(owner, method);
  }
}

template <class T>
void StopListeningForReward(T* owner, void (T::*method)(RewardsType)) {
  if (engine::Event<RewardsType>* e = RewardEvent()) e->Remove(owner, method);
}

}  // namespace MenuAds
