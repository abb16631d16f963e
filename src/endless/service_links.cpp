#include "endless/service_links.h"

#include "platform/core/log.h"

namespace EndlessRacer {

namespace {
void Skipped(std::string_view what) {
  engine::Log::Infof("Endless: {} skipped (no service linked)", what);
}
}  // namespace

void ServiceLinks::MuteMusic(bool muted) {
  if (muteMusic) muteMusic(muted);
}

void ServiceLinks::PlaySound(std::string_view sound, int soundType) {
  if (playSound) playSound(sound, soundType);
}

void ServiceLinks::StopBackground() {
  if (stopBackground) stopBackground();
}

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
  if (next) next();
}

void ServiceLinks::Reset() {
  muteMusic = nullptr;
  playSound = nullptr;
  stopBackground = nullptr;
  requestBottomBanner = nullptr;
  loadInterstitial = nullptr;
  showInterstitial = nullptr;
}

}  // namespace EndlessRacer
