#pragma once
// Owns the SDK stand-ins of a world (scheduler, consent, ads, ad revenue, crash reporting) and
// drives their scheduler once per frame, before the components' Update: completions due by this
// frame's unscaled time run on the worker, then the main-thread executor drains. Game code reaches
// it through World::GetSystem<SdkSystem>().
//
// The app wires it up: AddSystem(std::make_unique<SdkSystem>(world, settings)), then
// SetOnlineHook (the OS reachability service), SetDataFolder, and NotifyAppPaused from the same
// place it calls World::NotifyPause.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/system.h"
#include "platform/sdk/ad_revenue_sdk.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/crash_reporter.h"
#include "platform/sdk/sdk_scheduler.h"

namespace engine {

class Settings;
class World;

class SdkSystem : public System {
 public:
  // Behaviour comes from `settings` as they are now (README.md lists the keys).
  SdkSystem(World& world, const Settings& settings);
  explicit SdkSystem(World& world);
  ~SdkSystem() override;

  // Early, so the game's Update sees what arrived this frame.
  int Order() const override { return -100; }
  void BeginUpdate() override;

  SdkScheduler& scheduler() { return *scheduler_; }
  ConsentSdk& consent() { return *consent_; }
  AdsSdk& ads() { return *ads_; }
  AdRevenueSdk& adRevenue() { return *ad_revenue_; }
  CrashReporter& crashReporter() { return crash_reporter_; }

  // Internet reachability; without a hook the SDKs are online.
  void SetOnlineHook(std::function<bool()> online);
  // ad_revenue.jsonl and crashes.jsonl go here.
  void SetDataFolder(const std::filesystem::path& folder);
  void NotifyAppPaused(bool paused);

 private:
  World& world_;
  std::shared_ptr<SdkScheduler> scheduler_;
  std::shared_ptr<ConsentSdk> consent_;
  std::shared_ptr<AdsSdk> ads_;
  std::shared_ptr<AdRevenueSdk> ad_revenue_;
  CrashReporter crash_reporter_;
};

}  // namespace engine
