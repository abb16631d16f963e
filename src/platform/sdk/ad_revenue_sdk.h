#pragma once
// The ad-revenue analytics SDK stand-in: a dependency check that starts the service, consent
// types, collection switch, log level and named events with integer, float and text parameters.
// Events are appended as JSON lines to <data folder>/ad_revenue.jsonl (the app sets the path) and
// journaled ("analytics", service "ad_revenue"); nothing secret is written.
//
// The dependency check completes on the SDK scheduler's worker thread after "revenue.latency"
// unscaled seconds with the "revenue.available" outcome; the game continues it on the main thread
// itself. Events are kept only once the service is started, collection is on and analytics storage
// is granted; an event name or parameter the service would refuse is dropped with an error.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdk/json_lines_file.h"
#include "platform/sdk/sdk_scheduler.h"
#include "platform/sdk/secret_scrubber.h"

namespace engine {

class Object;
class Settings;

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther
};
const char* DependencyStatusName(DependencyStatus status);

enum class RevenueConsentType { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };
enum class RevenueConsentState { Granted, Denied };
enum class RevenueLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

struct RevenueParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

class AdRevenueSdk : public std::enable_shared_from_this<AdRevenueSdk> {
 public:
  struct Config {
    bool available = true;
    float latency = 0.5f;
    static Config FromSettings(const Settings& settings);
  };
  using DependencyCallback = std::function<void(DependencyStatus)>;

  static std::shared_ptr<AdRevenueSdk> Create(std::shared_ptr<SdkScheduler> scheduler,
                                              Config config);

  // Starts the service when the dependencies are there; `done` runs off the main thread.
  void CheckAndFixDependencies(const Object* owner, DependencyCallback done);
  bool IsStarted() const;

  // Every type is granted until the game says otherwise.
  void SetConsent(RevenueConsentType type, RevenueConsentState state);
  RevenueConsentState Consent(RevenueConsentType type) const;
  void SetAnalyticsCollectionEnabled(bool enabled);
  bool IsAnalyticsCollectionEnabled() const;
  // Debug and below also log every event kept.
  void SetLogLevel(RevenueLogLevel level);

  // True when the event was kept.
  bool LogEvent(std::string_view name, const std::vector<RevenueParameter>& parameters);

  void SetOutputFile(std::filesystem::path path);
  std::filesystem::path outputFile() const;

  // The service's naming rules: 1 to 40 letters, digits and underscores, starting with a letter.
  static bool IsValidName(std::string_view name);

 private:
  struct PassKey {};

 public:
  AdRevenueSdk(PassKey, std::shared_ptr<SdkScheduler> scheduler, Config config);

 private:
  const std::shared_ptr<SdkScheduler> scheduler_;
  const Config config_;
  mutable std::mutex mutex_;
  bool started_ = false;
  bool collection_ = true;
  RevenueLogLevel log_level_ = RevenueLogLevel::Info;
  std::map<RevenueConsentType, RevenueConsentState> consent_;
  JsonLinesFile file_;
  SecretScrubber scrubber_;
};

}  // namespace engine
