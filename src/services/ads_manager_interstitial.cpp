// The advertising manager: banner, primary and fallback interstitials.

#include "data/game_keys.h"
#include "data/user_prefs.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/analytics_sdk.h"
#include "services/ads_manager.h"
#include "services/ads_remote_data.h"

namespace {
using Action = engine::AnalyticsSdk::AdAction;
using Type = engine::AnalyticsSdk::AdType;
constexpr int kRequest = static_cast<int>(Action::Request);
constexpr int kLoaded = static_cast<int>(Action::Loaded);
constexpr int kShow = static_cast<int>(Action::Show);
constexpr int kFailedShow = static_cast<int>(Action::FailedShow);
constexpr int kInterstitial = static_cast<int>(Type::Interstitial);

double Now() {
  return engine::Time::realtimeSinceStartup();
}
}  // namespace

// ---- Banner ----

void AdsManager::RequestBannerAd(engine::BannerPosition position) {
  if (!UserPrefs::canShowBAds) {
    engine::Log::Info("ZR >> Banner Ads Ignored");
    return;
  }
  // A request also serves as a retry of a start that was refused offline. The banner needs just
  // isInitilized, so it can go out even when no adapter reported ready.
  if (!isInitComplete) Init();
  engine::AdsSdk* sdk = Sdk();
  if (!sdk || !isInitilized) {
    engine::Log::Info("ZR >> RequestBannerAd, Ads Manager not initialized, returning now");
    return;
  }
  // A loaded banner at the wanted edge is left as it is. Loaded at Top and asked for Bottom, it is
  // hidden, marked not loaded and replaced further down.
  if (isBannerLoaded) {
    if (position == lastBannerPosition) {
      engine::Log::Info("ZR >> Banner is already loaded, returning now");
      return;
    }
    engine::Log::Info("ZR >> Banner is already loaded, but position is different");
    if (bannerView_) bannerView_->Hide();
    isBannerLoaded = false;
  }
  if (isBannerAdRequested) {
    engine::Log::Info("ZR >> RequestBannerAd, already requested, returning now!");
    return;
  }
  isBannerAdRequested = true;
  Design("Orvel:Banner:Request");
  if (bannerView_) bannerView_->Destroy();
  bannerView_ = sdk->CreateBanner(GameKeys::GetBannerAdKey(isTestAd), {}, position);
  lastBannerPosition = position;
  std::weak_ptr<engine::BannerAd> weak = bannerView_;
  bannerView_->OnLoaded.Add(this, [this] { OnBannerLoaded(); });
  bannerView_->OnFailedToLoad.Add(this, [this](const engine::AdError& error) {
    engine::Log::Info("ZR >> OnBannerAdFailedToLoad");
    Design("Orvel:Banner:FailedToLoad");
    isBannerAdRequested = false;
    isBannerLoaded = false;
    engine::Log::Errorf("Banner view failed to load an ad with error : {}", error.ToString());
  });
  bannerView_->OnPaid.Add(this, [this](const engine::AdValue& v) { RecordPaid("banner", v); });
  // Called after the handlers are added, so that an early answer is not missed.
  bannerView_->Load();
}

void AdsManager::OnBannerLoaded() {
  isBannerAdRequested = false;
  // Set before ShowBanner, which would otherwise take the banner for missing and request a new one
  // at the top.
  isBannerLoaded = true;
  Design("Orvel:Banner:Loaded");
  ShowBanner();
}

void AdsManager::ShowBanner() {
  if (adsRemoteData && !adsRemoteData->BANNERS_ACTIVE) return;
  if (!bannerView_ || !isBannerLoaded) {
    RequestBannerAd(engine::BannerPosition::Top);
    return;
  }
  engine::Log::Info("ZR >> canShowBanner True");
  Design("Orvel:Banner:Shown");
  bannerView_->Show();
}

// ---- Primary interstitial ----

void AdsManager::LoadInterstitialAd(float delay) {
  // isIAdRequested stays up through the waits and until the SDK answers, so at most one primary
  // load runs at a time. Calls made meanwhile are dropped, along with their delay.
  if (!isInitilized || !isInitComplete || isIAdRequested) return;
  if (isIAdLoaded) {
    engine::Log::Info("ZR >> LoadInterstitialAd , iAd already loaded, ignoring call");
    return;
  }
  isIAdRequested = true;
  StartCoroutine(LoadInterstitialRoutine(delay));
}

// The real delay is about a second longer than asked: with delay 10 the SDK is called after 10 s,
// a frame and 1 s more. From Destroy until the new ad arrives interstitialAd_ is null, and shows
// go straight to the fallback.
engine::Routine AdsManager::LoadInterstitialRoutine(float delay) {
  co_await engine::WaitRealSeconds(delay);
  co_await engine::NextFrame();
  engine::Log::Info("ZR >> LoadInterstitialAd");
  if (interstitialAd_) interstitialAd_->Destroy();
  interstitialAd_.reset();
  co_await engine::WaitRealSeconds(1.f);
  Design("Orvel:iAd:Request");
  AdEvent(kRequest, kInterstitial, "iAd_LoadCall");
  engine::AdsSdk* sdk = Sdk();
  if (!sdk) co_return;
  sdk->Load(engine::AdFormat::Interstitial, GameKeys::GetiAdKey(isTestAd), {}, this,
            [this](std::shared_ptr<engine::FullScreenAd> ad,
                   const std::optional<engine::AdError>& error) {
              if (error || !ad) {
                engine::Log::Info("ZR >> HandleInterstitialFailedToLoad");
                Design("Orvel:iAd:NoInventory");
                AdEvent(kFailedShow, kInterstitial, "iAdLoadFailed", true);
                // Lowered before LoadInterstitialAd, which would otherwise return at its guard.
                // Failure is retried for as long as it lasts, about 11 s after the previous
                // answer.
                isIAdRequested = false;
                engine::Log::Info("ZR >> OnAdFailedToLoadEvent:iAD");
                LoadInterstitialAd(10);
                return;
              }
              engine::Log::Infof("Interstitial ad loaded with response : {}", ad->ResponseInfo());
              interstitialAd_ = ad;
              Design("Orvel:iAd:Loaded");
              AdEvent(kLoaded, kInterstitial, "iAd_Loaded");
              isIAdRequested = false;
              isIAdLoaded = true;
              engine::Log::Info("ZR >> OnAdLoadedEvent:iAD");
              ad->OnOpened.Add(this, [this] {
                Design("Orvel:iAd:AdOpening");
                AdEvent(kShow, kInterstitial, currentiAdPlacement);
                isAdOpen = true;
                // Kept after the opening because OnClosed and the menu gap in ShowInterstitial
                // still need the placement.
                lastIadPlacement = currentiAdPlacement;
                currentiAdPlacement.clear();
              });
              ad->OnClosed.Add(this, [this] {
                engine::Log::Info("ZR >> OnAdClosedEvent:iAD");
                OnInterstitialClosed(Carrier::Interstitial);
                openAd_otherAds_delay = openAds_delay;
                // Must be false before LoadInterstitialAd(5), or the new load is refused as
                // already loaded.
                isIAdLoaded = false;
                // The gap counts from the close, so the time the ad was up is not part of it.
                if (lastIadPlacement == "MenuIADs") lastMenuIadTime = Now();
                LoadInterstitialAd(5);
              });
              ad->OnFailedToShow.Add(this, [this](const engine::AdError&) {
                engine::Log::Info("ZR >> OnInterstitialFailedToShowEvent");
                Design("Orvel:iAd:FailedToShow");
                const std::string placement = std::exchange(currentiAdPlacement, {});
                AdEvent(kFailedShow, kInterstitial, placement);
                isAdOpen = false;
                isIAdRequested = false;
                isIAdLoaded = false;
                // The fallback stands in for this show with its reward and callback.
                RewardsType reward = RewardsType::None;
                CustomAdClosedCallback callback;
                // The reward and the callback are taken over just where this ad carried them, and
                // the fields are emptied before the fallback starts. If the fallback cannot show
                // either, SkipInterstitial runs a plain callback at once.
                if (rewardCarrier_ == Carrier::Interstitial) reward = rewardType;
                if (callbackCarrier_ == Carrier::Interstitial)
                  callback = std::exchange(customAdClosedCallback_, {});
                rewardType = RewardsType::None;
                rewardCarrier_ = callbackCarrier_ = Carrier::None;
                ShowFallbackInterstitial(reward, std::move(callback), placement);
              });
              ad->OnPaid.Add(this, [this](const engine::AdValue& v) { RecordPaid("iAd", v); });
            });
}

// Nothing is run here; the next Update acts on the flags. A close counts as earned, so the reward
// flag goes up as well, and both flags get their carrier first so that the dispatch can match them
// to the waiting callback or reward.
void AdsManager::OnInterstitialClosed(Carrier carrier) {
  isAdOpen = false;
  calledBy_ = carrier;
  RewardedCallback(true);
  closedBy_ = carrier;
  isAdClosed = true;
}

void AdsManager::ShowInterstitialAd(RewardsType rewards, CustomAdClosedCallback callback,
                                    std::string_view placement) {
  if (adsRemoteData) adsRemoteData->IncreaseAdCounter(AdType::iAd);
  ShowInterstitial(rewards, std::move(callback), placement);
}

// Tries the primary, then the fallback, then gives up. Whichever path is taken, the callback ends
// up in one place: kept by ShowWithin, passed to the fallback, or settled by SkipInterstitial. A
// new early return has to hand it on too.
void AdsManager::ShowInterstitial(RewardsType rewards, CustomAdClosedCallback callback,
                                  std::string_view placement) {
  Design("Orvel:iAd:Placement:" + std::string(placement));
  if (!isInitComplete) Init();
  if (!isInitComplete) {
    SkipInterstitial(rewards, callback);
    return;
  }
  // The menu gap and the interstitial switch hold for the fallback as much as for the primary.
  const double since = Now() - lastMenuIadTime;
  // Looks at the last opened primary's placement, not at the one asked for now. With a gap of 30,
  // a menu ad closed at 100 s and a show at 112 s give 12, which is under 30, so the show is
  // skipped.
  if (lastIadPlacement == "MenuIADs" && since < UserPrefs::MenuIAD_Gap) {
    engine::Log::Infof(
        "ZR >> ShowInterstitialAd:, wont show Menu iAD due to time delay : Total time : {0} ==== "
        "Allowed Time : {1}",
        since, UserPrefs::MenuIAD_Gap);
    SkipInterstitial(rewards, callback);
    return;
  }
  // The switch holds back plain interstitials; a show that carries a reward goes on.
  if (rewards == RewardsType::None && !UserPrefs::canShowiAds) {
    SkipInterstitial(rewards, callback);
    return;
  }
  if (interstitialAd_) {
    Design("Orvel:iAd:Show");
    // On false the callback has not been moved from, so it can still go to the fallback below.
    if (ShowWithin(interstitialAd_, isIAdLoaded, Carrier::Interstitial, rewards, callback)) {
      Design("Orvel:iAd:Shown");
      isAdOpen = true;
      currentiAdPlacement = std::string(placement);
      interstitialAd_->Show();
      isIAdRequested = false;
      return;
    }
    isAdOpen = false;
    // An ad can be loaded yet refuse to show; lowering the flag lets LoadInterstitialAd(6) replace
    // it.
    isIAdLoaded = false;
    engine::Log::Info("ZR >> iAd:Not Loaded");
    Design("Orvel:iAd:NotLoaded");
    AdEvent(kFailedShow, kInterstitial, placement, true);
  }
  ShowFallbackInterstitial(rewards, std::move(callback), placement);
  LoadInterstitialAd(6);
}

// Takes over the show's reward and callback when `ad` can be shown. A plain close callback still
// waiting from an earlier show runs now rather than being lost.
bool AdsManager::ShowWithin(std::shared_ptr<engine::FullScreenAd>& ad, bool loaded, Carrier carrier,
                            RewardsType rewards, CustomAdClosedCallback& callback) {
  // Nothing is changed on false: the caller keeps its callback and an earlier show keeps its
  // state.
  if (!ad || !loaded || !ad->CanShow()) return false;
  if (customAdClosedCallback_) {
    CustomAdClosedCallback earlier = std::exchange(customAdClosedCallback_, {});
    // Plain means not tied to a pending reward. If the earlier show's reward and callback sit with
    // the same ad, the callback is dropped unrun, so that it cannot stand for a grant.
    const bool plain = rewardType == RewardsType::None || rewardCarrier_ != callbackCarrier_;
    callbackCarrier_ = Carrier::None;
    if (plain) earlier();
  }
  if (callback) {
    // Needed when a close callback starts the next show: the old ad's close flag is still up in
    // that Update, and DispatchClose could match it to the new callback and run it before the new
    // ad is over.
    isAdClosed = false;
    customAdClosedCallback_ = std::move(callback);
    callbackCarrier_ = carrier;
    ShowSpinner();
  }
  // Overwritten even with None, so an older reward cannot be granted by this ad.
  rewardType = rewards;
  rewardCarrier_ = carrier;
  return true;
}

void AdsManager::SkipInterstitial(RewardsType rewards, CustomAdClosedCallback& callback) {
  HideSpinner();
  // A callback that came with a reward is not run either, since DispatchReward uses it in place of
  // the reward event.
  if (rewards != RewardsType::None) {
    // No ad was seen: the reward is not granted.
    engine::Log::Infof("ZR >> no interstitial could be shown; {} is not granted",
                       EnumName(rewards));
    return;
  }
  // The caller's copy is emptied before the call, so it cannot run twice. With no callback, or
  // with its owner gone, run() does nothing.
  CustomAdClosedCallback run = std::move(callback);
  callback = {};
  run();
}

bool AdsManager::AnyInterstitialLoaded() const {
  return (interstitialAd_ && isIAdLoaded && interstitialAd_->CanShow()) ||
         (fallbackInterstitialAd_ && isFallbackIAdLoaded && fallbackInterstitialAd_->CanShow());
}

// ---- Fallback interstitial ----

void AdsManager::LoadFallbackInterstitialAd(float delay) {
  if (!isInitilized || !isInitComplete || isFallbackIAdRequested) return;
  if (isFallbackIAdLoaded) {
    engine::Log::Info(
        "ZR >> LoadFallbackInterstitialAd , fallback_iAd already loaded, ignoring call");
    return;
  }
  isFallbackIAdRequested = true;
  StartCoroutine(LoadFallbackRoutine(delay));
}

engine::Routine AdsManager::LoadFallbackRoutine(float delay) {
  co_await engine::WaitRealSeconds(delay);
  co_await engine::NextFrame();
  engine::Log::Info("ZR >> LoadFallbackInterstitialAd");
  if (fallbackInterstitialAd_) fallbackInterstitialAd_->Destroy();
  fallbackInterstitialAd_.reset();
  co_await engine::WaitRealSeconds(1.f);
  Design("Orvel:FallbackiAd:Request");
  AdEvent(kRequest, kInterstitial, "FallbackiAd_LoadCall");
  engine::AdsSdk* sdk = Sdk();
  if (!sdk) co_return;
  sdk->Load(engine::AdFormat::Interstitial, GameKeys::GetFallbackIAdKey(isTestAd), {}, this,
            [this](std::shared_ptr<engine::FullScreenAd> ad,
                   const std::optional<engine::AdError>& error) {
              if (error || !ad) {
                Design("Orvel:FallbackiAd:NoInventory");
                AdEvent(kFailedShow, kInterstitial, "AdFail", true);
                // No timed retry, unlike the primary: the next ShowFallbackInterstitial asks
                // again.
                isFallbackIAdRequested = false;
                engine::Log::Info("ZR >> OnFallbackAdFailedToLoadEvent:FallbackiAd");
                return;
              }
              fallbackInterstitialAd_ = ad;
              Design("Orvel:FallbackiAd:Loaded");
              AdEvent(kLoaded, kInterstitial, "fallback_Load");
              isFallbackIAdRequested = false;
              isFallbackIAdLoaded = true;
              engine::Log::Info("ZR >> OnFallbackAdLoadedEvent:FallbackiAd");
              ad->OnOpened.Add(this, [this] {
                Design("Orvel:FallbackiAd:AdOpening");
                AdEvent(kShow, kInterstitial, currentFallbackiAdPlacement);
                isAdOpen = true;
                currentFallbackiAdPlacement.clear();
              });
              ad->OnClosed.Add(this, [this] {
                engine::Log::Info("ZR >> OnFallbackAdClosedEvent:FallbackiAd");
                OnInterstitialClosed(Carrier::Fallback);
                isFallbackIAdLoaded = false;
                LoadFallbackInterstitialAd(5);
              });
              ad->OnFailedToShow.Add(this, [this](const engine::AdError&) {
                engine::Log::Info("ZR >> OnFallbackInterstitial_FailedToShow");
                Design("Orvel:FallbackiAd:FailedToShow");
                AdEvent(kFailedShow, kInterstitial, std::exchange(currentFallbackiAdPlacement, {}));
                isFallbackIAdRequested = false;
                isFallbackIAdLoaded = false;
                isAdOpen = false;
                // A reward it carried is not granted; a plain close callback runs so play
                // goes on.
                if (rewardCarrier_ == Carrier::Fallback && rewardType != RewardsType::None) {
                  engine::Log::Infof("ZR >> fallback interstitial failed; {} is not granted",
                                     EnumName(rewardType));
                  if (callbackCarrier_ == Carrier::Fallback) {
                    // The callback belonged to the lost reward and goes with it, unrun.
                    customAdClosedCallback_ = {};
                    callbackCarrier_ = Carrier::None;
                  }
                  rewardType = RewardsType::None;
                  rewardCarrier_ = Carrier::None;
                }
                // The reward flag is not raised, so nothing is granted. DispatchClose runs a plain
                // callback after HoldTime has given time back, and hides the spinner in both
                // cases.
                closedBy_ = Carrier::Fallback;
                isAdClosed = true;
              });
              ad->OnPaid.Add(this,
                             [this](const engine::AdValue& v) { RecordPaid("fallback_iAd", v); });
            });
}

// The last stage of a show, used when the primary was missing, not ready or failed. Nothing stands
// behind it, so what it cannot show ends in SkipInterstitial.
void AdsManager::ShowFallbackInterstitial(RewardsType rewards, CustomAdClosedCallback callback,
                                          std::string_view placement) {
  if (!isInitComplete) Init();
  if (!isInitComplete) {
    SkipInterstitial(rewards, callback);
    return;
  }
  if (!fallbackInterstitialAd_) {
    // There is no ad object yet: the caller gets its answer now, and the load serves a later show.
    SkipInterstitial(rewards, callback);
    LoadFallbackInterstitialAd(4);
    return;
  }
  Design("Orvel:FallbackiAd:Show");
  if (ShowWithin(fallbackInterstitialAd_, isFallbackIAdLoaded, Carrier::Fallback, rewards,
                 callback)) {
    Design("Orvel:FallbackiAd:Shown");
    isAdOpen = true;
    currentFallbackiAdPlacement = std::string(placement);
    fallbackInterstitialAd_->Show();
    isFallbackIAdRequested = false;
    return;
  }
  isAdOpen = false;
  isFallbackIAdLoaded = false;
  engine::Log::Info("ZR >> FallbackiAd:Not Loaded");
  Design("Orvel:FallbackiAd:NotLoaded");
  AdEvent(kFailedShow, kInterstitial, placement, true);
  LoadFallbackInterstitialAd(4);
  // Done last, because the callback may start another show, which then finds the flags already
  // reset.
  SkipInterstitial(rewards, callback);
}
