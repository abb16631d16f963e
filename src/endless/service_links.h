#pragma once
// The run's calls into the advertising manager. It connects itself here; while a link is empty
// the call is skipped (logged), and a leave-the-run request with no advertising manager goes on
// at once, as when no ad can show.
//
//   ServiceLinks::showInterstitial = [](std::string_view placement, std::function<void()> next) {
//     AdsManager::instance->ShowInterstitialAd(RewardType::None, std::move(next), placement);
//   };

#include <functional>
#include <string>
#include <string_view>

namespace EndlessRacer {

struct ServiceLinks {
  // Advertising manager: a banner at the bottom of the screen.
  static inline std::function<void()> requestBottomBanner;
  // Advertising manager: load an interstitial after `delay` seconds.
  static inline std::function<void(float delay)> loadInterstitial;
  // Advertising manager: an interstitial at `placement` (no reward); `next` runs when the ad
  // closes or at once when none can show. `next` may be empty.
  static inline std::function<void(std::string_view placement, std::function<void()> next)>
      showInterstitial;

  // The calls the run makes; each skips an empty link.
  static void RequestBottomBanner();
  static void LoadInterstitial(float delay);
  static void ShowInterstitial(std::string_view placement, std::function<void()> next);

  // Empties every link (tests).
  static void Reset();
};

}  // namespace EndlessRacer
