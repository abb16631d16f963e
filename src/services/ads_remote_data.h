#pragma once
// Ad switches set in the scene and the interstitial and rewarded counters the advertising
// manager keeps: time since the last ad of each kind (game time), requests since the last reset
// and in total.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

#include "services/ads_ad_type.h"

class AdsRemoteData : public engine::Component {
 public:
  // A loaded banner is shown only while this is on.
  bool BANNERS_ACTIVE = true;
  // Every reward granted through the reward event resets the interstitial counters.
  bool RV_RESET_INT_QUEUE = false;
  RECORD_FIELDS(BANNERS_ACTIVE, RV_RESET_INT_QUEUE)

  float iAdTimeSinceLastAd = 0;
  float rAdTimeSinceLastAd = 0;
  int iAdCounter = 0;
  int total_iAdCounter = 0;
  int rAdCounter = 0;

  // iAd counts an interstitial request, rAd a rewarded one; other kinds change nothing.
  void IncreaseAdCounter(AdsAdType adType);
  bool RAdShouldResetIntervals() const;
  void ResetInterval();

  void Start() override;

 private:
  engine::Routine CountTime();
};
