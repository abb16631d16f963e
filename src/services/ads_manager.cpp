// The advertising manager: lifecycle, initialisation, consent to the mediation networks and the
// per-frame dispatch of rewards, close callbacks, the time freeze and paid impressions.

#include "services/ads_manager.h"

#include <vector>

#include "data/game_keys.h"
#include "data/user_prefs.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/os/os.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_system.h"
#include "services/ads_remote_data.h"
#include "services/ga_manager.h"
#include "services/plugins_manager.h"

// Turns ad activity into game effects in two steps: RewardedCallback and RecordPaid only leave
// flags or queue entries, and Update acts on them once a frame. Start-up runs from InitializeOrvel
// through Init to HandleInitCompleteAction, which passes consent to the ready adapters and then
// starts the staggered first loads. Screens reach the claimed instance through the World link set
// in Awake. Rewards and closes are matched to a waiting callback by carrier, so an ad's result
// does not consume a callback that belongs to a different carrier.
REGISTER_COMPONENT(AdsManager)

void AdsManager::ResetRunState() {
  // The link goes first because the manager is found through Instance, which the next line
  // empties.
  if (AdsManager* ads = Instance.Peek()) engine::WorldLink<ScreenAds>::Clear(*ads);
  Instance.Clear();
  rewardUser.Clear();
  isAdOpen = isAdClosed = callbackCalled = isTimeScaleChanged = false;
  canShowBanner = true;
}

engine::AdsSdk* AdsManager::Sdk() const {
  engine::SdkSystem* sdks = gameObject().world().GetSystem<engine::SdkSystem>();
  return sdks ? &sdks->ads() : nullptr;
}

void AdsManager::Design(std::string_view name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}

// action and type must be the numeric values of the SDK's own AdAction and AdType, since they are
// cast without a range check. noFill selects the overload that carries an error.
void AdsManager::AdEvent(int action, int type, std::string_view placement, bool noFill) {
  using A = engine::AnalyticsSdk;
  A& sdk = A::Current();
  if (noFill)
    sdk.NewAdEvent(static_cast<A::AdAction>(action), static_cast<A::AdType>(type), "orvel",
                   A::AdError::NoFill, placement);
  else
    sdk.NewAdEvent(static_cast<A::AdAction>(action), static_cast<A::AdType>(type), "orvel",
                   placement);
}

void AdsManager::Awake() {
  engine::Log::Info("ZR >> AdsManager: Awake");
  isInitComplete = false;
  // A duplicate leaves before the link is set, so it cannot take the screens away from the manager
  // that already holds Instance.
  if (!Instance.Claim(this)) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  engine::WorldLink<ScreenAds>::Set(*this, &screen_link_);
  const double now = engine::Time::realtimeSinceStartup();
  openAdLoadTime = now;
  // Backdated by an hour, so a gap measured from the last show does not start at zero on launch:
  // at 5 s after start the stored time is -3595.
  lastOpenAdShowTime = now - 3600;
}

// The game's screens (the level's HUD and result screens, the endless racer) reach the manager
// through its link in the World; the link empties itself when the manager goes.
void AdsManager::ScreenLink::ShowInterstitial(std::string_view placement,
                                              std::function<void()> closed) {
  // The callback is wrapped without an owner, so its only validity test is whether the function is
  // set. Whatever it captures must still exist when the ad closes. An empty function stays empty
  // and counts as no callback.
  ads_.ShowInterstitialAd(RewardsType::None, AdClosedCallback(std::move(closed)), placement);
}

void AdsManager::ScreenLink::ShowRewarded(RewardsType type, std::string_view placement) {
  ads_.ShowRewardedAd(type, placement);
}

void AdsManager::ScreenLink::RequestBottomBanner() {
  ads_.RequestBannerAd(engine::BannerPosition::Bottom);
}

void AdsManager::ScreenLink::LoadInterstitial(float delay) {
  ads_.LoadInterstitialAd(delay);
}

void AdsManager::OnDestroy() {
  // A duplicate that destroyed itself in Awake also ends up here, and must not clear the link of
  // the live manager.
  if (Instance.Holds(this)) engine::WorldLink<ScreenAds>::Clear(*this);
}

void AdsManager::OnEnable() {
  engine::Log::Info("ZR >> AdsManager: OnEnable");
}

void AdsManager::Start() {
  currentAppstate = engine::AppState::Foreground;
  engine::Log::Info("ZR >> AdsManager: Start");
}

// This opens the gate in Init and is separate from the player's answer. With a stored status of 2,
// initialisation still goes ahead and the networks are told there is no consent.
void AdsManager::InitializeOrvel() {
  isConsentGiven = true;
  Init();
}

void AdsManager::Init() {
  engine::AdsSdk* sdk = Sdk();
  if (!sdk) {
    engine::Log::Error("ZR >> AdsManager: this world has no ads SDK; ads are off");
    return;
  }
  sdk->SetRaiseEventsOnMainThread(true);
  // The offline and consent exits come before isInitCallSent is set, so a later call can try
  // again.
  if (!engine::Os::IsOnline()) {
    engine::Log::Info("ZR >> AdsManager:No Internet");
    return;
  }
  if (!isConsentGiven) {
    engine::Log::Info("ZR >> Consent not provided, waiting...");
    return;
  }
  // Stops a second request while one is in flight; HandleInitCompleteAction clears the flag when
  // the answer arrives.
  if (isInitCallSent) return;
  isInitCallSent = true;
  if (isInitilized || isInitComplete) return;
  engine::Log::Info("ZR >> Init Ads Manager");
  sdk->SetPauseOnBackground(true);
  sdk->SetRequestConfiguration({engine::ChildDirected::Unspecified, GameKeys::AdTestDeviceIds()});
  Design("Orvel:Init");
  sdk->Initialize(this,
                  [this](const engine::InitStatus& status) { HandleInitCompleteAction(status); });
}

void AdsManager::HandleInitCompleteAction(const engine::InitStatus& status) {
  if (isInitComplete) {
    engine::Log::Info("ZR >> AdsManager already initialized, returning now...");
    return;
  }
  engine::Log::Info("ZR >> HandleInitCompleteAction Ads Manager");
  if (!isInitilized) Design("Orvel:InitializedBeforeConsent");
  isInitilized = true;
  for (const engine::AdapterStatus& a : status.adapters) {
    if (!a.ready) {
      engine::Log::Infof("ZR >> Adapter: {} : not ready, Description: {}, Latency: {}", a.className,
                         a.description, a.latency);
      Design("Orvel:Adapters:" + a.className + ":NotReady");
    } else {
      engine::Log::Infof("ZR >> Adapter: {} is initialized.", a.className);
      // One ready adapter is enough to complete initialisation. With none ready the flag stays
      // false, and neither the app-state subscription nor the first loads happen.
      isInitComplete = true;
      // Consent reaches each ready adapter inside this loop, ahead of the first loads started
      // below it.
      PassConsent(a.className);
      Design("Orvel:Adapters:" + a.className + ":Ready");
    }
  }
  const double now = engine::Time::realtimeSinceStartup();
  if (isInitComplete) {
    Design("Orvel:Initialized");
    // Keeps the manager to a single subscription, so one app-state change is not handled twice.
    if (!appStateSubscribed_) {
      appStateSubscribed_ = true;
      Sdk()->OnAppStateChanged.Add(this, &AdsManager::OnAppStateChanged);
    }
    openAdLoadTime = now;
    StartCoroutine(FirstLoads());
  }
  isInitCallSent = false;
  openAdLoadTime = now;
}

// Spreads the first requests out on real time, so a paused game does not delay them: app open at
// 0.5 s, rewarded at 2.5 s, interstitial at 4.5 s and the fallback interstitial at 7.5 s.
engine::Routine AdsManager::FirstLoads() {
  if (!isInitComplete || !isInitilized) co_return;
  co_await engine::WaitRealSeconds(0.5f);
  LoadAppOpenAd(0);
  co_await engine::WaitRealSeconds(2.f);
  RequestAndLoadRewardedAd();
  co_await engine::WaitRealSeconds(2.f);
  LoadInterstitialAd(0);
  co_await engine::WaitRealSeconds(3.f);
  LoadFallbackInterstitialAd(0);
}

// The player accepted (the pop-up stores 1, as does a region where no consent is needed) or the
// consent service says ads may be requested (3). The ad-revenue service follows the same rule.
bool AdsManager::HasConsent() const {
  const int status = UserPrefs::GDPRConsentStatus;
  // Any other stored value, such as 0 or 2, counts as no consent.
  return status == 1 || status == 3;
}

void AdsManager::PassConsent(const std::string& className) {
  engine::AdsSdk* sdk = Sdk();
  engine::MediationAdapter* adapter = sdk ? sdk->FindAdapter(className) : nullptr;
  if (!adapter) return;
  const bool v = HasConsent();
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char c : className) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The networks in a fixed order; the first label the class name holds wins. Do-not-sell is
  // always the opposite of consent.
  static const char* const kNetworks[] = {"harbor", "lumen", "quarry", "tidewell", "vantage"};
  // Holds the list position plus one, with 0 for no match. A class name containing "Lumen" matches
  // index 1 and takes case 2. A new network needs a label, a larger loop bound and a case of its
  // own.
  int network = 0;
  for (int i = 0; i < 5 && !network; ++i)
    if (lower.find(kNetworks[i]) != std::string::npos) network = i + 1;
  switch (network) {
    case 1:
      adapter->SetMetaData("gdpr.consent", v ? "true" : "false");
      break;
    case 2:
      adapter->SetHasUserConsent(v);
      adapter->SetDoNotSell(!v);
      break;
    case 3:
      adapter->SetHasUserConsent(v);
      adapter->SetMetaData("do_not_sell", v ? "False" : "True");
      break;
    case 4:
      adapter->SetHasUserConsent(v);
      adapter->SetDoNotTrack(!v);
      break;
    case 5:
      adapter->SetConsentValue(v ? 1 : 0);
      adapter->SetDoNotSellValue(v ? 0 : 1);
      break;
    default:
      engine::Log::Infof("ZR >> Consent: no consent call known for {}", className);
      return;
  }
  engine::Log::Infof("ZR >> Consent sent to {}: {}", kNetworks[network - 1], v ? "True" : "False");
}

// Only marks the reward as earned; DispatchReward pays it out from Update.
void AdsManager::RewardedCallback(bool status) {
  if (status)
    callbackCalled = true;
  else
    engine::Log::Info("ZR >> RewardedCallback status false");
}

void AdsManager::ShowSpinner() {
  if (spinner) spinner->SetActive(true);
}

void AdsManager::HideSpinner() {
  if (spinner) spinner->SetActive(false);
}

// ---- The per-frame dispatch ----

void AdsManager::Update() {
  // The order matters. If a reward and a close from the same carrier arrive together, the reward
  // takes the callback and the close finds none, so it runs once. Time is handled before the close
  // callback, so a pause set by that callback is not undone in the same frame.
  DispatchReward();
  HoldTime();
  DispatchClose();
  SendPaidEvents();
  // A pacing timer in seconds, counted while the game is paused too.
  if (openAd_otherAds_delay >= 0) openAd_otherAds_delay -= engine::Time::unscaledDeltaTime();
}

void AdsManager::DispatchReward() {
  if (!callbackCalled) return;
  engine::Log::Infof("ZR >> Reward User via update: rewardType:{}", EnumName(rewardType));
  // Cleared before any callback runs, so a reward reported from inside one is kept for the next
  // frame.
  callbackCalled = false;
  const Carrier by = std::exchange(calledBy_, Carrier::None);
  // A waiting callback from the same carrier takes the reward in place of the subscriber lists;
  // the two are never both served by one reward.
  if (customAdClosedCallback_ && callbackCarrier_ == by) {
    CustomAdClosedCallback callback = std::move(customAdClosedCallback_);
    customAdClosedCallback_ = {};
    callbackCarrier_ = Carrier::None;
    callback();
  } else if (rewardUser || ScreenAds::rewardUser) {
    // The screens' own list gets the same reward and is emptied the same way.
    if (rewardType != RewardsType::None && rewardCarrier_ == by) {
      Design("Reward:rAD:" + std::string(EnumName(rewardType)));
      // Whatever the screens store for the reward (a count, an unlock, coins) is one change.
      engine::PrefsStore::Transaction reward("ad reward");
      rewardUser.Invoke(rewardType);
      ScreenAds::rewardUser.Invoke(rewardType);
      reward.Commit();
      if (adsRemoteData && adsRemoteData->RAdShouldResetIntervals()) adsRemoteData->ResetInterval();
    }
    // Emptied even when nothing was paid out, so a subscription does not carry over to a later
    // reward.
    rewardUser.Clear();
    ScreenAds::rewardUser.Clear();
  }
  rewardType = RewardsType::None;
  rewardCarrier_ = Carrier::None;
  isRAdRequested = false;
}

void AdsManager::HoldTime() {
  if (isAdOpen) {
    // Saved only on the first frame of the ad; saving again would store the 0 set below. A wreck
    // slowed to 0.05 with a 0.001 s step gets both values back afterwards.
    if (!isTimeScaleChanged) {
      savedTimeScale_ = engine::Time::timeScale();
      savedFixedDelta_ = engine::Time::fixedDeltaTime();
      isTimeScaleChanged = true;
    }
    // Repeated every frame while the ad is open, so a time scale set by other code in the meantime
    // does not last.
    engine::Time::SetTimeScale(0);
  } else if (isTimeScaleChanged) {
    // What the game had before the ad: a paused level stays paused, unless the game set its own
    // time since (a restart or quit from the pause panel runs time again).
    if (engine::Time::timeScale() == 0.f) engine::Time::SetTimeScale(savedTimeScale_);
    engine::Time::SetFixedDeltaTime(savedFixedDelta_);
    isTimeScaleChanged = false;
  }
}

void AdsManager::DispatchClose() {
  if (!isAdClosed) return;
  isAdClosed = false;
  const Carrier by = std::exchange(closedBy_, Carrier::None);
  if (customAdClosedCallback_ && callbackCarrier_ == by) {
    engine::Log::Info("ZR >> customAdClosedCallback on ad closed");
    // Moved out and cleared before the call, so a callback that shows another ad can register a
    // new one without it being wiped here.
    CustomAdClosedCallback callback = std::move(customAdClosedCallback_);
    customAdClosedCallback_ = {};
    callbackCarrier_ = Carrier::None;
    callback();
  }
  // Runs for every close, whether or not a callback was waiting.
  HideSpinner();
}

void AdsManager::RecordPaid(std::string adType, const engine::AdValue& value) {
  paidEvents.push_back({std::move(adType), value});
  canSendPaidEvent = true;
}

void AdsManager::SendPaidEvents() {
  if (!canSendPaidEvent) return;
  canSendPaidEvent = false;
  // Takes the whole queue at once, so an event recorded during the loop waits for the next frame.
  // Events skipped below are dropped, not queued again.
  std::deque<PaidEvent> queue = std::exchange(paidEvents, {});
  PluginsManager* plugins = PluginsManager::Instance.Get();
  for (const PaidEvent& e : queue) {
    if (!plugins || !plugins->isMirevastInitialized) {
      engine::Log::Info("ZR >> HandleAdPaidEvent, Mirevast not initialized, returning now");
      continue;
    }
    if (e.adType.empty()) continue;
    if (e.adType == "rAd" || e.adType == "iAd" || e.adType == "riAd")
      engine::Log::Infof("ZR >> HandleAdPaidEvent _ {}", e.adType);
    else
      engine::Log::Info("ZR >> HandleAdPaidEvent _ banner");
    const std::int64_t micros = e.value.valueMicros;
    // Micros are millionths of a currency unit: 12500 becomes 0.0125. The exact integer is sent
    // beside the rounded float.
    const float value = static_cast<float>(micros) / 1000000.f;
    const std::vector<engine::RevenueParameter> params = {
        {"valuemicros", micros},
        {"value", static_cast<double>(value)},
        {"currency", e.value.currencyCode},
        {"precision", static_cast<std::int64_t>(e.value.precision)},
        {"adunitid", e.adType}};
    engine::Log::Info("ZR >> HandleAdPaidEvent _ sending mirevast event");
    engine::Log::Infof("ZR >> HandleAdPaidEvent1 _ valuemicros: {} , valueOnes:{}", micros, value);
    if (engine::SdkSystem* sdks = gameObject().world().GetSystem<engine::SdkSystem>())
      sdks->adRevenue().LogEvent("paid_ad_impression", params);
  }
}
