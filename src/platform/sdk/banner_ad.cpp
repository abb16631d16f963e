/*
 * Thin handle for one banner: it keeps its own flags but leaves loading and showing to the AdsSdk.
 * Each call locks the weak SDK pointer first, so once the SDK is gone commands do nothing and
 * queries report false or empty. Calls that pass the banner on use shared_from_this, so it must be
 * held by a shared_ptr.
 */
#include "platform/sdk/banner_ad.h"

#include "platform/sdk/ads_sdk.h"

namespace engine {

BannerAd::BannerAd(std::weak_ptr<AdsSdk> sdk, std::string ad_unit_id, BannerSize size,
                   BannerPosition position)
    : sdk_(std::move(sdk)), ad_unit_id_(std::move(ad_unit_id)), size_(size), position_(position) {}

void BannerAd::Load(const AdRequest& request) {
  if (auto sdk = sdk_.lock()) sdk->LoadBanner(shared_from_this(), request);
}

void BannerAd::Show() {
  if (auto sdk = sdk_.lock()) sdk->ShowBanner(shared_from_this(), true);
}

void BannerAd::Hide() {
  if (auto sdk = sdk_.lock()) sdk->ShowBanner(shared_from_this(), false);
}

void BannerAd::Destroy() {
  // Set before the SDK is looked up, so the banner counts as destroyed even when the SDK is
  // already gone; being atomic, the flag needs no SDK lock.
  destroyed_ = true;
  if (auto sdk = sdk_.lock()) {
    std::lock_guard lock(sdk->mutex_);
    loaded_ = false;
    shown_ = false;
  }
}

bool BannerAd::IsLoaded() const {
  auto sdk = sdk_.lock();
  if (!sdk || destroyed_) return false;
  std::lock_guard lock(sdk->mutex_);
  return loaded_;
}

bool BannerAd::IsVisible() const {
  auto sdk = sdk_.lock();
  if (!sdk || destroyed_) return false;
  std::lock_guard lock(sdk->mutex_);
  return loaded_ && shown_;
}

std::string BannerAd::ResponseInfo() const {
  auto sdk = sdk_.lock();
  if (!sdk) return {};
  std::lock_guard lock(sdk->mutex_);
  return response_;
}

}  // namespace engine
