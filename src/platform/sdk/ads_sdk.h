#pragma once
// The ads SDK stand-in: initialisation with mediation adapters, banners, interstitials, rewarded
// and app-open ads, simulated locally behind the calls a phone SDK offers.
//
// Behaviour (README.md lists the settings): whether the ad network is reachable ("ads.online" and
// the app's online hook), whether requests fill ("ads.fill"), whether rewarded ads earn their
// reward ("ads.reward"), the load latency ("ads.latency", unscaled seconds on the frame clock),
// how long a full-screen ad plays ("ads.duration") and whether it then closes itself
// ("ads.autoClose"), and the adapters ("ads.adapters"). The automation command `ads` changes them
// at run time.
//
// Every completion and event arrives on the SDK scheduler's worker thread, unless the game asked
// for SetRaiseEventsOnMainThread(true); then they come through the main-thread executor. Each
// request, load result, show, close, reward and paid event is logged and journaled ("ad").
//
// In a window an ad is a full-screen overlay: ShowingAd() says what to draw, CloseShowingAd() is
// its close button.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/sdk/ad_types.h"
#include "platform/sdk/banner_ad.h"
#include "platform/sdk/full_screen_ad.h"
#include "platform/sdk/mediation_adapter.h"
#include "platform/sdk/owned_callback.h"
#include "platform/sdk/sdk_scheduler.h"

namespace engine {

class Settings;

class AdsSdk : public std::enable_shared_from_this<AdsSdk> {
 public:
  struct AdapterSetting {
    std::string name;
    bool ready = true;
  };
  struct Config {
    bool online = true;
    bool fill = true;
    bool reward = true;
    bool autoClose = true;
    float latency = 0.5f;
    float duration = 3.f;
    std::vector<AdapterSetting> adapters = DefaultAdapters();
    // Paid value of one impression, per format, in micro units of `currency`.
    std::int64_t paidBannerMicros = 200;
    std::int64_t paidInterstitialMicros = 4500;
    std::int64_t paidRewardedMicros = 12000;
    std::int64_t paidAppOpenMicros = 3000;
    std::string currency = "USD";
    AdPrecision precision = AdPrecision::Estimated;

    // Missing keys keep the defaults above; bad values are logged and keep them too.
    static Config FromSettings(const Settings& settings);
    static std::vector<AdapterSetting> DefaultAdapters();
  };
  struct ShowingInfo {
    AdFormat format;
    std::string adUnitId;
    double since;  // unscaled time of the show call
    bool played;   // has played its full time (a rewarded ad has earned by now, if it earns)
  };
  struct BannerInfo {
    std::string adUnitId;
    BannerSize size;
    BannerPosition position;
  };
  using InitCallback = std::function<void(const InitStatus&)>;
  using LoadCallback =
      std::function<void(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error)>;

  static std::shared_ptr<AdsSdk> Create(std::shared_ptr<SdkScheduler> scheduler, Config config);

  // Set-up.
  void SetOnlineHook(std::function<bool()> online);
  void SetRaiseEventsOnMainThread(bool on_main);
  bool RaisesEventsOnMainThread() const;
  // Kept for the game to read back; the stand-in never plays while the app is in the background.
  void SetPauseOnBackground(bool pause);
  bool PausesOnBackground() const;
  void SetRequestConfiguration(RequestConfiguration configuration);
  RequestConfiguration requestConfiguration() const;

  // Starts the adapters; `done` gets their state after the load latency. Adapters start only
  // with the network; a later call starts them again.
  void Initialize(const Object* owner, InitCallback done);
  bool IsInitialized() const;
  InitStatus Status() const;
  MediationAdapter* FindAdapter(std::string_view class_name) const;
  std::vector<MediationAdapter*> Adapters() const;

  // Loads an interstitial, rewarded or app-open ad; `done` gets the ad or the error after the
  // load latency, unless `owner` is gone by then.
  void Load(AdFormat format, std::string ad_unit_id, const AdRequest& request, const Object* owner,
            LoadCallback done);
  std::shared_ptr<BannerAd> CreateBanner(std::string ad_unit_id, BannerSize size,
                                         BannerPosition position);

  // The app's foreground state (from its pause notifications); listeners hear of a change on the
  // next frame.
  void NotifyAppState(AppState state);
  AppState appState() const;
  Event<AppState> OnAppStateChanged;

  // Run-time behaviour (the `ads` command).
  void SetFill(bool fill);
  void SetReward(bool reward);
  void SetNetworkReachable(bool reachable);
  void SetAutoClose(bool auto_close);
  Config config() const;

  // The window's overlay.
  std::optional<ShowingInfo> ShowingAd() const;
  // The close button: closes the showing ad now (OnClosed on the next frame); false when none.
  bool CloseShowingAd();
  std::vector<BannerInfo> VisibleBanners() const;

  SdkScheduler& scheduler() const { return *scheduler_; }

 private:
  friend class FullScreenAd;
  friend class BannerAd;
  struct PassKey {};

 public:
  AdsSdk(PassKey, std::shared_ptr<SdkScheduler> scheduler, Config config);

 private:
  bool Online() const;
  std::optional<AdError> LoadOutcome(const std::string& ad_unit_id, std::string* adapter) const;
  AdValue PaidValue(AdFormat format, const std::string& ad_unit_id) const;
  // Runs `fn` here (the worker) or through the main-thread executor, as the game asked.
  void Deliver(std::function<void()> fn);
  void Later(double delay, std::function<void(AdsSdk&)> fn);

  void CompleteInit(OwnedCallback<const InitStatus&> done);
  void CompleteLoad(
      AdFormat format, std::string ad_unit_id,
      OwnedCallback<std::shared_ptr<FullScreenAd>, const std::optional<AdError>&> done);
  void Present(const std::shared_ptr<FullScreenAd>& ad, OwnedCallback<const AdReward&> on_reward);
  void Opened(const std::shared_ptr<FullScreenAd>& ad, const AdValue& value);
  void Played(const std::shared_ptr<FullScreenAd>& ad);
  void DeliverClosed(const std::shared_ptr<FullScreenAd>& ad);
  void DestroyAd(const std::shared_ptr<FullScreenAd>& ad);
  bool CanShow(const FullScreenAd& ad) const;

  void LoadBanner(const std::shared_ptr<BannerAd>& banner, const AdRequest& request);
  void CompleteBannerLoad(const std::shared_ptr<BannerAd>& banner, std::uint64_t seq);
  void ShowBanner(const std::shared_ptr<BannerAd>& banner, bool shown);
  void BannerImpression(const std::shared_ptr<BannerAd>& banner);

  const std::shared_ptr<SdkScheduler> scheduler_;
  std::vector<std::unique_ptr<MediationAdapter>> adapters_;

  mutable std::mutex mutex_;
  Config config_;
  std::function<bool()> online_hook_;
  bool raise_on_main_ = false;
  bool pause_on_background_ = false;
  RequestConfiguration request_config_;
  bool initialized_ = false;
  InitStatus status_;
  std::string filling_adapter_;  // first ready adapter of the last initialisation
  AppState app_state_ = AppState::Foreground;
  std::shared_ptr<FullScreenAd> showing_;
  double showing_since_ = 0;
  std::vector<std::weak_ptr<BannerAd>> banners_;
  std::uint64_t next_response_ = 1;
};

}  // namespace engine
