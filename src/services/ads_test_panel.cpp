/*
 * Turns each panel command into one request to the advertising manager and logs the outcome.
 * Results come back in two ways: through a callback passed with the request, or through the shared
 * rewardUser event, which is listened to only from a DoublePrize request until its reward or until
 * the panel is disabled.
 */
#include "services/ads_test_panel.h"

#include "platform/assets/component_registry.h"
#include "platform/core/dev_mode.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "services/ads_manager.h"

REGISTER_COMPONENT(AdsTestPanel)

namespace {
AdsManager* Ads() {
  AdsManager* ads = AdsManager::Instance.Get();
  if (!ads) engine::Log::Error("AdsTestPanel: no advertising manager");
  return ads;
}
}  // namespace

void AdsTestPanel::Awake() {
  if (!engine::DevMode()) gameObject().SetActive(false);
}

void AdsTestPanel::OnDisable() {
  // Covers a panel disabled before the reward came, so the static event keeps no listener for it.
  AdsManager::rewardUser.Remove(this, &AdsTestPanel::OnReward);
}

void AdsTestPanel::ShowMenuInterstitial() {
  if (AdsManager* ads = Ads()) ads->ShowInterstitialAd(RewardsType::None, {}, "MenuIADs");
}

void AdsTestPanel::ShowNextInterstitial() {
  if (AdsManager* ads = Ads())
    ads->ShowInterstitialAd(
        RewardsType::None, {this, [] { engine::Log::Info("AdsTestPanel: interstitial callback"); }},
        "NextBtnOperation");
}

void AdsTestPanel::ShowRewardedDoublePrize() {
  AdsManager* ads = Ads();
  if (!ads) return;
  // Added before the show, so the reward cannot come before the listener.
  AdsManager::rewardUser.Add(this, &AdsTestPanel::OnReward);
  ads->ShowRewardedAd(RewardsType::DoublePrize, "DoubleReward");
}

void AdsTestPanel::ShowRewardedBoosterWithCallback() {
  if (AdsManager* ads = Ads())
    ads->ShowRewardedAd(RewardsType::BoosterUnlock, "BoosterUnlock",
                        {this, [] { engine::Log::Info("AdsTestPanel: booster callback"); }});
}

void AdsTestPanel::RequestBottomBanner() {
  if (AdsManager* ads = Ads()) ads->RequestBannerAd(engine::BannerPosition::Bottom);
}

void AdsTestPanel::OnReward(RewardsType type) {
  // Other rewards pass through the same event; they leave the listener in place.
  if (type != RewardsType::DoublePrize) return;
  AdsManager::rewardUser.Remove(this, &AdsTestPanel::OnReward);
  engine::Log::Infof("AdsTestPanel: reward {}", EnumName(type));
}
