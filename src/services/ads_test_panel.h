#pragma once
// Developer tool kept with the start-up object (active only with --dev): asks the advertising
// manager for the ads the game's screens ask for and logs what comes back, so scripts and testers
// can try every placement before the screens that use them exist.
//
//   call DevAdsPanel AdsTestPanel.ShowRewardedDoublePrize
//   -> "AdsTestPanel: reward DoublePrize" once the ad was watched to the end

#include "data/enumerations.h"
#include "platform/core/component.h"

class AdsTestPanel : public engine::Component {
  INVOKABLE(AdsTestPanel, ShowMenuInterstitial, ShowNextInterstitial, ShowRewardedDoublePrize,
            ShowRewardedBoosterWithCallback, RequestBottomBanner)

 public:
  // "MenuIADs" without a callback; "NextBtnOperation" with one.
  void ShowMenuInterstitial();
  void ShowNextInterstitial();
  // Through the reward event, as the result screens do.
  void ShowRewardedDoublePrize();
  // With a close callback in place of the event, as the boosters shop does.
  void ShowRewardedBoosterWithCallback();
  void RequestBottomBanner();

  void Awake() override;
  void OnDisable() override;
  void OnReward(RewardsType type);
};
