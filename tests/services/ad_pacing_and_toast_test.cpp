// The ad pacing counters and the game's toast.

#include <gtest/gtest.h>

#include "services/ads_remote_data.h"
#include "services/toast.h"
#include "services_fixture.h"

namespace stuntcar::test {
namespace {

using PacingTest = ServicesFixture;

// Four requests leave 2 interstitial and 1 rewarded: the rewardIAd request is counted in neither
// of the two. A reset clears the interval's count and time, while the running total stays at 2.
TEST_F(PacingTest, CountersCountRequestsAndTime) {
  AdsRemoteData* data = world().CreateObject("Pacing").AddComponent<AdsRemoteData>();
  data->IncreaseAdCounter(AdsAdType::iAd);
  data->IncreaseAdCounter(AdsAdType::iAd);
  data->IncreaseAdCounter(AdsAdType::rAd);
  data->IncreaseAdCounter(AdsAdType::rewardIAd);
  EXPECT_EQ(data->iAdCounter, 2);
  EXPECT_EQ(data->total_iAdCounter, 2);
  EXPECT_EQ(data->rAdCounter, 1);
  Seconds(1);
  // The margin of 0.05 s is three frames at 60 per second, enough for the frame on which counting
  // begins.
  EXPECT_NEAR(data->iAdTimeSinceLastAd, 1.f, 0.05f);
  EXPECT_NEAR(data->rAdTimeSinceLastAd, 1.f, 0.05f);
  data->ResetInterval();
  EXPECT_EQ(data->iAdCounter, 0);
  EXPECT_EQ(data->iAdTimeSinceLastAd, 0.f);
  EXPECT_EQ(data->total_iAdCounter, 2);
}

// The switch decides whether a granted reward also restarts the interstitial interval. The one
// request counted beforehand stays at 1 with the switch off and falls to 0 with it on.
TEST_F(PacingTest, AGrantedRewardResetsTheIntervalOnlyWhenAskedTo) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    NewRun();
    AdsManager& ads = StartAds();
    ads.adsRemoteData->RV_RESET_INT_QUEUE = reset;
    ads.adsRemoteData->IncreaseAdCounter(AdsAdType::iAd);
    engine::GameObject& screen = world().CreateObject("Screen");
    AdsManager::rewardUser.Add(&screen, [](RewardsType) {});
    ads.ShowRewardedAd(RewardsType::CarUnlock, "CarUnlock");
    PlayOut();
    EXPECT_TRUE(Sent("Reward:rAD:CarUnlock"));
    EXPECT_EQ(ads.adsRemoteData->iAdCounter, reset ? 0 : 1);
  }
}

TEST_F(PacingTest, TheToastHidesOnRealTimeAfterTheLatestShow) {
  Toast* toast = Toast::current();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(Toast::current(), toast);
  EXPECT_TRUE(toast->gameObject().KeptAcrossLoads());
  EXPECT_EQ(toast->_canvasGroupToast->alpha, 0.f);
  engine::Time::SetTimeScale(0);  // a paused game still gets its toast back
  toast->Show("No Internet", 1.5f);
  Seconds(1);
  // The second call moves the deadline from 1.5 s to 1 + 1.5 = 2.5 s. The toast must still be
  // there at 2.4 s, past the first deadline, and gone at 2.6 s.
  toast->Show("No Internet", 1.5f);
  Seconds(1.4f);
  EXPECT_EQ(toast->_canvasGroupToast->alpha, 1.f);
  Seconds(0.2f);
  EXPECT_EQ(toast->_canvasGroupToast->alpha, 0.f);
  // Without a duration the text goes to another layer than the timed toast, with its own canvas
  // group.
  toast->Show("Mode unlocked");
  EXPECT_EQ(toast->layer_Text->text, "Mode unlocked");
  EXPECT_EQ(toast->_canvasGroupLayer->alpha, 1.f);
  EXPECT_TRUE(toast->layerUnlockMessage->ActiveSelf());
  toast->ShowActivityIndicator();
  EXPECT_TRUE(toast->isActivityIndicatorEnabled());
  toast->HideActivityIndicator();
  EXPECT_FALSE(toast->isActivityIndicatorEnabled());
}

}  // namespace
}  // namespace stuntcar::test
