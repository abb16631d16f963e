#pragma once
// A stand-in for the advertising manager as the game's screens reach it (services/screen_ads.h):
// each call goes to the matching function when one is set; an interstitial without one closes at
// once. Registered in a World by `Link`, out again by `Unlink` or when the fake goes.

#include <functional>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "services/screen_ads.h"

namespace stuntcar::test {

class FakeScreenAds : public ScreenAds {
 public:
  std::function<void(std::string_view placement, std::function<void()> closed)> showInterstitial;
  std::function<void(RewardsType type, std::string_view placement)> showRewarded;
  std::function<void()> requestBottomBanner;
  std::function<void(float delay)> loadInterstitial;

  void Link(engine::World& world) { engine::WorldLink<ScreenAds>::Set(world, owner_, this); }
  void Unlink(engine::World& world) { engine::WorldLink<ScreenAds>::Clear(world, owner_); }

  void ShowInterstitial(std::string_view placement, std::function<void()> closed) override {
    if (showInterstitial)
      showInterstitial(placement, std::move(closed));
    else if (closed)
      closed();
  }
  void ShowRewarded(RewardsType type, std::string_view placement) override {
    if (showRewarded) showRewarded(type, placement);
  }
  void RequestBottomBanner() override {
    if (requestBottomBanner) requestBottomBanner();
  }
  void LoadInterstitial(float delay) override {
    if (loadInterstitial) loadInterstitial(delay);
  }

 private:
  engine::Object owner_;  // bounds the registration
};

}  // namespace stuntcar::test
