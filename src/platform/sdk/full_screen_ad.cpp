/*
 * Handle for a loaded full-screen ad that passes showing and destruction to the AdsSdk through a
 * weak pointer. Once the SDK is gone, CanShow is false and Show does nothing.
 */
#include "platform/sdk/full_screen_ad.h"

#include "platform/sdk/ads_sdk.h"

namespace engine {

FullScreenAd::FullScreenAd(std::weak_ptr<AdsSdk> sdk, AdFormat format, std::string ad_unit_id,
                           std::string response)
    : sdk_(std::move(sdk)),
      format_(format),
      ad_unit_id_(std::move(ad_unit_id)),
      response_(std::move(response)) {}

bool FullScreenAd::CanShow() const {
  auto sdk = sdk_.lock();
  return sdk && sdk->CanShow(*this);
}

void FullScreenAd::Show() {
  Show(nullptr, nullptr);
}

void FullScreenAd::Show(const Object* owner, RewardHandler on_reward) {
  auto sdk = sdk_.lock();
  if (!sdk) return;  // the SDK has shut down: nothing can show or call back
  sdk->Present(shared_from_this(), OwnedCallback<const AdReward&>(owner, std::move(on_reward)));
}

void FullScreenAd::Destroy() {
  // A live SDK handles the destruction itself; without one, only the flag is left to set, so
  // IsDestroyed still turns true.
  if (auto sdk = sdk_.lock())
    sdk->DestroyAd(shared_from_this());
  else
    destroyed_ = true;
}

}  // namespace engine
