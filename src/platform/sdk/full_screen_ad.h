#pragma once
// A loaded interstitial, rewarded or app-open ad of the ads SDK stand-in. It shows once. Its
// events are raised off the main thread (or through the SDK's main-thread executor when the game
// asked for that), and a handler whose owner is gone is skipped.
//
// Show: "opened", "impression" and "paid" come on the next frame; after the configured play time a
// rewarded ad earns its reward (when rewards are on) and the ad closes itself (when auto-close is
// on). Closing earlier (the overlay's close button, AdsSdk::CloseShowingAd) earns nothing.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/sdk/ad_types.h"
#include "platform/sdk/owned_callback.h"

namespace engine {

class AdsSdk;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  using RewardHandler = std::function<void(const AdReward&)>;

  FullScreenAd(std::weak_ptr<AdsSdk> sdk, AdFormat format, std::string ad_unit_id,
               std::string response);
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return ad_unit_id_; }
  // Which adapter filled it, and the response id.
  const std::string& ResponseInfo() const { return response_; }

  // Not shown yet, not destroyed, and the SDK still there.
  bool CanShow() const;
  void Show();
  // Rewarded ads: `on_reward` runs when the reward is earned, unless `owner` is gone by then.
  void Show(const Object* owner, RewardHandler on_reward);
  // No event is raised after this; a showing ad leaves the screen.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  Event<> OnOpened;
  Event<> OnImpression;
  Event<> OnClosed;
  Event<const AdError&> OnFailedToShow;
  Event<const AdValue&> OnPaid;

 private:
  friend class AdsSdk;

  std::weak_ptr<AdsSdk> sdk_;
  const AdFormat format_;
  const std::string ad_unit_id_;
  const std::string response_;
  std::atomic<bool> destroyed_{false};
  // Guarded by the SDK's lock.
  bool used_ = false;
  bool played_ = false;
  OwnedCallback<const AdReward&> on_reward_;
};

}  // namespace engine
