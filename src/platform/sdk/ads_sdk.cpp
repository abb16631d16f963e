/*
 * Simulates an ads service: requests are judged against settings and state, and their outcomes
 * reach the game through scheduled steps. Later queues a step and drops it if the SDK is gone;
 * Deliver runs the game's callbacks on the main thread or in place. Initialize has to complete
 * before a load can succeed. A loaded full-screen ad passes through Present, Opened, Played and
 * closing, with showing_ marking the single ad on screen. Shared state sits behind mutex_, which
 * is released before Deliver, Online, PaidValue or config is called, since those take it
 * themselves.
 */
#include "platform/sdk/ads_sdk.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// The common fields go in first and extra is copied over them, so an extra key named event, format
// or unit would replace the common value.
void JournalAd(std::string_view event, AdFormat format, std::string_view unit,
               Json extra = Json::object()) {
  Json fields = {{"event", event}, {"format", AdFormatName(format)}, {"unit", unit}};
  for (auto it = extra.begin(); it != extra.end(); ++it) fields[it.key()] = it.value();
  Journal::Record("ad", fields);
}

// Ad unit ids come from settings; anything outside this set is refused before it reaches a log.
bool IsValidUnit(std::string_view unit) {
  // "app/banner-1" passes; an empty id, or one with a space, quote or line break, does not.
  if (unit.empty() || unit.size() > 200) return false;
  return std::all_of(unit.begin(), unit.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '.' || c == ':' || c == '~';
  });
}

// Text that fails the check is replaced by a fixed phrase, so it cannot break up a log line.
// FromSettings also uses this for adapter entries and currency codes.
std::string ShownUnit(std::string_view unit) {
  return IsValidUnit(unit) ? std::string(unit) : std::string("(invalid unit id)");
}

// "lumen_2" passes, "Lumen" does not; FromSettings skips an entry whose name fails.
bool IsValidAdapterName(std::string_view name) {
  return !name.empty() && name.size() <= 40 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return std::islower(c) || std::isdigit(c) || c == '_';
         });
}

const char* OrientationName(AdOrientation o) {
  switch (o) {
    case AdOrientation::Portrait:
      return "portrait";
    case AdOrientation::Landscape:
      return "landscape";
    // Any leaves the switch and shares the return below with values outside the enum.
    case AdOrientation::Any:
      break;
  }
  return "any";
}

// A missing key gives the default without a message, while a negative value is reported first.
// Zero is allowed; for ads.duration it means play never ends by itself.
float NonNegative(const Settings& s, std::string_view key, float def) {
  if (!s.Has(key)) return def;
  float v = s.GetFloat(key, def);
  if (v < 0) {
    Log::Errorf("settings {}: {} is negative; {} is used", key, v, def);
    return def;
  }
  return v;
}

std::int64_t Micros(const Settings& s, std::string_view key, std::int64_t def) {
  if (!s.Has(key)) return def;
  // Amounts pass through int, so with 32-bit ints a setting tops out at 2,147,483,647 micros,
  // about 2,147 currency units, and the default has to fit as well.
  int v = s.GetInt(key, static_cast<int>(def));
  if (v < 0) {
    Log::Errorf("settings {}: {} is negative; {} is used", key, v, def);
    return def;
  }
  return v;
}

}  // namespace

// ---------------------------------------------------------------- configuration

std::vector<AdsSdk::AdapterSetting> AdsSdk::Config::DefaultAdapters() {
  // One ready adapter is enough for loads to be filled; the others still appear in the
  // initialisation status as not ready.
  return {{"harbor", true},
          {"lumen", false},
          {"quarry", false},
          {"tidewell", false},
          {"vantage", false}};
}

// Starts from the defaults and overrides what the settings hold, so a scalar value that is out of
// range costs one log line and leaves its default in place.
AdsSdk::Config AdsSdk::Config::FromSettings(const Settings& s) {
  Config c;
  c.online = s.GetBool("ads.online", c.online);
  c.fill = s.GetBool("ads.fill", c.fill);
  c.reward = s.GetBool("ads.reward", c.reward);
  c.autoClose = s.GetBool("ads.autoClose", c.autoClose);
  c.latency = NonNegative(s, "ads.latency", c.latency);
  c.duration = NonNegative(s, "ads.duration", c.duration);
  if (s.Has("ads.adapters")) {
    // The key replaces the default list instead of adding to it. If every entry is skipped the
    // list stays empty, and loads then fail because no adapter is ready.
    c.adapters.clear();
    for (const std::string& entry : s.GetStringList("ads.adapters")) {
      std::string name = entry;
      bool ready = true;
      // Splits at the first colon: "lumen:notready" gives lumen, not ready; plain "lumen" counts
      // as ready; "lumen:ready:x" is refused because its state reads "ready:x".
      if (std::size_t colon = entry.find(':'); colon != std::string::npos) {
        name = entry.substr(0, colon);
        std::string state = entry.substr(colon + 1);
        if (state == "notready") {
          ready = false;
        } else if (state != "ready") {
          Log::Errorf(
              "settings ads.adapters: entry '{}' is not NAME, NAME:ready or NAME:notready; "
              "it is skipped",
              ShownUnit(entry));
          continue;
        }
      }
      if (!IsValidAdapterName(name)) {
        Log::Errorf(
            "settings ads.adapters: adapter name '{}' is not a lower-case label; it is "
            "skipped",
            ShownUnit(name));
        continue;
      }
      c.adapters.push_back({name, ready});
    }
  }
  c.paidBannerMicros = Micros(s, "ads.paid.banner", c.paidBannerMicros);
  c.paidInterstitialMicros = Micros(s, "ads.paid.interstitial", c.paidInterstitialMicros);
  c.paidRewardedMicros = Micros(s, "ads.paid.rewarded", c.paidRewardedMicros);
  c.paidAppOpenMicros = Micros(s, "ads.paid.appOpen", c.paidAppOpenMicros);
  if (s.Has("ads.paid.currency")) {
    std::string cur = s.GetString("ads.paid.currency");
    bool ok = cur.size() == 3 && std::all_of(cur.begin(), cur.end(),
                                             [](unsigned char ch) { return std::isupper(ch); });
    if (ok)
      c.currency = cur;
    else
      Log::Errorf("settings ads.paid.currency: '{}' is not a three-letter code; {} is used",
                  ShownUnit(cur), c.currency);
  }
  if (s.Has("ads.paid.precision")) {
    int p = s.GetInt("ads.paid.precision", static_cast<int>(c.precision));
    // The range check has to come before the cast, so that precision holds one of the four
    // AdPrecision values.
    if (p >= 0 && p <= 3)
      c.precision = static_cast<AdPrecision>(p);
    else
      Log::Errorf("settings ads.paid.precision: {} is not 0..3; {} is used", p,
                  static_cast<int>(c.precision));
  }
  return c;
}

// ---------------------------------------------------------------- set-up

std::shared_ptr<AdsSdk> AdsSdk::Create(std::shared_ptr<SdkScheduler> scheduler, Config config) {
  return std::make_shared<AdsSdk>(PassKey{}, std::move(scheduler), std::move(config));
}

AdsSdk::AdsSdk(PassKey, std::shared_ptr<SdkScheduler> scheduler, Config config)
    : scheduler_(std::move(scheduler)), config_(std::move(config)) {
  // The methods below only read this list, so they walk it without taking the mutex.
  for (const AdapterSetting& a : config_.adapters)
    adapters_.push_back(std::make_unique<MediationAdapter>(a.name, a.ready));
}

void AdsSdk::SetOnlineHook(std::function<bool()> online) {
  std::lock_guard lock(mutex_);
  online_hook_ = std::move(online);
}

void AdsSdk::SetRaiseEventsOnMainThread(bool on_main) {
  std::lock_guard lock(mutex_);
  raise_on_main_ = on_main;
}

bool AdsSdk::RaisesEventsOnMainThread() const {
  std::lock_guard lock(mutex_);
  return raise_on_main_;
}

void AdsSdk::SetPauseOnBackground(bool pause) {
  std::lock_guard lock(mutex_);
  pause_on_background_ = pause;
}

bool AdsSdk::PausesOnBackground() const {
  std::lock_guard lock(mutex_);
  return pause_on_background_;
}

void AdsSdk::SetRequestConfiguration(RequestConfiguration configuration) {
  // Logged before the move below empties the parameter; the count is written, not the device ids.
  Log::Infof("Ads SDK: request configuration set ({} test devices)",
             configuration.testDeviceIds.size());
  std::lock_guard lock(mutex_);
  request_config_ = std::move(configuration);
}

RequestConfiguration AdsSdk::requestConfiguration() const {
  std::lock_guard lock(mutex_);
  return request_config_;
}

bool AdsSdk::Online() const {
  std::function<bool()> hook;
  bool reachable;
  {
    std::lock_guard lock(mutex_);
    hook = online_hook_;
    reachable = config_.online;
  }
  // The hook is called on a copy after the lock is released, so it may call into the SDK itself.
  // The setting and the hook must both say yes; without a hook the setting decides alone.
  return reachable && (!hook || hook());
}

// The thread choice is read at delivery, so a change also affects callbacks still on their way.
// With the choice off, fn runs inside this call on the current thread; callers must not hold the
// mutex.
void AdsSdk::Deliver(std::function<void()> fn) {
  bool on_main;
  {
    std::lock_guard lock(mutex_);
    on_main = raise_on_main_;
  }
  if (on_main)
    scheduler_->RunOnMainThread(std::move(fn));
  else
    fn();
}

void AdsSdk::Later(double delay, std::function<void(AdsSdk&)> fn) {
  // A queued step does not keep the SDK alive. While the step runs, self does, so fn can use the
  // reference throughout.
  std::weak_ptr<AdsSdk> weak = weak_from_this();
  scheduler_->After(delay, [weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn(*self);
  });
}

// ---------------------------------------------------------------- initialisation

void AdsSdk::Initialize(const Object* owner, InitCallback done) {
  Log::Infof("Ads SDK: initialising with {} mediation adapters", adapters_.size());
  Journal::Record("ad", {{"event", "initialize"}, {"adapters", adapters_.size()}});
  OwnedCallback<const InitStatus&> cb(owner, std::move(done));
  // Read once at the call, so a later change of settings does not move a step already queued.
  float latency = config().latency;
  Later(latency, [cb](AdsSdk& self) { self.CompleteInit(cb); });
}

// Judges the network and adapters as they are after the delay. Initialisation completes even when
// offline or with no adapter ready; the status says so, and later loads fail instead.
void AdsSdk::CompleteInit(OwnedCallback<const InitStatus&> done) {
  const bool online = Online();
  const float latency = config().latency;
  InitStatus status;
  std::string filling;
  int ready = 0;
  for (const auto& a : adapters_) {
    AdapterStatus s;
    s.className = a->className();
    s.ready = online && a->configuredReady();
    s.description = s.ready ? "Ready" : (online ? "Adapter not ready" : "Network unavailable");
    s.latency = latency;
    // The first ready adapter in list order fills the later loads: with harbor not ready but lumen
    // and quarry ready, it is lumen. Offline it stays empty, and loads then find no ready adapter
    // until Initialize runs again.
    if (s.ready && filling.empty()) filling = s.className;
    ready += s.ready ? 1 : 0;
    status.adapters.push_back(std::move(s));
  }
  {
    // Stored before the callback is delivered, so the game can start loading from inside it.
    std::lock_guard lock(mutex_);
    initialized_ = true;
    status_ = status;
    filling_adapter_ = filling;
  }
  Log::Infof("Ads SDK: initialised; {} of {} mediation adapters ready", ready, adapters_.size());
  Journal::Record("ad", {{"event", "initialized"}, {"ready", ready}});
  Deliver([done, status] { done(status); });
}

bool AdsSdk::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

InitStatus AdsSdk::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

// The SDK owns the adapter, so the pointer must not be deleted or used after the SDK is gone; an
// unknown name gives nullptr. The same goes for the pointers from Adapters.
MediationAdapter* AdsSdk::FindAdapter(std::string_view class_name) const {
  for (const auto& a : adapters_)
    if (a->className() == class_name) return a.get();
  return nullptr;
}

std::vector<MediationAdapter*> AdsSdk::Adapters() const {
  std::vector<MediationAdapter*> out;
  for (const auto& a : adapters_) out.push_back(a.get());
  return out;
}

// ---------------------------------------------------------------- loading

std::optional<AdError> AdsSdk::LoadOutcome(const std::string& ad_unit_id,
                                           std::string* adapter) const {
  // The order of checks decides which error is reported: a bad unit id comes before a missing
  // initialisation, then the network, then fill. The adapter name is meaningful to the caller only
  // when no error is returned.
  if (!IsValidUnit(ad_unit_id)) return AdError{ad_error::kInvalidRequest, "Invalid ad unit id"};
  bool initialized, fill;
  {
    std::lock_guard lock(mutex_);
    initialized = initialized_;
    fill = config_.fill;
    *adapter = filling_adapter_;
  }
  if (!initialized) return AdError{ad_error::kInternal, "The SDK is not initialised"};
  // Online locks the mutex itself, so it is asked outside the block above.
  if (!Online()) return AdError{ad_error::kNetwork, "Network unavailable"};
  if (adapter->empty()) return AdError{ad_error::kNoFill, "No mediation adapter is ready"};
  if (!fill) return AdError{ad_error::kNoFill, "No fill"};
  return std::nullopt;
}

// Success, failure and the banner refusal all reach done through a step queued with Later, so
// callers handle one asynchronous path.
void AdsSdk::Load(AdFormat format, std::string ad_unit_id, const AdRequest& request,
                  const Object* owner, LoadCallback done) {
  OwnedCallback<std::shared_ptr<FullScreenAd>, const std::optional<AdError>&> cb(owner,
                                                                                 std::move(done));
  Log::Infof("Ads SDK: loading {} ad for unit {}", AdFormatName(format), ShownUnit(ad_unit_id));
  JournalAd("request", format, ShownUnit(ad_unit_id),
            {{"orientation", OrientationName(request.orientation)}});
  if (format == AdFormat::Banner) {
    // Banners load through CreateBanner; say so the same way a failed load would.
    Later(0, [cb](AdsSdk& self) {
      AdError e{ad_error::kInvalidRequest, "Banners load through CreateBanner"};
      self.Deliver([cb, e] { cb(nullptr, e); });
    });
    return;
  }
  float latency = config().latency;
  // The step outlives this call, so it carries its own copies of the format, unit and callback.
  Later(latency, [format, unit = std::move(ad_unit_id), cb](AdsSdk& self) {
    self.CompleteLoad(format, unit, cb);
  });
}

// The outcome is judged after the latency, so a network or fill switch flipped while the load was
// waiting still counts.
void AdsSdk::CompleteLoad(
    AdFormat format, std::string ad_unit_id,
    OwnedCallback<std::shared_ptr<FullScreenAd>, const std::optional<AdError>&> done) {
  std::string adapter;
  std::optional<AdError> error = LoadOutcome(ad_unit_id, &adapter);
  const std::string shown = ShownUnit(ad_unit_id);
  if (error) {
    Log::Infof("Ads SDK: {} ad failed to load for unit {}: {}", AdFormatName(format), shown,
               error->ToString());
    JournalAd("failed", format, shown, {{"code", error->code}, {"message", error->message}});
    // The callback gets either an ad or an error: nullptr with the error here, the ad with nullopt
    // on success.
    Deliver([done, error] { done(nullptr, error); });
    return;
  }
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    // Taken under the lock so that two loads never share a number; banner loads draw from the same
    // counter. Number 42 filled by harbor reads "adapter harbor, response 000042".
    id = next_response_++;
  }
  std::string response = fmt::format("adapter {}, response {:06}", adapter, id);
  auto ad = std::make_shared<FullScreenAd>(weak_from_this(), format, ad_unit_id, response);
  Log::Infof("Ads SDK: {} ad loaded for unit {} ({})", AdFormatName(format), shown, response);
  JournalAd("loaded", format, shown, {{"adapter", adapter}});
  Deliver([done, ad] { done(ad, std::nullopt); });
}

AdValue AdsSdk::PaidValue(AdFormat format, const std::string& ad_unit_id) const {
  // A format outside the switch keeps the zero amount AdValue starts with, but still gets the
  // currency and precision.
  std::lock_guard lock(mutex_);
  AdValue v;
  switch (format) {
    case AdFormat::Banner:
      v.valueMicros = config_.paidBannerMicros;
      break;
    case AdFormat::Interstitial:
      v.valueMicros = config_.paidInterstitialMicros;
      break;
    case AdFormat::Rewarded:
      v.valueMicros = config_.paidRewardedMicros;
      break;
    case AdFormat::AppOpen:
      v.valueMicros = config_.paidAppOpenMicros;
      break;
  }
  v.currencyCode = config_.currency;
  v.precision = config_.precision;
  v.adUnitId = ad_unit_id;
  v.format = format;
  return v;
}

// ---------------------------------------------------------------- full-screen ads

bool AdsSdk::CanShow(const FullScreenAd& ad) const {
  // Looks at the ad alone. Another ad on screen or an app in the background is found only by
  // Present, so true here does not promise a show.
  std::lock_guard lock(mutex_);
  return !ad.destroyed_ && !ad.used_;
}

// Checks the conditions and claims the screen under one lock, so two calls at the same time cannot
// both win showing_. An ad refused because of another ad or the background is not marked used and
// can be tried again.
void AdsSdk::Present(const std::shared_ptr<FullScreenAd>& ad,
                     OwnedCallback<const AdReward&> on_reward) {
  std::optional<AdError> error;
  float duration = 0;
  {
    std::lock_guard lock(mutex_);
    if (ad->destroyed_)
      error = AdError{ad_error::kDestroyed, "The ad was destroyed"};
    else if (ad->used_)
      error = AdError{ad_error::kAlreadyUsed, "The ad has already been shown"};
    else if (showing_)
      error = AdError{ad_error::kAnotherAdShowing, "Another full-screen ad is showing"};
    else if (app_state_ == AppState::Background)
      error = AdError{ad_error::kAppInBackground, "The app is not in the foreground"};
    if (!error) {
      // Set at the show call, before any event, so a second attempt is refused as already used,
      // even after the ad has closed.
      ad->used_ = true;
      ad->on_reward_ = std::move(on_reward);
      showing_ = ad;
      showing_since_ = scheduler_->Now();
      duration = config_.duration;
    }
  }
  const AdFormat format = ad->format();
  if (error) {
    Log::Warningf("Ads SDK: {} ad for unit {} failed to show: {}", AdFormatName(format),
                  ad->adUnitId(), error->ToString());
    JournalAd("failed-show", format, ad->adUnitId(),
              {{"code", error->code}, {"message", error->message}});
    // The failure is queued rather than raised inside the show call. destroyed_ is tested just
    // before the handlers run, because the ad can be destroyed in between.
    Later(0, [ad, e = *error](AdsSdk& self) {
      self.Deliver([ad, e] {
        if (!ad->destroyed_) ad->OnFailedToShow.Invoke(e);
      });
    });
    return;
  }
  // The impression counts at the show call, so its paid value is journaled with it; the events
  // follow on the next frame.
  const AdValue value = PaidValue(format, ad->adUnitId());
  Log::Infof("Ads SDK: showing {} ad for unit {}; paid {} micros {}", AdFormatName(format),
             ad->adUnitId(), value.valueMicros, value.currencyCode);
  JournalAd("show", format, ad->adUnitId());
  JournalAd("paid", format, ad->adUnitId(),
            {{"valueMicros", value.valueMicros},
             {"currency", value.currencyCode},
             {"precision", static_cast<int>(value.precision)}});
  // Both queued steps hold the ad by shared_ptr, so it lives until they have run even if the game
  // lets go of it.
  Later(0, [ad, value](AdsSdk& self) { self.Opened(ad, value); });
  // A zero play time means the ad stays until it is closed.
  if (duration > 0) Later(duration, [ad](AdsSdk& self) { self.Played(ad); });
}

// The destroyed test is repeated inside the delivered call, because that may run later on the main
// thread. Handlers see opened, impression and paid in this order.
void AdsSdk::Opened(const std::shared_ptr<FullScreenAd>& ad, const AdValue& value) {
  if (ad->destroyed_) return;
  Deliver([ad, value] {
    if (ad->destroyed_) return;
    ad->OnOpened.Invoke();
    ad->OnImpression.Invoke();
    ad->OnPaid.Invoke(value);
  });
}

// Ends the play time, but only if this ad still holds the screen, so one closed early earns
// nothing. A rewarded ad hands over its reward before the close event. With autoClose off the ad
// stays up, marked as played, until CloseShowingAd or DestroyAd takes it down.
void AdsSdk::Played(const std::shared_ptr<FullScreenAd>& ad) {
  bool earns, closes;
  OwnedCallback<const AdReward&> on_reward;
  {
    std::lock_guard lock(mutex_);
    if (showing_ != ad) return;  // closed early or destroyed
    ad->played_ = true;
    earns = ad->format() == AdFormat::Rewarded && config_.reward;
    closes = config_.autoClose;
    // Copied while locked, so the callback can be delivered after the lock is released.
    on_reward = ad->on_reward_;
  }
  if (ad->format() == AdFormat::Rewarded) {
    if (earns) {
      const AdReward reward{"reward", 1};
      Log::Infof("Ads SDK: rewarded ad for unit {} earned its reward", ad->adUnitId());
      JournalAd("reward", ad->format(), ad->adUnitId(),
                {{"type", reward.type}, {"amount", reward.amount}});
      Deliver([ad, on_reward, reward] {
        if (!ad->destroyed_) on_reward(reward);
      });
    } else {
      Log::Infof("Ads SDK: rewarded ad for unit {} played without a reward", ad->adUnitId());
    }
  }
  if (!closes) return;
  {
    std::lock_guard lock(mutex_);
    // Tested again because the lock was released meanwhile: a reward handler running in place may
    // already have closed the ad, and going on would raise a second close event.
    if (showing_ != ad) return;
    showing_.reset();
  }
  Log::Infof("Ads SDK: {} ad for unit {} closed", AdFormatName(ad->format()), ad->adUnitId());
  JournalAd("close", ad->format(), ad->adUnitId(), {{"early", false}});
  DeliverClosed(ad);
}

// Shared by the automatic and the requested close; an ad destroyed before the delivery runs gets
// no close event.
void AdsSdk::DeliverClosed(const std::shared_ptr<FullScreenAd>& ad) {
  Deliver([ad] {
    if (!ad->destroyed_) ad->OnClosed.Invoke();
  });
}

// Returns false when nothing is showing. Clearing showing_ also makes a pending Played step stop
// at its first check: an ad with a duration of 5 seconds closed after 3 is logged as early and
// earns no reward.
bool AdsSdk::CloseShowingAd() {
  std::shared_ptr<FullScreenAd> ad;
  bool early;
  {
    std::lock_guard lock(mutex_);
    if (!showing_) return false;
    ad = std::move(showing_);
    showing_.reset();
    early = !ad->played_;
  }
  Log::Infof("Ads SDK: {} ad for unit {} closed{}", AdFormatName(ad->format()), ad->adUnitId(),
             early ? " before it finished" : "");
  JournalAd("close", ad->format(), ad->adUnitId(), {{"early", early}});
  Later(0, [ad](AdsSdk& self) { self.DeliverClosed(ad); });
  return true;
}

// Setting destroyed_ silences callbacks that have not run yet, and clearing showing_ frees the
// screen for the next ad. An ad destroyed while showing is journaled as closed but raises no
// OnClosed.
void AdsSdk::DestroyAd(const std::shared_ptr<FullScreenAd>& ad) {
  bool was_showing = false;
  {
    std::lock_guard lock(mutex_);
    ad->destroyed_ = true;
    if (showing_ == ad) {
      showing_.reset();
      was_showing = true;
    }
  }
  if (was_showing) {
    Log::Infof("Ads SDK: {} ad for unit {} destroyed while showing", AdFormatName(ad->format()),
               ad->adUnitId());
    JournalAd("close", ad->format(), ad->adUnitId(), {{"early", true}, {"destroyed", true}});
  }
}

std::optional<AdsSdk::ShowingInfo> AdsSdk::ShowingAd() const {
  std::lock_guard lock(mutex_);
  // The details are gathered under the lock, so the caller gets a consistent picture even if the
  // ad closes right after.
  if (!showing_) return std::nullopt;
  return ShowingInfo{showing_->format(), showing_->adUnitId(), showing_since_, showing_->played_};
}

// ---------------------------------------------------------------- banners

std::shared_ptr<BannerAd> AdsSdk::CreateBanner(std::string ad_unit_id, BannerSize size,
                                               BannerPosition position) {
  auto banner = std::make_shared<BannerAd>(weak_from_this(), std::move(ad_unit_id), size, position);
  std::lock_guard lock(mutex_);
  // The list holds weak references, so it does not keep banners alive; entries whose banner is
  // gone are swept out on each creation, which stops the list from growing without end.
  std::erase_if(banners_, [](const std::weak_ptr<BannerAd>& w) { return w.expired(); });
  banners_.push_back(banner);
  return banner;
}

void AdsSdk::LoadBanner(const std::shared_ptr<BannerAd>& banner, const AdRequest& request) {
  if (banner->destroyed_) return;
  std::uint64_t seq;
  float latency;
  {
    std::lock_guard lock(mutex_);
    // Each load takes a new number that its completing step compares. If load 1 is still waiting
    // when load 2 starts, the first step finds 2 and gives up without an event.
    seq = ++banner->load_seq_;
    banner->loaded_ = false;
    latency = config_.latency;
  }
  const std::string shown = ShownUnit(banner->adUnitId());
  Log::Infof("Ads SDK: loading banner ad for unit {}", shown);
  JournalAd("request", AdFormat::Banner, shown,
            {{"position", banner->position() == BannerPosition::Top ? "top" : "bottom"}});
  Later(latency, [banner, seq](AdsSdk& self) { self.CompleteBannerLoad(banner, seq); });
}

void AdsSdk::CompleteBannerLoad(const std::shared_ptr<BannerAd>& banner, std::uint64_t seq) {
  if (banner->destroyed_) return;
  {
    std::lock_guard lock(mutex_);
    if (banner->load_seq_ != seq) return;  // a newer load replaced this one
  }
  std::string adapter;
  std::optional<AdError> error = LoadOutcome(banner->adUnitId(), &adapter);
  const std::string shown = ShownUnit(banner->adUnitId());
  if (error) {
    Log::Infof("Ads SDK: banner ad failed to load for unit {}: {}", shown, error->ToString());
    JournalAd("failed", AdFormat::Banner, shown,
              {{"code", error->code}, {"message", error->message}});
    Deliver([banner, e = *error] {
      if (!banner->destroyed_) banner->OnFailedToLoad.Invoke(e);
    });
    return;
  }
  bool impress;
  std::string response;
  {
    std::lock_guard lock(mutex_);
    response = fmt::format("adapter {}, response {:06}", adapter, next_response_++);
    banner->response_ = response;
    banner->loaded_ = true;
    // A fresh load has not been seen yet, so a banner already on screen counts an impression per
    // load, while a hidden one waits for ShowBanner. Setting the mark under this lock keeps the
    // two paths from counting the same load twice.
    banner->impressed_ = false;
    impress = banner->shown_;
    if (impress) banner->impressed_ = true;
  }
  Log::Infof("Ads SDK: banner ad loaded for unit {} ({})", shown, response);
  JournalAd("loaded", AdFormat::Banner, shown, {{"adapter", adapter}});
  Deliver([banner] {
    if (!banner->destroyed_) banner->OnLoaded.Invoke();
  });
  // Called after the load event has been handed over, and outside the lock, since PaidValue takes
  // the mutex.
  if (impress) BannerImpression(banner);
}

// Repeating the current state does nothing. Hiding and showing the same loaded ad pays once,
// because impressed_ stays set until the next load succeeds. Showing a banner before its load
// finishes counts nothing here; CompleteBannerLoad does it then.
void AdsSdk::ShowBanner(const std::shared_ptr<BannerAd>& banner, bool shown) {
  if (banner->destroyed_) return;
  bool impress = false;
  {
    std::lock_guard lock(mutex_);
    if (banner->shown_ == shown) return;
    banner->shown_ = shown;
    if (shown && banner->loaded_ && !banner->impressed_) {
      banner->impressed_ = true;
      impress = true;
    }
  }
  Log::Infof("Ads SDK: banner for unit {} {}", ShownUnit(banner->adUnitId()),
             shown ? "shown" : "hidden");
  if (impress) Later(0, [banner](AdsSdk& self) { self.BannerImpression(banner); });
}

// Reached from a finished load or from ShowBanner, which set impressed_ beforehand. The journal
// gets its entries now, while the events may wait for the main thread, hence the second destroyed
// test.
void AdsSdk::BannerImpression(const std::shared_ptr<BannerAd>& banner) {
  if (banner->destroyed_) return;
  const AdValue value = PaidValue(AdFormat::Banner, banner->adUnitId());
  const std::string shown = ShownUnit(banner->adUnitId());
  JournalAd("show", AdFormat::Banner, shown);
  JournalAd("paid", AdFormat::Banner, shown,
            {{"valueMicros", value.valueMicros},
             {"currency", value.currencyCode},
             {"precision", static_cast<int>(value.precision)}});
  Log::Infof("Ads SDK: banner impression for unit {}; paid {} micros {}", shown, value.valueMicros,
             value.currencyCode);
  Deliver([banner, value] {
    if (banner->destroyed_) return;
    banner->OnImpression.Invoke();
    banner->OnPaid.Invoke(value);
  });
}

// A banner being reloaded is left out until the load succeeds, because LoadBanner clears loaded_;
// a failed reload keeps it out.
std::vector<AdsSdk::BannerInfo> AdsSdk::VisibleBanners() const {
  std::vector<BannerInfo> out;
  std::lock_guard lock(mutex_);
  for (const auto& w : banners_)
    if (auto b = w.lock())
      if (!b->destroyed_ && b->loaded_ && b->shown_)
        out.push_back({b->adUnitId(), b->size(), b->position()});
  return out;
}

// ---------------------------------------------------------------- app state and behaviour

void AdsSdk::NotifyAppState(AppState state) {
  {
    std::lock_guard lock(mutex_);
    // Repeats are dropped, so the event marks real changes only. Present sees the new state at
    // once, before the event is delivered.
    if (app_state_ == state) return;
    app_state_ = state;
  }
  Log::Infof("Ads SDK: app moved to the {}",
             state == AppState::Foreground ? "foreground" : "background");
  Later(0, [state](AdsSdk& self) {
    // The delivered call may wait for the main thread after this step's own reference to the SDK
    // has ended, so it carries a weak pointer instead of self.
    self.Deliver([weak = self.weak_from_this(), state] {
      if (auto sdk = weak.lock()) sdk->OnAppStateChanged.Invoke(state);
    });
  });
}

AppState AdsSdk::appState() const {
  std::lock_guard lock(mutex_);
  return app_state_;
}

void AdsSdk::SetFill(bool fill) {
  std::lock_guard lock(mutex_);
  // Also affects loads still waiting, since LoadOutcome reads it when they complete.
  config_.fill = fill;
}

void AdsSdk::SetReward(bool reward) {
  std::lock_guard lock(mutex_);
  // Played reads this at the end of play, so it can still change the outcome of an ad already on
  // screen.
  config_.reward = reward;
}

void AdsSdk::SetNetworkReachable(bool reachable) {
  std::lock_guard lock(mutex_);
  // Only one half of Online: when a hook is set, it has to agree as well.
  config_.online = reachable;
}

void AdsSdk::SetAutoClose(bool auto_close) {
  std::lock_guard lock(mutex_);
  // Read at the end of play too; turning it on later does not close an ad that has already played.
  config_.autoClose = auto_close;
}

AdsSdk::Config AdsSdk::config() const {
  // Returns a copy, which the caller can read without the lock while the setters go on changing
  // the original.
  std::lock_guard lock(mutex_);
  return config_;
}

}  // namespace engine
