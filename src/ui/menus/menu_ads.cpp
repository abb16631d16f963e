/*
 * Passes banner, interstitial and rewarded requests to the advertising manager, looking it up
 * again on each call so that no pointer to it is held between calls.
 */
#include "ui/menus/menu_ads.h"

namespace MenuAds {

void RequestBottomBanner() {
  if (AdsManager* ads = AdsManager::Instance.Get())
    ads->RequestBannerAd(engine::BannerPosition::Bottom);
}

void ShowInterstitial(std::string_view placement) {
  if (AdsManager* ads = AdsManager::Instance.Get())
    ads->ShowInterstitialAd(RewardsType::None, nullptr, placement);
}

void ShowRewarded(RewardsType reward, std::string_view placement) {
  if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowRewardedAd(reward, placement);
}

}  // namespace MenuAds
