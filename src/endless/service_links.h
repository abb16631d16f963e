#pragma once
// The run's calls into the advertising manager, through the link it registers in its World
// (services/screen_ads.h). With no manager the call is skipped (logged), and a leave-the-run
// request goes on at once, as when no ad can show.

#include <functional>
#include <string_view>

namespace EndlessRacer {

struct ServiceLinks {
  static void RequestBottomBanner();
  static void LoadInterstitial(float delay);
  // An interstitial at `placement` (no reward); `next` runs when the ad closes or at once when
  // none can show. `next` may be empty.
  static void ShowInterstitial(std::string_view placement, std::function<void()> next);
};

}  // namespace EndlessRacer
