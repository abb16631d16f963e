#include "platform/sdk/sdk_system.h"

#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace engine {

SdkSystem::SdkSystem(World& world) : SdkSystem(world, Settings::Current()) {}

// The three SDKs are created from scheduler_, so it must stay declared before them.
SdkSystem::SdkSystem(World& world, const Settings& settings)
    : world_(world),
      scheduler_(std::make_shared<SdkScheduler>([&world] { return world.clock().unscaledTime(); })),
      consent_(ConsentSdk::Create(scheduler_, ConsentSdk::Config::FromSettings(settings))),
      ads_(AdsSdk::Create(scheduler_, AdsSdk::Config::FromSettings(settings))),
      ad_revenue_(AdRevenueSdk::Create(scheduler_, AdRevenueSdk::Config::FromSettings(settings))) {
  crash_reporter_.SetClock([s = scheduler_.get()] { return s->Now(); });
}

SdkSystem::~SdkSystem() {
  // No completion may run while the SDKs and the world go away.
  scheduler_->Stop();
  // The clock set in the constructor holds a plain scheduler pointer, so it is cleared while the
  // scheduler still exists.
  crash_reporter_.SetClock(nullptr);
}

void SdkSystem::BeginUpdate() {
  scheduler_->Tick(world_.clock().unscaledTime());
}

void SdkSystem::SetOnlineHook(std::function<bool()> online) {
  // Both SDKs need the hook: the first gets a copy, and only the last may take it by move.
  consent_->SetOnlineHook(online);
  ads_->SetOnlineHook(std::move(online));
}

void SdkSystem::SetDataFolder(const std::filesystem::path& folder) {
  ad_revenue_->SetOutputFile(folder / "ad_revenue.jsonl");
  crash_reporter_.SetOutputFile(folder / "crashes.jsonl");
}

void SdkSystem::NotifyAppPaused(bool paused) {
  ads_->NotifyAppState(paused ? AppState::Background : AppState::Foreground);
}

}  // namespace engine
