// The advertising manager: rewarded video with its waiting, fallback and try-again paths, and the
// app-open ad.

#include "data/game_keys.h"
#include "data/user_prefs.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/os/os.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/analytics_sdk.h"
#include "services/ads_manager.h"
#include "services/toast.h"

namespace {
using Action = engine::AnalyticsSdk::AdAction;
using Type = engine::AnalyticsSdk::AdType;
constexpr int kRequest = static_cast<int>(Action::Request);
constexpr int kLoaded = static_cast<int>(Action::Loaded);
constexpr int kShow = static_cast<int>(Action::Show);
constexpr int kFailedShow = static_cast<int>(Action::FailedShow);
constexpr int kRewardReceived = static_cast<int>(Action::RewardReceived);
constexpr int kRewarded = static_cast<int>(Type::RewardedVideo);
// App-open ad events are reported under this type; the load, show and failure calls further down
// all pass it.
constexpr int kOfferWall = static_cast<int>(Type::OfferWall);
// An app-open ad older than this is stale.
constexpr double kAppOpenLifetime = 4 * 60 * 60;

// Real time, so the age of an app-open ad and the gap between shows keep counting while the game
// is frozen.
double Now() {
  return engine::Time::realtimeSinceStartup();
}
}  // namespace

// ---- Rewarded ----

bool AdsManager::CanShowRewarded() const {
  // All three are needed: a closed ad stays in rewardedAd_ until the next request replaces it,
  // with only isRAdLoaded cleared, and the SDK object has its own say on whether it can still be
  // shown.
  return rewardedAd_ && isRAdLoaded && rewardedAd_->CanShow();
}

// Starts at most one load at a time and leaves a showable ad alone, so overlapping reload routines
// may call it freely. The result arrives in the callback passed to Load, which also wires the new
// ad's handlers.
void AdsManager::RequestAndLoadRewardedAd() {
  if (!isInitComplete) Init();
  // Init may not have completed by the time it returns, so the flag is tested again before the SDK
  // is used.
  if (!isInitComplete) {
    engine::Log::Info("ZR >> isAdsMangerInitDone : False");
    return;
  }
  if (isRAdRequested) {
    engine::Log::Info("ZR >> RequestAndLoadRewardedAd , rAd already requested, ignoring call");
    return;
  }
  if (CanShowRewarded()) {
    engine::Log::Info("ZR >> RequestAndLoadRewardedAd , rAd already loaded, ignoring call");
    return;
  }
  // A reload sequence still running must not destroy the ad on screen.
  if (rewardedShowing_) {
    engine::Log::Info("ZR >> RequestAndLoadRewardedAd , rAd is showing, ignoring call");
    return;
  }
  engine::AdsSdk* sdk = Sdk();
  // Leaves before isRAdRequested is set; otherwise the flag would stay up with no load to clear
  // it, and later requests would be ignored.
  if (!sdk) return;
  Design("Orvel:rAd:Request");
  AdEvent(kRequest, kRewarded, "rAd_LoadCall");
  isRAdRequested = true;
  // The guards above have established that the old ad can neither be shown nor is on screen, so it
  // is released before its replacement is asked for.
  if (rewardedAd_) rewardedAd_->Destroy();
  rewardedAd_.reset();
  isRAdLoaded = false;
  sdk->Load(
      engine::AdFormat::Rewarded, GameKeys::GetRewardedAdKey(isTestAd), {}, this,
      [this](std::shared_ptr<engine::FullScreenAd> ad,
             const std::optional<engine::AdError>& error) {
        if (error || !ad) {
          engine::Log::Infof("ZR >> RewardedAd_OnAdFailedToLoad error : {}",
                             error ? error->message : std::string("no ad"));
          Design("Orvel:rAd:LoadFailed");
          AdEvent(kFailedShow, kRewarded, "rAdLoadFailed", true);
          // Nothing of this kind is on screen, so an ad that is keeps the game frozen.
          isRAdLoaded = false;
          // Cleared before the retry, which would otherwise be ignored as already requested. Each
          // failure schedules another attempt, so loading goes on until an ad arrives.
          isRAdRequested = false;
          StartCoroutine(LoadRewardedAfterSomeTime(4));
          return;
        }
        rewardedAd_ = ad;
        Design("Orvel:rAd:Loaded");
        AdEvent(kLoaded, kRewarded, "Rewarded_Loaded");
        engine::Log::Info("ZR >> OnRewardedAdLoadedEvent");
        isRAdRequested = false;
        isRAdLoaded = true;
        // Handlers belong to this one ad object; each successful load adds them afresh to the ad
        // it delivers.
        ad->OnOpened.Add(this, [this] {
          Design("Orvel:rAd:Opening");
          isAdOpen = true;
        });
        ad->OnClosed.Add(this, [this] {
          rewardedShowing_ = false;
          Design("Orvel:rAd:Closed");
          // The show is reported at close, not at opening, and needs the placement, which is
          // cleared a few lines down.
          AdEvent(kShow, kRewarded, currentrAdPlacement);
          isAdOpen = false;
          isRAdRequested = false;
          isRAdLoaded = false;
          // Holds back the app-open ad after this one: ShowAppOpenAd refuses while the value is
          // above 1, and openAds_delay is 5 by default.
          openAd_otherAds_delay = openAds_delay;
          currentrAdPlacement.clear();
          // With the reward earned, rewardType and the close callback stay in place for the update
          // to dispatch.
          if (!rewardEarned_) {
            // Closed early: this show's reward and callback go to no one, now or later.
            if (rewardCarrier_ == Carrier::Rewarded) {
              engine::Log::Infof("ZR >> rewarded ad closed before its reward; {} is not granted",
                                 EnumName(rewardType));
              rewardType = RewardsType::None;
              rewardCarrier_ = Carrier::None;
            }
            if (callbackCarrier_ == Carrier::Rewarded) {
              customAdClosedCallback_ = {};
              callbackCarrier_ = Carrier::None;
            }
          }
          rewardEarned_ = false;
          StartCoroutine(LoadRewardedAfterSomeTime(4));
        });
        // The show ended without an ad, so what it carried is lifted out of the shared members and
        // handed to an interstitial as arguments.
        ad->OnFailedToShow.Add(this, [this](const engine::AdError& e) {
          rewardedShowing_ = false;
          Design("Orvel:rAd:FailedToShow");
          AdEvent(kFailedShow, kRewarded, "Rewarded_FailedToShow");
          isAdOpen = false;
          isRAdRequested = false;
          isRAdLoaded = false;
          engine::Log::Infof("ZR >> OnRewardedAdFailedToShowEvent, error: {}", e.ToString());
          // An interstitial stands in, with this show's reward and callback.
          RewardsType reward = rewardCarrier_ == Carrier::Rewarded ? rewardType : RewardsType::None;
          // Stays empty unless the pending callback was given to this rewarded show; one that
          // belongs to an interstitial is left where it is.
          CustomAdClosedCallback callback;
          if (callbackCarrier_ == Carrier::Rewarded)
            callback = std::exchange(customAdClosedCallback_, {});
          rewardType = RewardsType::None;
          rewardCarrier_ = callbackCarrier_ = Carrier::None;
          const std::string placement = std::exchange(currentrAdPlacement, {});
          // Also for a show that carries nothing: the player was promised an ad.
          ShowInterstitial(reward, std::move(callback), placement);
        });
        ad->OnPaid.Add(this, [this](const engine::AdValue& v) { RecordPaid("rAd", v); });
      });
}

// Reloads both kinds, staggered: with a delay of 4 the rewarded request goes out after 5 seconds
// and the interstitial one 4 seconds later; with 0, after 1 and 5 seconds.
engine::Routine AdsManager::LoadRewardedAfterSomeTime(float delay) {
  co_await engine::WaitRealSeconds(delay + 1.f);
  RequestAndLoadRewardedAd();
  co_await engine::WaitRealSeconds(4.f);
  LoadInterstitialAd(0);
}

// Has three outcomes: a ready ad is shown at once, a call without a reward turns to an
// interstitial, and a call with a reward waits for a load. isFallbackCall only keeps the placement
// from being counted twice.
void AdsManager::ShowRewardedAd(RewardsType rewards, std::string_view placement,
                                CustomAdClosedCallback callback, bool isFallbackCall) {
  if (!isFallbackCall) Design("Orvel:rAd:Placement:" + std::string(placement));
  if (!isInitComplete) Init();
  if (tryAgainPanel) tryAgainPanel->SetActive(false);
  HideSpinner();
  // Drops any request kept for the try-again panel, so the panel's handlers must take its values
  // out before they call here.
  ResetTryAgain();
  Design("Orvel:rAd:Show");
  if (CanShowRewarded()) {
    if (customAdClosedCallback_) {
      // A plain close callback of an earlier show still runs; a reward callback is not granted.
      CustomAdClosedCallback earlier = std::exchange(customAdClosedCallback_, {});
      if (rewardType == RewardsType::None || rewardCarrier_ != callbackCarrier_) earlier();
    }
    customAdClosedCallback_ = std::move(callback);
    // Tests the member, since the parameter has just been moved from. Without a callback there is
    // no carrier.
    callbackCarrier_ = customAdClosedCallback_ ? Carrier::Rewarded : Carrier::None;
    Design("Orvel:rAd:Shown");
    // Set before Show instead of waiting for OnOpened, so an app-open ad cannot start in between.
    // The carriers and reward below are also in place before any SDK callback can read them.
    isAdOpen = true;
    rewardType = rewards;
    rewardCarrier_ = Carrier::Rewarded;
    rewardEarned_ = false;
    currentrAdPlacement = std::string(placement);
    rewardedShowing_ = true;
    rewardedAd_->Show(this, [this](const engine::AdReward&) {
      Design("Orvel:rAd:UserRewarded");
      AdEvent(kRewardReceived, kRewarded, "Rewarded_RewardEarned");
      // The close handler reads this to decide whether the reward and callback are kept or
      // discarded.
      rewardEarned_ = true;
      calledBy_ = Carrier::Rewarded;
      RewardedCallback(true);
    });
    return;
  }
  Design("Orvel:rAd:NotLoaded");
  // With no reward at stake there is nothing worth waiting for, so the player sees no spinner.
  if (rewards == RewardsType::None) {
    ShowInterstitialAd(RewardsType::None, std::move(callback), placement);
    return;
  }
  engine::Log::Info("ZR >> rewarded Ad not Ready");
  // Waiting for a load is pointless offline. The request ends here: no reward, and its callback is
  // not run.
  if (!engine::Os::IsOnline()) {
    if (Toast* toast = Toast::current()) toast->Show("No Internet", 1.5f);
    return;
  }
  StartCoroutine(LoadRewardedAfterSomeTime(0));
  // Only one wait exists at a time. A newer request replaces the older one, whose callback then
  // goes unused; the stop must come before the handle is overwritten.
  StopCoroutine(rewardWait_);
  rewardWait_ =
      StartCoroutine(WaitForRewarded(rewards, std::string(placement), std::move(callback)));
}

// Placement and callback are taken by value because the routine outlives the call that started it.
// The load started alongside it is requested after about 1 second, leaving it roughly 2 seconds
// until the first check and 5 until the second.
engine::Routine AdsManager::WaitForRewarded(RewardsType rewards, std::string placement,
                                            CustomAdClosedCallback callback) {
  ShowSpinner();
  co_await engine::WaitRealSeconds(3.f);
  if (!CanShowRewarded()) {
    co_await engine::WaitRealSeconds(3.f);
    // Offline after 6 seconds, the panel is skipped and the fallback runs directly, since a retry
    // could not load anything.
    if (!CanShowRewarded() && engine::Os::IsOnline()) {
      // The spinner stays behind the panel.
      tryAgain_rewardType = rewards;
      tryAgain_placement = placement;
      tryAgain_callback_ = std::move(callback);
      if (tryAgainPanel) tryAgainPanel->SetActive(true);
      rewardWait_ = {};
      co_return;
    }
  }
  // Cleared before the fallback, so the handle no longer names this routine while another show
  // begins.
  rewardWait_ = {};
  OnRewardedFallback(rewards, std::move(placement), std::move(callback));
}

// Settles a request without further waiting: the rewarded ad if it has arrived meanwhile,
// otherwise an interstitial carrying the same reward and callback.
void AdsManager::OnRewardedFallback(RewardsType rewards, std::string placement,
                                    CustomAdClosedCallback callback) {
  HideSpinner();
  if (tryAgainPanel) tryAgainPanel->SetActive(false);
  if (!isInitComplete) Init();
  Design("Orvel:rAd:ShowFallback");
  ResetTryAgain();
  if (CanShowRewarded())
    ShowRewardedAd(rewards, placement, std::move(callback), true);
  else
    ShowInterstitialAd(rewards, std::move(callback), placement);
}

void AdsManager::ResetTryAgain() {
  tryAgain_rewardType = RewardsType::None;
  tryAgain_placement.clear();
  tryAgain_callback_ = {};
}

// The kept request goes on with its callback: retrying must not lose what the caller asked for.
void AdsManager::OnClickRetryBtn_TryAgainPanel() {
  if (tryAgainPanel) tryAgainPanel->SetActive(false);
  const RewardsType rewards = tryAgain_rewardType;
  // A copy, not a view: ShowRewardedAd takes a string_view and clears tryAgain_placement through
  // ResetTryAgain before it uses the name.
  std::string placement = tryAgain_placement;
  CustomAdClosedCallback callback = std::exchange(tryAgain_callback_, {});
  if (rewards == RewardsType::None)
    OnRewardedFallback(rewards, std::move(placement), std::move(callback));
  else
    ShowRewardedAd(rewards, placement, std::move(callback), false);
}

// Closing the panel does not cancel the request. It goes straight to the fallback, whereas
// retrying may wait for a rewarded ad again.
void AdsManager::OnClickCloseBtn_TryAgainPanel() {
  if (tryAgainPanel) tryAgainPanel->SetActive(false);
  HideSpinner();
  const RewardsType rewards = tryAgain_rewardType;
  std::string placement = tryAgain_placement;
  CustomAdClosedCallback callback = std::exchange(tryAgain_callback_, {});
  OnRewardedFallback(rewards, std::move(placement), std::move(callback));
}

bool AdsManager::isAdLoaded(AdType adType, bool canFallback) {
  if (adType == AdType::rAd) {
    if (CanShowRewarded()) return true;
    // Asking has a side effect: a missing rewarded ad is requested, even when an interstitial
    // makes the answer true.
    StartCoroutine(LoadRewardedAfterSomeTime(0));
    return canFallback && AnyInterstitialLoaded();
  }
  if (adType == AdType::iAd) return AnyInterstitialLoaded();
  return false;
}

// ---- App-open ----

void AdsManager::LoadAppOpenAd(float delay) {
  engine::Log::Info("ZR >> LoadAppOpenAd");
  UserPrefs* prefs = UserPrefs::Instance();
  if (prefs && prefs->isFirstLaunch) {
    engine::Log::Info("ZR >> LoadAppOpenAd, isFirstLaunch=true, returning now");
    return;
  }
  // Callers that want a reload must clear both flags first, or this does nothing.
  if (!isAppOpenAdRequested && !isAppOpenAdLoaded) StartCoroutine(LoadAppOpenRoutine(delay));
}

engine::Routine AdsManager::LoadAppOpenRoutine(float delay) {
  co_await engine::WaitRealSeconds(delay);
  // Checked again after the wait: the requested flag is raised only below, so several routines may
  // have been started during the delay and only the first may load.
  if (isAppOpenAdRequested || isAppOpenAdLoaded) {
    engine::Log::Info("ZR >> ShowAppOpenAd, AppOpenAd already loaded or requested, returning now");
    co_return;
  }
  engine::AdsSdk* sdk = Sdk();
  if (!sdk) co_return;
  if (appOpenAd_) appOpenAd_->Destroy();
  appOpenAd_.reset();
  isAppOpenAdRequested = true;
  engine::Log::Info("ZR >> LoadAppOpenAdRoutine");
  Design("Orvel:AppOpenAd:Request");
  AdEvent(kRequest, kOfferWall, "appOpenAd_LoadCall");
  engine::AdRequest request;
  request.orientation = engine::AdOrientation::Landscape;
  sdk->Load(engine::AdFormat::AppOpen, GameKeys::GetAppOpenAdKey(isTestAd), request, this,
            [this](std::shared_ptr<engine::FullScreenAd> ad,
                   const std::optional<engine::AdError>& error) {
              if (error || !ad) {
                engine::Log::Info("ZR >> OnAdFailedToLoadEvent:AppOpenAd");
                Design("Orvel:AppOpenAd:NoInventory");
                AdEvent(kFailedShow, kOfferWall, "AppOpenAdLoadFailed", true);
                isAppOpenAdRequested = false;
                isAppOpenAdLoaded = false;
                return;
              }
              isAppOpenAdRequested = false;
              isAppOpenAdLoaded = true;
              openAdLoadTime = Now();
              appOpenAd_ = ad;
              Design("Orvel:AppOpenAd:Loaded");
              engine::Log::Info("ZR >> OnAdLoadedEvent:AppOpenAd");
              AdEvent(kLoaded, kOfferWall, "AppOpenAd_Loaded");
              // Shows itself on arrival only until the first show or expiry clears the flag; later
              // ads wait for the app to return to the foreground.
              if (canShowAppOpenAdFirstTime) ShowAppOpenAd();
            });
}

// Runs when an ad has loaded and when the app comes to the foreground. Each gate below returns
// without showing, and some also arrange a new load.
void AdsManager::ShowAppOpenAd() {
  UserPrefs* prefs = UserPrefs::Instance();
  // This flag is the one in the saved preferences, separate from the manager's own member of the
  // same name.
  if (prefs && prefs->isFirstLaunch && !prefs->canShowAppOpenAdFirstTime) {
    engine::Log::Info("ZR >> ShowAppOpenAd, canShowAppOpenAdFirstTime false, returning now");
    return;
  }
  Design("Orvel:AppOpenAd:Show");
  if (!isInitilized || !isInitComplete) {
    engine::Log::Info(
        "ZR >> ShowAppOpenAd, AppOpenAd not loaded or Adsmanager not init, returning now");
    return;
  }
  if (!isAppOpenAdLoaded || isAdOpen) {
    engine::Log::Info("ZR >> ShowAppOpenAd, AppOpenAd not loaded, returning now");
    // Loads only if none is loaded or requested; when an open ad was the obstacle, the loaded one
    // is kept.
    LoadAppOpenAd(4);
    return;
  }
  const double now = Now();
  // The limit is 14400 seconds: an ad loaded at 100 is dropped from 14500 on.
  if (now - openAdLoadTime >= kAppOpenLifetime) {
    engine::Log::Info("ZR >> ShowAppOpenAd, AppOpenAd expired, returning now");
    isAdOpen = false;
    // Both flags must be down before LoadAppOpenAd, which otherwise takes the stale ad for a
    // usable one.
    isAppOpenAdLoaded = false;
    isAppOpenAdRequested = false;
    closedBy_ = Carrier::None;
    isAdClosed = true;
    canShowAppOpenAdFirstTime = false;
    LoadAppOpenAd(4);
    return;
  }
  if (!appOpenAd_) return;
  if (currentAppstate != engine::AppState::Foreground) {
    engine::Log::Info("ZR >> ShowAppOpenAd, Cant show AppOpenAd, App in background");
    return;
  }
  // lastOpenAdShowTime starts at 0, so with the default of 5 an attempt at 3 seconds on the clock
  // is refused too.
  if (now - lastOpenAdShowTime < openAds_delay) return;
  if (openAd_otherAds_delay > 1) {
    engine::Log::Info(
        "ZR >> ShowAppOpenAd, Cant show AppOpenAd, due to OpenAd-otherAds time delay");
    return;
  }
  if (isAdOpen) {
    engine::Log::Info("ZR >> ShowAppOpenAd, Cant show AppOpenAd, other Ad is Open");
    return;
  }
  engine::Log::Info("ZR >> ShowAppOpenAd");
  isAppOpenAdRequested = false;
  canShowAppOpenAdFirstTime = false;
  isAdOpen = true;
  lastOpenAdShowTime = now;
  Design("Orvel:AppOpenAd:Shown");
  // Shared by the close and failure handlers, which capture it by copy because they run after this
  // method has returned. It clears the flags, so it must precede their LoadAppOpenAd call.
  auto ended = [this] {
    canShowAppOpenAdFirstTime = false;
    isAdOpen = false;
    isAppOpenAdRequested = false;
    isAppOpenAdLoaded = false;
    // Its close hides the spinner but runs no other show's callback.
    closedBy_ = Carrier::None;
    isAdClosed = true;
  };
  appOpenAd_->OnClosed.Add(this, [this, ended] {
    ended();
    openAd_otherAds_delay = openAds_delay;
    Design("Orvel:AppOpenAd:Closed");
    LoadAppOpenAd(4);
  });
  appOpenAd_->OnFailedToShow.Add(this, [this, ended](const engine::AdError& e) {
    engine::Log::Infof("ZR >> AppOpenAd failed to show, code: {}, message: {}", e.code, e.message);
    ended();
    Design("Orvel:AppOpenAd:FailedToShow");
    AdEvent(kFailedShow, kOfferWall, "AppOpenAd");
    LoadAppOpenAd(4);
  });
  appOpenAd_->OnOpened.Add(this, [this] {
    Design("Orvel:AppOpenAd:Opening");
    AdEvent(kShow, kOfferWall, "AppOpenAd");
    canShowAppOpenAdFirstTime = false;
    isAdOpen = true;
    isAppOpenAdRequested = false;
  });
  appOpenAd_->OnPaid.Add(this, [this](const engine::AdValue& v) { RecordPaid("AppOpenAd", v); });
  appOpenAd_->Show();
}

void AdsManager::OnAppStateChanged(engine::AppState state) {
  // Recorded even while an ad is up, because ShowAppOpenAd later relies on it.
  currentAppstate = state;
  // A full-screen ad can itself send the app to the background and back; that return must not
  // trigger another ad.
  if (isAdOpen) return;
  engine::Log::Infof("ZR >> OnAppStateChanged: {}",
                     state == engine::AppState::Foreground ? "Foreground" : "Background");
  if (state == engine::AppState::Foreground) ShowAppOpenAd();
}
