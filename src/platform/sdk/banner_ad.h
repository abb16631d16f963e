#pragma once
// A banner of the ads SDK stand-in, created by AdsSdk::CreateBanner. It is on screen while it is
// loaded and shown; the first time a load is on screen counts as its impression (and its paid
// event). Events are raised like a full-screen ad's.

#include <atomic>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/sdk/ad_types.h"

namespace engine {

class AdsSdk;

class BannerAd : public std::enable_shared_from_this<BannerAd> {
 public:
  BannerAd(std::weak_ptr<AdsSdk> sdk, std::string ad_unit_id, BannerSize size,
           BannerPosition position);
  BannerAd(const BannerAd&) = delete;
  BannerAd& operator=(const BannerAd&) = delete;

  const std::string& adUnitId() const { return ad_unit_id_; }
  BannerSize size() const { return size_; }
  BannerPosition position() const { return position_; }

  void Load(const AdRequest& request = {});
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const;
  // Loaded, shown and not destroyed: what the window draws.
  bool IsVisible() const;
  bool IsDestroyed() const { return destroyed_; }
  std::string ResponseInfo() const;

  Event<> OnLoaded;
  Event<const AdError&> OnFailedToLoad;
  Event<> OnImpression;
  Event<const AdValue&> OnPaid;

 private:
  friend class AdsSdk;

  std::weak_ptr<AdsSdk> sdk_;
  const std::string ad_unit_id_;
  const BannerSize size_;
  const BannerPosition position_;
  std::atomic<bool> destroyed_{false};
  // Guarded by the SDK's lock.
  bool loaded_ = false;
  bool shown_ = false;
  bool impressed_ = false;
  std::uint64_t load_seq_ = 0;
  std::string response_;
};

}  // namespace engine
