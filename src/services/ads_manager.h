#pragma once
// The advertising manager: a banner, a primary interstitial with a fallback behind it, a rewarded
// video and an app-open ad, through the ads SDK with mediation. Every scene reaches it through
// `AdsManager::Instance`; the start-up scene keeps its object alive across loads.
//
// SDK callbacks only record what happened (flags, the paid value); the per-frame update turns
// them into the game's callbacks and events, once each, on the main thread: rewards and close
// callbacks, the time freeze while a full-screen ad is up, and the paid-impression reports.
//
// A show call owns what it passes: its reward type and callback go only to the ad it showed (or
// the ad standing in for it), never to a later, unrelated ad. A close callback given with no
// reward always runs, at once when nothing can be shown; a reward is granted only when the ad
// carrying it was earned (rewarded) or closed after showing (interstitial).
//
// Waits of the manager run on real time, so a paused game still gets its ads and its answers.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "data/enumerations.h"
#include "data/scene_instance.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/sdk/ad_types.h"
#include "services/ad_closed_callback.h"
#include "services/ads_ad_type.h"
#include "services/safe_event.h"
#include "services/screen_ads.h"

namespace engine {
class AdsSdk;
class BannerAd;
class FullScreenAd;
}  // namespace engine

#include "services/ads_remote_data.h"

class AdsManager : public engine::Component {
  INVOKABLE(AdsManager, InitializeOrvel, RequestAndLoadRewardedAd, OnClickRetryBtn_TryAgainPanel,
            OnClickCloseBtn_TryAgainPanel)

 public:
  using AdType = AdsAdType;
  using CustomAdClosedCallback = AdClosedCallback;
  using RewardUser = std::function<void(RewardsType)>;

  static inline SceneInstance<AdsManager> Instance;

  // The reward event: screens add their handler just before a rewarded show and act only on
  // their own reward type. Emptied after every dispatch that had no close callback.
  static inline SafeEvent<RewardsType> rewardUser;

  // Shared flags (SDK callbacks set them; the update consumes them).
  static inline bool isAdOpen = false;
  static inline bool isAdClosed = false;
  static inline bool callbackCalled = false;
  static inline bool canShowBanner = true;
  static inline bool isTimeScaleChanged = false;
  // Back to the state a run starts with (tests).
  static void ResetRunState();

  // Scene references and settings.
  engine::Ref<AdsRemoteData> adsRemoteData;
  engine::Ref<engine::GameObject> spinner;
  engine::Ref<engine::GameObject> tryAgainPanel;
  bool isTestAd = false;
  RECORD_FIELDS(adsRemoteData, spinner, tryAgainPanel, isTestAd)

  // Initialisation.
  bool isConsentGiven = false;
  bool isInitCallSent = false;
  bool isInitilized = false;
  bool isInitComplete = false;

  // Per kind: requested and loaded.
  bool isBannerAdRequested = false, isBannerLoaded = false;
  bool isIAdRequested = false, isIAdLoaded = false;
  bool isFallbackIAdRequested = false, isFallbackIAdLoaded = false;
  bool isRAdRequested = false, isRAdLoaded = false;
  bool isAppOpenAdRequested = false, isAppOpenAdLoaded = false;
  std::string currentiAdPlacement, currentFallbackiAdPlacement, currentrAdPlacement;

  // Pacing (seconds on the frame clock's real time).
  std::string lastIadPlacement;
  double lastMenuIadTime = -1e9;
  float openAds_delay = 5;
  float openAd_otherAds_delay = -1;
  double openAdLoadTime = 0;
  double lastOpenAdShowTime = 0;
  bool canShowAppOpenAdFirstTime = true;
  engine::BannerPosition lastBannerPosition = engine::BannerPosition::Top;
  engine::AppState currentAppstate = engine::AppState::Foreground;

  // Reward state.
  RewardsType rewardType = RewardsType::None;
  RewardsType tryAgain_rewardType = RewardsType::None;
  std::string tryAgain_placement;

  // Paid impressions waiting to be reported, oldest first (none is ever overwritten).
  struct PaidEvent {
    std::string adType;
    engine::AdValue value;
  };
  bool canSendPaidEvent = false;
  std::deque<PaidEvent> paidEvents;

  // The public interface.
  void InitializeOrvel();
  void RequestBannerAd(engine::BannerPosition position);
  void LoadInterstitialAd(float delay);
  void ShowInterstitialAd(RewardsType rewards, CustomAdClosedCallback callback,
                          std::string_view placement);
  void ShowRewardedAd(RewardsType rewards, std::string_view placement,
                      CustomAdClosedCallback callback = {}, bool isFallbackCall = false);
  void RequestAndLoadRewardedAd();
  bool isAdLoaded(AdType adType, bool canFallback);
  void OnClickRetryBtn_TryAgainPanel();
  void OnClickCloseBtn_TryAgainPanel();
  static void RewardedCallback(bool status);

  // What the SDK's paid callbacks record: one report per paid impression, sent by the update.
  void RecordPaid(std::string adType, const engine::AdValue& value);

  // The busy indicator shown while the game waits for an ad (also the consent pop-up's).
  void ShowSpinner();
  void HideSpinner();

  // Lifecycle.
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  int ExecutionOrder() const override { return -500; }

 private:
  // Who carries the pending close callback and the reward of the show in flight.
  enum class Carrier { None, Interstitial, Fallback, Rewarded };

  engine::AdsSdk* Sdk() const;
  void Init();
  void HandleInitCompleteAction(const engine::InitStatus& status);
  void PassConsent(const std::string& className);
  bool HasConsent() const;
  engine::Routine FirstLoads();
  void AdEvent(int action, int type, std::string_view placement, bool noFill = false);
  void Design(std::string_view name);

  // Banner.
  void OnBannerLoaded();
  void ShowBanner();

  // Interstitials.
  engine::Routine LoadInterstitialRoutine(float delay);
  void LoadFallbackInterstitialAd(float delay);
  engine::Routine LoadFallbackRoutine(float delay);
  // ShowInterstitialAd without counting the request (a rewarded ad's stand-in).
  void ShowInterstitial(RewardsType rewards, CustomAdClosedCallback callback,
                        std::string_view placement);
  void ShowFallbackInterstitial(RewardsType rewards, CustomAdClosedCallback callback,
                                std::string_view placement);
  // Nothing can be shown: a plain close callback runs now; a reward is not granted.
  void SkipInterstitial(RewardsType rewards, CustomAdClosedCallback& callback);
  bool ShowWithin(std::shared_ptr<engine::FullScreenAd>& ad, bool loaded, Carrier carrier,
                  RewardsType rewards, CustomAdClosedCallback& callback);
  void OnInterstitialClosed(Carrier carrier);
  bool CanShowRewarded() const;
  bool AnyInterstitialLoaded() const;

  // Rewarded and app-open.
  engine::Routine LoadRewardedAfterSomeTime(float delay);
  engine::Routine WaitForRewarded(RewardsType rewards, std::string placement,
                                  CustomAdClosedCallback callback);
  void OnRewardedFallback(RewardsType rewards, std::string placement,
                          CustomAdClosedCallback callback);
  void ResetTryAgain();
  void LoadAppOpenAd(float delay);
  engine::Routine LoadAppOpenRoutine(float delay);
  void ShowAppOpenAd();
  void OnAppStateChanged(engine::AppState state);

  // The update's steps.
  void DispatchReward();
  void HoldTime();
  void DispatchClose();
  void SendPaidEvents();

  std::shared_ptr<engine::BannerAd> bannerView_;
  std::shared_ptr<engine::FullScreenAd> interstitialAd_, fallbackInterstitialAd_, rewardedAd_,
      appOpenAd_;
  // The pending close callback, the ad kind it was given to, and the kind whose close or reward
  // set the flags this frame.
  CustomAdClosedCallback customAdClosedCallback_;
  Carrier callbackCarrier_ = Carrier::None;
  Carrier rewardCarrier_ = Carrier::None;
  Carrier calledBy_ = Carrier::None;
  Carrier closedBy_ = Carrier::None;
  CustomAdClosedCallback tryAgain_callback_;
  bool rewardEarned_ = false;
  bool rewardedShowing_ = false;
  bool appStateSubscribed_ = false;
  // The time scale and fixed step from before a full-screen ad froze the game.
  float savedTimeScale_ = 1;
  float savedFixedDelta_ = 0.02f;
  engine::RoutineHandle rewardWait_;

  // What the game's screens reach through their link (registered while this is the manager).
  class ScreenLink : public ScreenAds {
   public:
    explicit ScreenLink(AdsManager& ads) : ads_(ads) {}
    void ShowInterstitial(std::string_view placement, std::function<void()> closed) override;
    void ShowRewarded(RewardsType type, std::string_view placement) override;
    void RequestBottomBanner() override;
    void LoadInterstitial(float delay) override;

   private:
    AdsManager& ads_;
  };
  ScreenLink screen_link_{*this};
};
