/*
 * Looks up the registered implementation on each call; with none, a rewarded request is dropped
 * without granting anything.
 */
#include "services/screen_ads.h"

void ScreenAds::Interstitial(std::string_view placement, std::function<void()> closed) {
  if (ScreenAds* ads = Get())
    ads->ShowInterstitial(placement, std::move(closed));
  else if (closed)
    closed();
}

void ScreenAds::Rewarded(RewardsType type, std::string_view placement) {
  if (ScreenAds* ads = Get()) ads->ShowRewarded(type, placement);
}
