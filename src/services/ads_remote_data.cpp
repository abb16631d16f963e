/*
 * Adds each frame's time to the two since-last-ad clocks from Start on, and counts ad requests by
 * kind. ResetInterval clears only the interstitial clock and its current counter; the interstitial
 * total and the rewarded figures run on.
 */
#include "services/ads_remote_data.h"

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"

REGISTER_COMPONENT(AdsRemoteData)

void AdsRemoteData::Start() {
  StartCoroutine(CountTime());
}

engine::Routine AdsRemoteData::CountTime() {
  for (;;) {
    // The wait comes first, so time is added from the next frame on.
    co_await engine::NextFrame();
    iAdTimeSinceLastAd += engine::Time::deltaTime();
    rAdTimeSinceLastAd += engine::Time::deltaTime();
  }
}

void AdsRemoteData::IncreaseAdCounter(AdsAdType adType) {
  if (adType == AdsAdType::iAd) {
    ++iAdCounter;
    ++total_iAdCounter;
  } else if (adType == AdsAdType::rAd) {
    ++rAdCounter;
  }
}

bool AdsRemoteData::RAdShouldResetIntervals() const {
  engine::Log::Infof("ZR >> AdsRemoteData: RV_RESET_INT_QUEUE: {}",
                     RV_RESET_INT_QUEUE ? "True" : "False");
  return RV_RESET_INT_QUEUE;
}

void AdsRemoteData::ResetInterval() {
  engine::Log::Info("ZR >> AdsRemoteData: interstitial interval reset");
  iAdTimeSinceLastAd = 0;
  iAdCounter = 0;
}
