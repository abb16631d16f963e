/*
 * Passes ad requests on to ScreenAds when it is there, and otherwise logs what was skipped so that
 * the game carries on without ads.
 */
#include "endless/service_links.h"

#include "platform/core/log.h"
#include "services/screen_ads.h"

namespace EndlessRacer {

namespace {
void Skipped(std::string_view what) {
  engine::Log::Infof("Endless: {} skipped (no service linked)", what);
}
}  // namespace

void ServiceLinks::RequestBottomBanner() {
  if (ScreenAds* ads = ScreenAds::Get())
    ads->RequestBottomBanner();
  else
    Skipped("bottom banner");
}

void ServiceLinks::LoadInterstitial(float delay) {
  if (ScreenAds* ads = ScreenAds::Get())
    ads->LoadInterstitial(delay);
  else
    Skipped(fmt::format("interstitial load in {} s", delay));
}

void ServiceLinks::ShowInterstitial(std::string_view placement, std::function<void()> next) {
  if (ScreenAds* ads = ScreenAds::Get()) {
    ads->ShowInterstitial(placement, std::move(next));
    return;
  }
  Skipped(fmt::format("interstitial '{}'", placement));
  // With no ads object the continuation runs here at once, so a caller that relies on it still
  // moves on.
  if (next) next();
}

}  // namespace EndlessRacer
