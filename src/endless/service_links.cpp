/*
 * Passes the run's advertising requests to whatever function is linked, and logs a skip when the
 * link is empty. The interstitial request also carries a continuation, which has to run even
 * without a link so the caller can go on.
 */
#include "endless/service_links.h"

#include "platform/core/log.h"

namespace EndlessRacer {

namespace {
void Skipped(std::string_view what) {
  engine::Log::Infof("Endless: {} skipped (no service linked)", what);
}
}  // namespace

void ServiceLinks::RequestBottomBanner() {
  if (requestBottomBanner)
    requestBottomBanner();
  else
    Skipped("bottom banner");
}

void ServiceLinks::LoadInterstitial(float delay) {
  if (loadInterstitial)
    loadInterstitial(delay);
  else
    Skipped(fmt::format("interstitial load in {} s", delay));
}

void ServiceLinks::ShowInterstitial(std::string_view placement, std::function<void()> next) {
  if (showInterstitial) {
    showInterstitial(placement, std::move(next));
    return;
  }
  Skipped(fmt::format("interstitial '{}'", placement));
  // Calling an empty std::function throws, so a missing continuation is passed over.
  if (next) next();
}

void ServiceLinks::Reset() {
  requestBottomBanner = nullptr;
  loadInterstitial = nullptr;
  showInterstitial = nullptr;
}

}  // namespace EndlessRacer
