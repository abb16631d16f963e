#include "ui/menus/menu_ads.h"

#include "platform/core/log.h"

// Bound to the advertising manager when it lands in this tree.
namespace MenuAds {

void RequestBanner(BannerPosition) {}
void ShowInterstitial(std::string_view) {}
void ShowRewarded(RewardsType, std::string_view) {}
engine::Event<RewardsType>* RewardEvent() { return nullptr; }

}  // namespace MenuAds
