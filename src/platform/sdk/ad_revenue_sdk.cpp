/*
 * Gates analytics events on service start, the collection switch and analytics-storage consent,
 * then writes an accepted event as a JSON line and a journal record. CheckAndFixDependencies has
 * to finish with an available outcome before LogEvent keeps anything. The flags, log level and
 * consent map share one mutex, because the check completes through the scheduler while other calls
 * read them. LogEvent copies them under the lock and works on the copies after releasing it.
 */
#include "platform/sdk/ad_revenue_sdk.h"

#include <algorithm>
#include <cctype>

#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/sdk/owned_callback.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A limit in bytes, not characters, since it is compared with the string's size.
constexpr std::size_t kMaxTextValue = 100;
constexpr std::size_t kMaxParameters = 25;

const char* ConsentTypeName(RevenueConsentType type) {
  switch (type) {
    case RevenueConsentType::AnalyticsStorage:
      return "analytics_storage";
    case RevenueConsentType::AdStorage:
      return "ad_storage";
    case RevenueConsentType::AdUserData:
      return "ad_user_data";
    case RevenueConsentType::AdPersonalization:
      return "ad_personalization";
  }
  return "unknown";
}

// LogEvent walks this list, so an event carries the consent for these types in this order, even
// those never set; a new type has to be added here to appear.
constexpr RevenueConsentType kConsentTypes[] = {
    RevenueConsentType::AnalyticsStorage, RevenueConsentType::AdStorage,
    RevenueConsentType::AdUserData, RevenueConsentType::AdPersonalization};

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

AdRevenueSdk::Config AdRevenueSdk::Config::FromSettings(const Settings& s) {
  Config c;
  c.available = s.GetBool("revenue.available", c.available);
  if (s.Has("revenue.latency")) {
    float v = s.GetFloat("revenue.latency", c.latency);
    // A negative latency is reported and the default of 0.5 seconds stays; 0 is accepted.
    if (v < 0)
      Log::Errorf("settings revenue.latency: {} is negative; {} is used", v, c.latency);
    else
      c.latency = v;
  }
  return c;
}

std::shared_ptr<AdRevenueSdk> AdRevenueSdk::Create(std::shared_ptr<SdkScheduler> scheduler,
                                                   Config config) {
  // The shared_ptr made here is what lets weak_from_this work later in CheckAndFixDependencies.
  return std::make_shared<AdRevenueSdk>(PassKey{}, std::move(scheduler), config);
}

AdRevenueSdk::AdRevenueSdk(PassKey, std::shared_ptr<SdkScheduler> scheduler, Config config)
    : scheduler_(std::move(scheduler)), config_(config) {}

// The empty check comes first, so name[0] is read only when it exists. The ctype functions need
// unsigned char values, as a negative char would be undefined behaviour. "level_1" passes; "1up",
// "_x" and a 41-character name fail.
bool AdRevenueSdk::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

void AdRevenueSdk::CheckAndFixDependencies(const Object* owner, DependencyCallback done) {
  Log::Info("Ad revenue: checking dependencies");
  OwnedCallback<DependencyStatus> cb(owner, std::move(done));
  // The task holds a weak reference, so a pending check does not keep the SDK alive; if the SDK is
  // gone by then, done is not called.
  std::weak_ptr<AdRevenueSdk> weak = weak_from_this();
  scheduler_->After(config_.latency, [weak, cb] {
    auto self = weak.lock();
    if (!self) return;
    const DependencyStatus status = self->config_.available ? DependencyStatus::Available
                                                            : DependencyStatus::UnavailableMissing;
    if (status == DependencyStatus::Available) {
      // The lock covers the flag alone and is released before the callback, which may therefore
      // call IsStarted or LogEvent without deadlocking and finds the service started.
      std::lock_guard lock(self->mutex_);
      self->started_ = true;
    }
    Log::Infof("Ad revenue: dependencies {}", DependencyStatusName(status));
    cb(status);
  });
}

bool AdRevenueSdk::IsStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void AdRevenueSdk::SetConsent(RevenueConsentType type, RevenueConsentState state) {
  Log::Infof("Ad revenue: consent {} {}", ConsentTypeName(type),
             state == RevenueConsentState::Granted ? "granted" : "denied");
  std::lock_guard lock(mutex_);
  consent_[type] = state;
}

RevenueConsentState AdRevenueSdk::Consent(RevenueConsentType type) const {
  std::lock_guard lock(mutex_);
  auto it = consent_.find(type);
  // A type never set counts as granted; LogEvent applies the same default.
  return it == consent_.end() ? RevenueConsentState::Granted : it->second;
}

void AdRevenueSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  Log::Infof("Ad revenue: analytics collection {}", enabled ? "on" : "off");
  std::lock_guard lock(mutex_);
  collection_ = enabled;
}

bool AdRevenueSdk::IsAnalyticsCollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collection_;
}

void AdRevenueSdk::SetLogLevel(RevenueLogLevel level) {
  std::lock_guard lock(mutex_);
  log_level_ = level;
}

void AdRevenueSdk::SetOutputFile(std::filesystem::path path) {
  file_.SetPath(std::move(path));
}

std::filesystem::path AdRevenueSdk::outputFile() const {
  return file_.path();
}

bool AdRevenueSdk::LogEvent(std::string_view name,
                            const std::vector<RevenueParameter>& parameters) {
  if (!IsValidName(name)) {
    Log::Error(
        "Ad revenue: an event name must be 1 to 40 letters, digits or underscores "
        "starting with a letter; the event is dropped");
    return false;
  }
  bool started, collection, verbose;
  Json consent = Json::object();
  {
    // One lock around all the reads gives the event a consistent snapshot of the settings.
    std::lock_guard lock(mutex_);
    started = started_;
    collection = collection_;
    // Levels rise from Verbose to Assert, so this holds for Verbose and Debug; the Info default
    // stays quiet.
    verbose = log_level_ <= RevenueLogLevel::Debug;
    for (RevenueConsentType t : kConsentTypes) {
      auto it = consent_.find(t);
      bool granted = it == consent_.end() || it->second == RevenueConsentState::Granted;
      consent[ConsentTypeName(t)] = granted ? "granted" : "denied";
    }
  }
  if (!started) {
    Log::Warningf("Ad revenue: event {} dropped: the service has not started", name);
    return false;
  }
  if (!collection) {
    Log::Infof("Ad revenue: event {} not kept: analytics collection is off", name);
    return false;
  }
  // Only analytics storage blocks an event; the other three consent types are just recorded with
  // it.
  if (consent["analytics_storage"] != "granted") {
    Log::Infof("Ad revenue: event {} not kept: analytics storage is denied", name);
    return false;
  }

  Json params = Json::object();
  for (const RevenueParameter& p : parameters) {
    if (!IsValidName(p.name)) {
      Log::Errorf("Ad revenue: event {}: a parameter name is not valid; the parameter is dropped",
                  name);
      continue;
    }
    // Counts the parameters kept so far, so dropped ones use no slot. A repeated name overwrites
    // its earlier value, but once 25 are in, even a repeat is dropped.
    if (params.size() >= kMaxParameters) {
      Log::Errorf("Ad revenue: event {}: more than {} parameters; {} is dropped", name,
                  kMaxParameters, p.name);
      continue;
    }
    // The name decides first: a value under a secret name is redacted whatever its type.
    if (SecretScrubber::IsSecretName(p.name)) {
      params[p.name] = SecretScrubber::kRedacted;
    } else if (const auto* i = std::get_if<std::int64_t>(&p.value)) {
      params[p.name] = *i;
    } else if (const auto* d = std::get_if<double>(&p.value)) {
      params[p.name] = *d;
    } else {
      // Scrubbing comes before the cut, so the scrubber sees the whole text and not a piece ending
      // at 100 bytes.
      std::string text = scrubber_.Scrub(std::get<std::string>(p.value));
      if (text.size() > kMaxTextValue) {
        // Cut on a character boundary.
        text.resize(kMaxTextValue);
        // Drops trailing UTF-8 continuation bytes, then the lead byte they belonged to. With 99
        // ASCII letters followed by a two-byte character, the cut leaves a lone lead byte at the
        // end; the last step removes it and 99 bytes remain.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
          text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
      }
      params[p.name] = text;
    }
  }

  Json line = {
      {"event", name}, {"time", scheduler_->Now()}, {"params", params}, {"consent", consent}};
  file_.Append(line);
  Journal::Record("analytics", {{"service", "ad_revenue"}, {"event", name}, {"params", params}});
  if (verbose) Log::Infof("Ad revenue: event {} kept ({} parameters)", name, params.size());
  return true;
}

}  // namespace engine
