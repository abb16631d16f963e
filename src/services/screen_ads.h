#pragma once
// What the game's screens (the level's HUD and result screens, the endless racer) ask of the
// advertising manager. The manager (AdsManager) registers its implementation in its World while
// it is the manager; the static calls below skip an absent one, and an interstitial's `closed`
// then runs at once, as when no ad can show.

#include <functional>
#include <string_view>

#include "data/enumerations.h"
#include "platform/core/event.h"
#include "platform/core/world_link.h"

class ScreenAds {
 public:
  virtual ~ScreenAds() = default;
  // An interstitial at `placement` (no reward); `closed` runs when it closes, or at once when
  // none shows. `closed` may be empty.
  virtual void ShowInterstitial(std::string_view placement, std::function<void()> closed) = 0;
  virtual void ShowRewarded(RewardsType type, std::string_view placement) = 0;
  // A banner at the bottom of the screen.
  virtual void RequestBottomBanner() = 0;
  // Loads an interstitial after `delay` seconds.
  virtual void LoadInterstitial(float delay) = 0;

  static ScreenAds* Get() { return engine::WorldLink<ScreenAds>::Get(); }
  static bool HasAdsManager() { return Get() != nullptr; }
  static void Interstitial(std::string_view placement, std::function<void()> closed);
  static void Rewarded(RewardsType type, std::string_view placement);

  // The screens' own list, raised by the manager when a rewarded ad grants its reward and
  // emptied after every rewarded ad, like the manager's own `rewardUser`.
  static inline engine::Event<RewardsType> rewardUser;
};
