// The advertising manager: initialisation and consent to the networks, interstitial pacing and
// switches, the reward and close dispatch, the time freeze, paid impressions, and the rewarded
// ad's waiting and try-again paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "services/ads_remote_data.h"
#include "services/toast.h"
#include "services_fixture.h"
#include "ui/level_link.h"

namespace stuntcar::test {
namespace {

// A screen that asks for rewards: records what reaches it.
class RewardProbe : public engine::Component {
 public:
  // Keeps arrival order and duplicates, so a reward granted twice shows up as a second entry.
  std::vector<RewardsType> got;
  void OnReward(RewardsType type) { got.push_back(type); }
};

class AdsManagerTest : public ServicesFixture {
 protected:
  // Creates the probe on first use, in the world of the current run. A test that calls NewRun
  // between cases and uses the probe sets probe_ to null first, so that the next call makes a new
  // one and not a pointer into the earlier run.
  RewardProbe& Probe() {
    if (!probe_) probe_ = world().CreateObject("Probe").AddComponent<RewardProbe>();
    return *probe_;
  }
  RewardProbe* probe_ = nullptr;
};

TEST_F(AdsManagerTest, ConsentReachesEveryNetworkWhenAcceptedOrObtained) {
  settings.Set("ads.adapters", "harbor,lumen,quarry,tidewell,vantage");
  struct Case {
    int status;
    bool consent;
  };
  // Statuses 3 and 1 count as consent; 0, 2 and -1 do not, so a negative status is treated like a
  // refusal.
  for (const Case c :
       {Case{3, true}, Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.status);
    NewRun();
    AdsManager& ads = StartAds(c.status, false);
    ASSERT_TRUE(FramesUntil([&] { return ads.isInitComplete; }));
    // The do-not-sell and do-not-track signals are the inverse of consent: status 3 expects
    // has_user_consent "true" and do_not_sell "false".
    const std::string yes = c.consent ? "true" : "false", no = c.consent ? "false" : "true";
    auto signal = [&](const char* adapter, const char* name) {
      // A signal that was not sent reads "unset", which matches neither "true" nor "false", so a
      // forgotten network fails in the refusal cases too.
      return Sdks().ads().FindAdapter(adapter)->Signal(name).value_or("unset");
    };
    EXPECT_EQ(signal("HarborMediationAdapter", "meta:gdpr.consent"), yes);
    EXPECT_EQ(signal("LumenMediationAdapter", "has_user_consent"), yes);
    EXPECT_EQ(signal("LumenMediationAdapter", "do_not_sell"), no);
    EXPECT_EQ(signal("QuarryMediationAdapter", "has_user_consent"), yes);
    // Signals are compared as text and the spelling differs by network: capitalised words here,
    // "1" and "0" for Vantage, lower case for the others.
    EXPECT_EQ(signal("QuarryMediationAdapter", "meta:do_not_sell"), c.consent ? "False" : "True");
    EXPECT_EQ(signal("TidewellMediationAdapter", "do_not_track"), no);
    EXPECT_EQ(signal("VantageMediationAdapter", "consent_value"), c.consent ? "1" : "0");
    EXPECT_EQ(signal("VantageMediationAdapter", "do_not_sell_value"), c.consent ? "0" : "1");
  }
}

// Who gets what when an ad ends: the reward event, a close callback, or nobody.
TEST_F(AdsManagerTest, RewardsAndCallbacksGoOnlyToTheShowThatEarnedThem) {
  struct Case {
    const char* name;
    bool rewarded;  // a rewarded show (else an interstitial)
    RewardsType reward;
    bool with_callback;
    bool earns;     // the rewarded ad plays to its reward
    int callbacks;  // times the callback runs
    std::vector<RewardsType> listener;
    bool listener_kept;
  };
  // A callback takes the place of the reward event. In the two earned rewarded rows the same show
  // either fills the listener and empties the rewardUser list, or runs the callback and leaves the
  // list alone. Closing early does neither, so the listener stays registered. A plain interstitial
  // without a callback also empties the list, though it grants nothing.
  const Case cases[] = {
      {"rewarded, earned, no callback",
       true,
       RewardsType::DoublePrize,
       false,
       true,
       0,
       {RewardsType::DoublePrize},
       false},
      {"rewarded, earned, with callback",
       true,
       RewardsType::BoosterUnlock,
       true,
       true,
       1,
       {},
       true},
      {"rewarded, closed early", true, RewardsType::DoublePrize, true, false, 0, {}, true},
      {"plain interstitial, no callback", false, RewardsType::None, false, true, 0, {}, false},
      {"plain interstitial, with callback", false, RewardsType::None, true, true, 1, {}, true},
      {"interstitial carrying a reward",
       false,
       RewardsType::Revive,
       false,
       true,
       0,
       {RewardsType::Revive},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    probe_ = nullptr;
    AdsManager& ads = StartAds();
    Sdks().ads().SetReward(c.earns);
    AdsManager::rewardUser.Add(&Probe(), &RewardProbe::OnReward);
    int callbacks = 0;
    AdClosedCallback callback;
    // Without this assignment the callback stays empty, which is how a show says that it has none.
    // The probe is passed along as the component the callback belongs to.
    if (c.with_callback) callback = AdClosedCallback(&Probe(), [&] { ++callbacks; });
    if (c.rewarded)
      ads.ShowRewardedAd(c.reward, "Test", std::move(callback));
    else
      ads.ShowInterstitialAd(c.reward, std::move(callback), "Test");
    ASSERT_TRUE(Showing());
    PlayOut();
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_EQ(Probe().got, c.listener);
    EXPECT_EQ(AdsManager::rewardUser.HasListeners(), c.listener_kept);
    // A later, unrelated full-screen ad hands out nothing more.
    AdsManager::rewardUser.Add(&Probe(), &RewardProbe::OnReward);
    // The interstitial rows have used up the loaded ad, so the test waits for the next one before
    // showing again.
    ASSERT_TRUE(FramesUntil([&] { return ads.isIAdLoaded; }));
    ads.ShowInterstitialAd(RewardsType::None, {}, "Later");
    PlayOut();
    // The expected values are the same as before the second ad. A reward type or callback left
    // over from the first show, such as DoublePrize after the early close, would add to one of
    // them.
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_EQ(Probe().got, c.listener);
  }
}

TEST_F(AdsManagerTest, AFullScreenAdFreezesTimeAndGivesBackWhatThereWas) {
  struct Case {
    float scale, fixed;
  };
  // Normal speed, slow motion and a paused game. The pause keeps a 0.02 step beside a scale of 0,
  // so the step cannot be worked out from the scale and has to be saved on its own.
  for (const Case c : {Case{1, 0.02f}, Case{0.5f, 0.01f}, Case{0, 0.02f}}) {
    SCOPED_TRACE(c.scale);
    NewRun();
    AdsManager& ads = StartAds();
    // Set after the manager has started, so what is given back must be what held when the ad was
    // shown, not at start-up.
    engine::Time::SetTimeScale(c.scale);
    engine::Time::SetFixedDeltaTime(c.fixed);
    int callbacks = 0;
    ads.ShowInterstitialAd(
        RewardsType::None, [&] { ++callbacks; }, "RestartBtnOperation");
    Frames(3);
    ASSERT_TRUE(Showing());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    PlayOut();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(engine::Time::timeScale(), c.scale);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.fixed);
  }
}

// A restart chosen on the pause panel runs time again in the ad's closing callback: the ad's
// restore of the paused time must not freeze the reloaded level.
TEST_F(AdsManagerTest, AClosingCallbackThatRunsTimeAgainKeepsItRunning) {
  AdsManager& ads = StartAds();
  // The game is paused when the ad opens, so the scale the ad would give back is 0, and the
  // callback's 1 has to win over it.
  engine::Time::SetTimeScale(0);
  ads.ShowInterstitialAd(
      RewardsType::None, [] { engine::Time::SetTimeScale(1); }, "RestartBtnOperation");
  Frames(3);
  ASSERT_TRUE(Showing());
  PlayOut();
  // Two more frames catch a restore that arrives late, after the callback has run.
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(AdsManagerTest, TheMenuGapAndTheSwitchHoldForEveryInterstitial) {
  struct Case {
    const char* name;
    bool menu_gap;      // a "MenuIADs" interstitial closed just now
    bool switched_off;  // remote "shwiAd" 0
    bool primary;       // the primary is there (else only the fallback)
    RewardsType reward;
    bool shows;
  };
  // The gap and the switch block the fallback as well as the primary, so a missing primary is no
  // way round them. An interstitial carrying a reward gets past the switch, because the player was
  // promised something for it.
  const Case cases[] = {
      {"nothing in the way", false, false, true, RewardsType::None, true},
      {"menu gap", true, false, true, RewardsType::None, false},
      {"menu gap, fallback only", true, false, false, RewardsType::None, false},
      {"switched off", false, true, true, RewardsType::None, false},
      {"switched off, fallback only", false, true, false, RewardsType::None, false},
      {"switched off, carrying a reward", false, true, true, RewardsType::Revive, true},
      {"fallback only", false, false, false, RewardsType::None, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    UserPrefs::canShowiAds = !c.switched_off;
    AdsManager& ads = StartAds();
    if (c.menu_gap) {
      // These two fields stand in for a menu interstitial that has just closed; the gap is
      // measured from lastMenuIadTime on the real-time clock.
      ads.lastIadPlacement = "MenuIADs";
      ads.lastMenuIadTime = engine::Time::realtimeSinceStartup();
    }
    if (!c.primary) ads.isIAdLoaded = false;  // as after a failed reload
    int callbacks = 0;
    ads.ShowInterstitialAd(
        c.reward, [&] { ++callbacks; }, "HomeBtnOperation");
    Frames(2);
    EXPECT_EQ(Showing(), c.shows);
    if (c.shows) PlayOut();
    // A plain callback always runs: at once when nothing shows, after the ad when one does.
    EXPECT_EQ(callbacks, c.reward == RewardsType::None || c.shows ? 1 : 0);
  }
}

TEST_F(AdsManagerTest, AFailedFallbackGrantsNothingButLetsPlayGoOn) {
  for (const RewardsType reward : {RewardsType::None, RewardsType::DoublePrize}) {
    SCOPED_TRACE(EnumName(reward));
    NewRun();
    probe_ = nullptr;
    AdsManager& ads = StartAds();
    AdsManager::rewardUser.Add(&Probe(), &RewardProbe::OnReward);
    // In the background every show fails: the primary, then the fallback standing in for it.
    Sdks().ads().NotifyAppState(engine::AppState::Background);
    // Lets the manager take in the move to the background before the show is asked for.
    Frames(2);
    int callbacks = 0;
    ads.ShowInterstitialAd(
        reward, [&] { ++callbacks; }, "NextBtnOperation");
    Frames(5);
    EXPECT_TRUE(Sent("Orvel:iAd:FailedToShow"));
    EXPECT_TRUE(Sent("Orvel:FallbackiAd:FailedToShow"));
    // For a plain interstitial the callback just continues the game, so it runs even after both
    // shows failed. With DoublePrize it would stand for a reward nobody earned, so it is held
    // back.
    EXPECT_EQ(callbacks, reward == RewardsType::None ? 1 : 0);
    EXPECT_TRUE(Probe().got.empty());
    // A failed show must not leave the freeze or the spinner behind, or the game would stay
    // stopped with no ad to close.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(ads.spinner->ActiveSelf());
  }
}

TEST_F(AdsManagerTest, ARewardedAdThatFailsToShowIsReplacedByAnInterstitial) {
  for (const RewardsType reward : {RewardsType::None, RewardsType::DoublePrize}) {
    SCOPED_TRACE(EnumName(reward));
    NewRun();
    AdsManager& ads = StartAds();
    // Without a loaded ad the request would take the waiting path and no show could fail.
    ASSERT_TRUE(ads.isRAdLoaded);
    // In the background the rewarded ad fails to show.
    Sdks().ads().NotifyAppState(engine::AppState::Background);
    Frames(2);
    ads.ShowRewardedAd(reward, "DoubleReward", {}, false);
    Frames(5);
    ASSERT_TRUE(Sent("Orvel:rAd:FailedToShow"));
    EXPECT_TRUE(Sent("Orvel:iAd:Show")) << "no interstitial stood in";
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
  }
}

TEST_F(AdsManagerTest, PaidImpressionsAreAllReportedWithTheirValues) {
  AdsManager& ads = StartAds();
  PluginsManager* plugins = world().CreateObject("Plugins").AddComponent<PluginsManager>();
  // Set by hand here; the service itself is started on the next line, and the frames after that
  // give it time to finish.
  plugins->isMirevastInitialized = true;
  Sdks().adRevenue().CheckAndFixDependencies(nullptr, [](engine::DependencyStatus) {});
  Frames(10);
  ASSERT_TRUE(Sdks().adRevenue().IsStarted());
  engine::AdValue big{1500000, "EUR", engine::AdPrecision::Precise};
  engine::AdValue small{200, "USD", engine::AdPrecision::Estimated};
  // Two reports before the next update: neither overwrites the other.
  ads.RecordPaid("iAd", big);
  ads.RecordPaid("banner", small);
  // The two reports were made without a frame between them and are both due out in this one.
  Frames(1);
  const auto lines = Revenue();
  // Stops the test before lines[0] and lines[1] are read from a shorter list.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "paid_ad_impression");
  const auto& p = lines[0]["params"];
  EXPECT_EQ(p["valuemicros"], 1500000);
  // The value is the micros divided by a million: 1500000 becomes 1.5. The micros are sent
  // unchanged beside it.
  EXPECT_DOUBLE_EQ(p["value"].get<double>(), 1.5);
  EXPECT_EQ(p["currency"], "EUR");
  // Precision travels as a number, and Precise is sent as 3.
  EXPECT_EQ(p["precision"], 3);
  EXPECT_EQ(p["adunitid"], "iAd");
  EXPECT_EQ(lines[1]["params"]["adunitid"], "banner");
  EXPECT_EQ(lines[1]["params"]["valuemicros"], 200);
}

TEST_F(AdsManagerTest, WithoutTheAdRevenueServiceNoPaidReportIsSent) {
  AdsManager& ads = StartAds();
  // No PluginsManager is created in this test, so the report is dropped with a log line and not
  // kept for later.
  engine::LogCapture log;
  ads.RecordPaid("rAd", {12000, "USD", engine::AdPrecision::Estimated});
  Frames(1);
  EXPECT_TRUE(Revenue().empty());
  EXPECT_TRUE(log.Contains("ZR >> HandleAdPaidEvent, Mirevast not initialized, returning now"));
}

TEST_F(AdsManagerTest, ARewardedRequestWithNoAdWaitsThenOffersTryAgainKeepingTheCallback) {
  // Set before the manager starts, so its own first loads come back empty as well.
  settings.Set("ads.fill", "false");
  AdsManager& ads = StartAds(3, false);
  ASSERT_TRUE(FramesUntil([&] { return ads.isInitComplete; }));
  Seconds(9);
  int callbacks = 0;
  ads.ShowRewardedAd(RewardsType::BoosterUnlock, "BoosterUnlock",
                     AdClosedCallback(&Probe(), [&] { ++callbacks; }));
  EXPECT_TRUE(ads.spinner->ActiveSelf());
  // 5.9 s and then 0.2 s put the end of the wait between 5.9 and 6.1 s after the request.
  Seconds(5.9f);
  EXPECT_FALSE(ads.tryAgainPanel->ActiveSelf());
  Seconds(0.2f);
  ASSERT_TRUE(ads.tryAgainPanel->ActiveSelf());
  // The panel holds the reward and placement of the request it replaced, so the retry can repeat
  // it without the screen asking again.
  EXPECT_EQ(ads.tryAgain_rewardType, RewardsType::BoosterUnlock);
  EXPECT_EQ(ads.tryAgain_placement, "BoosterUnlock");
  Sdks().ads().SetFill(true);
  ASSERT_TRUE(FramesUntil([&] { return ads.isRAdLoaded; }));
  ads.OnClickRetryBtn_TryAgainPanel();
  EXPECT_FALSE(ads.tryAgainPanel->ActiveSelf());
  // Cleared by the retry, so an old request cannot be repeated from the panel later.
  EXPECT_EQ(ads.tryAgain_rewardType, RewardsType::None);
  ASSERT_TRUE(Showing());
  PlayOut();
  // The callback given to the first request has survived the wait and the panel, and runs once for
  // the retried ad.
  EXPECT_EQ(callbacks, 1);
}

TEST_F(AdsManagerTest, ARewardedRequestOfflineOnlyShowsTheToast) {
  AdsManager& ads = StartAds(3, false);
  ASSERT_TRUE(FramesUntil([&] { return ads.isInitComplete; }));
  // Cut off after initialisation, so the request is what meets the missing connection.
  engine::Os::SetInternetReachability(engine::NetworkReachability::NotReachable);
  AdsManager::rewardUser.Add(&Probe(), &RewardProbe::OnReward);
  int callbacks = 0;
  ads.ShowRewardedAd(RewardsType::Revive, "Revive", [&] { ++callbacks; });
  Toast* toast = Toast::current();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->toast_Text->text, "No Internet");
  EXPECT_EQ(toast->_canvasGroupToast->alpha, 1.f);
  // Together with the 0.2 s below this brackets the toast: fully visible 1.4 s after the request,
  // gone by 1.6 s.
  Seconds(1.4f);
  EXPECT_EQ(toast->_canvasGroupToast->alpha, 1.f);
  Seconds(0.2f);
  EXPECT_EQ(toast->_canvasGroupToast->alpha, 0.f);
  // Longer than the roughly 6 s an online request waits, so a wait started by mistake would have
  // opened the try-again panel by now.
  Seconds(8);
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(ads.spinner->ActiveSelf());
  EXPECT_FALSE(ads.tryAgainPanel->ActiveSelf());
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(Probe().got.empty());
}

TEST_F(AdsManagerTest, ABannerMovesByBeingRequestedAgainAndObeysTheSwitch) {
  AdsManager& ads = StartAds();
  ads.RequestBannerAd(engine::BannerPosition::Top);
  ASSERT_TRUE(FramesUntil([&] { return ads.isBannerLoaded; }));
  auto positions = [&] {
    std::vector<engine::BannerPosition> out;
    for (const auto& b : Sdks().ads().VisibleBanners()) out.push_back(b.position);
    return out;
  };
  EXPECT_EQ(positions(), std::vector{engine::BannerPosition::Top});
  ads.RequestBannerAd(engine::BannerPosition::Top);  // already there: nothing new
  // No request is pending, so the second call for the same position was turned away.
  EXPECT_FALSE(ads.isBannerAdRequested);
  ads.RequestBannerAd(engine::BannerPosition::Bottom);
  // The old banner goes as soon as the new position is requested, before its replacement has
  // loaded, so two banners are not visible together.
  EXPECT_TRUE(positions().empty());
  ASSERT_TRUE(FramesUntil([&] { return ads.isBannerLoaded; }));
  EXPECT_EQ(positions(), std::vector{engine::BannerPosition::Bottom});
  // Banners off by remote configuration, or held back by the pacing data.
  ads.isBannerLoaded = false;
  // This switch stops the request itself. BANNERS_ACTIVE, tried below, lets the banner load but
  // keeps it out of sight.
  UserPrefs::canShowBAds = false;
  ads.RequestBannerAd(engine::BannerPosition::Top);
  EXPECT_FALSE(ads.isBannerAdRequested);
  UserPrefs::canShowBAds = true;
  ads.adsRemoteData->BANNERS_ACTIVE = false;
  ads.RequestBannerAd(engine::BannerPosition::Top);
  ASSERT_TRUE(FramesUntil([&] { return ads.isBannerLoaded; }));
  EXPECT_TRUE(positions().empty());
}

TEST_F(AdsManagerTest, AppOpenAdsWaitForTheirTurn) {
  prefs().SetInt("isFirstLaunch", 0);  // not the first launch: app-open ads load
  engine::LogCapture log;
  AdsManager& ads = StartAds();
  // The first one shows as soon as it has loaded.
  EXPECT_TRUE(Sent("Orvel:AppOpenAd:Shown"));
  PlayOut();
  // Clears the log first, so each check sees the messages of that one return to the app. The two
  // frames on each side let each state change be handled.
  auto come_back = [&] {
    log.Clear();
    Sdks().ads().NotifyAppState(engine::AppState::Background);
    Frames(2);
    Sdks().ads().NotifyAppState(engine::AppState::Foreground);
    Frames(2);
  };
  // Both ads are loaded before the return, so the refusal below cannot come from a missing
  // app-open ad.
  ASSERT_TRUE(FramesUntil([&] { return ads.isAppOpenAdLoaded && ads.isIAdLoaded; }));
  ads.ShowInterstitialAd(RewardsType::None, {}, "HomeBtnOperation");
  PlayOut();
  come_back();  // another full-screen ad closed under 4 s ago
  EXPECT_TRUE(log.Contains("due to OpenAd-otherAds time delay"));
  EXPECT_FALSE(Showing());
  // Just past the 4 s delay, counted from the close of the interstitial.
  Seconds(4.5f);
  come_back();
  EXPECT_TRUE(Showing());
  PlayOut();
  // One loaded four hours ago is discarded and reloaded, not shown.
  ASSERT_TRUE(FramesUntil([&] { return ads.isAppOpenAdLoaded; }));
  // Gets clear of the 4 s delay, leaving the ad's age as the reason for the refusal.
  Seconds(6);
  // Moves the load time back by 14400 s; with the 6 s above the ad is a little over four hours
  // old.
  ads.openAdLoadTime -= 4 * 60 * 60;
  come_back();
  EXPECT_TRUE(log.Contains("ZR >> ShowAppOpenAd, AppOpenAd expired, returning now"));
  EXPECT_FALSE(Showing());
  ASSERT_TRUE(FramesUntil([&] { return ads.isAppOpenAdLoaded; }));
}

TEST_F(AdsManagerTest, NoAppOpenAdDuringTheFirstLaunch) {
  // Created before StartAds, because the refusal to load is logged while the manager starts.
  // isFirstLaunch is left unset here, which counts as a first launch.
  engine::LogCapture log;
  AdsManager& ads = StartAds();
  Sdks().ads().NotifyAppState(engine::AppState::Background);
  Frames(2);
  Sdks().ads().NotifyAppState(engine::AppState::Foreground);
  Frames(2);
  EXPECT_FALSE(ads.isAppOpenAdLoaded);
  EXPECT_FALSE(Sent("Orvel:AppOpenAd:Request"));
  EXPECT_TRUE(log.Contains("ZR >> LoadAppOpenAd, isFirstLaunch=true, returning now"));
}

// The in-level result screens ask through their level link and listen on its reward list.
TEST_F(AdsManagerTest, TheLevelScreensReachTheManagerThroughTheirLink) {
  AdsManager& ads = StartAds();
  ASSERT_TRUE(LevelLink::HasAdsManager());
  LevelLink::rewardUser.Add(&Probe(), &RewardProbe::OnReward);
  LevelLink::ShowRewardedAd(RewardsType::Revive, "Revive");
  ASSERT_TRUE(Showing());
  PlayOut();
  EXPECT_EQ(Probe().got, std::vector{RewardsType::Revive});
  // The link's reward list is emptied once the reward is handed out, so a screen has to add itself
  // again before its next request.
  EXPECT_FALSE(LevelLink::rewardUser.HasListeners());
  int closed = 0;
  ASSERT_TRUE(FramesUntil([&] { return ads.isIAdLoaded; }));
  LevelLink::Interstitial("HomeBtnOperation", [&] { ++closed; });
  ASSERT_TRUE(Showing());
  PlayOut();
  EXPECT_EQ(closed, 1);
  // Once the manager is gone the link must say so, since level screens ask it before they offer an
  // ad.
  engine::Object::Destroy(&ads.gameObject());
  Frames(1);
  EXPECT_FALSE(LevelLink::HasAdsManager());
}

}  // namespace
}  // namespace stuntcar::test
