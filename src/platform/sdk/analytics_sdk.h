#pragma once
// Analytics service stand-in: design, progression and ad events, and remote-configuration
// values. Events are appended as JSON lines to <data folder>/analytics.jsonl and recorded in the
// run journal as {"kind": "analytics", "event": NAME, ...}, so `await-event NAME` sees them.
// Game and secret keys go to the platform entry before Initialize; without them the service
// still records locally. Keys are never logged or written anywhere.
//
// Remote configuration: Initialize starts a fetch that completes `analytics.remoteLatency`
// seconds (unscaled, default 1) later, on a worker thread, which then posts
// OnRemoteConfigsUpdated to the main-thread queue. The values are the settings "remote.<name>"
// at that moment ("remote.menuadgap": "30"); `analytics.remoteConfigs` false means the service
// never has any. Offline (the online hook) the fetch waits until the device is back online.
//
// Settings: analytics.gameKey, analytics.secretKey (secrets, empty by default),
// analytics.remoteConfigs (bool, true), analytics.remoteLatency (seconds, 1), remote.*.
// Automation: `remote NAME VALUE` sets a remote value and fetches again after the latency.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/system.h"

namespace engine {

class World;

class AnalyticsSdk {
 public:
  struct Platform {
    std::string name;
    std::string gameKey;
    std::string secretKey;
  };
  enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
  enum class AdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
  enum class AdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
  enum class AdError { Undefined, Unknown, Offline, NoFill, InternalError, InvalidRequest };

  AnalyticsSdk();
  ~AnalyticsSdk();
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  // The service game code talks to; a process-wide one unless another is set.
  static AnalyticsSdk& Current();
  static void SetCurrent(AnalyticsSdk* sdk);

  // The service's platform entries ("Android", "iOS"); the game fills one before Initialize.
  std::vector<Platform>& Platforms();
  // The platform this build reports as.
  static constexpr std::string_view kBuildPlatform = "Android";

  // Where events are appended; empty: nowhere (the journal still records them).
  void SetOutputFile(const std::filesystem::path& file);
  // Internet reachability; online when not set.
  void SetOnlineHook(std::function<bool()> online);

  // Checks the keys of the build's platform and starts the remote-configuration fetch.
  void Initialize();
  bool IsInitialized() const;

  void NewDesignEvent(std::string_view eventName);
  void NewProgressionEvent(ProgressionStatus status, std::string_view part1,
                           std::string_view part2 = {}, std::string_view part3 = {});
  void NewAdEvent(AdAction action, AdType type, std::string_view network,
                  std::string_view placement);
  void NewAdEvent(AdAction action, AdType type, std::string_view network, AdError error,
                  std::string_view placement);

  bool IsRemoteConfigsReady() const;
  // The fetched value, or `def` while none is ready or the key has no value.
  std::string GetRemoteConfigsValueAsString(std::string_view key, std::string_view def) const;
  // Raised on the main thread after every completed fetch.
  Event<> OnRemoteConfigsUpdated;
  // Fetches again after the latency (a changed remote value).
  void RefreshRemoteConfigs();

  // Main thread, once per frame before the main-thread queue drains: completes a fetch that is
  // due, waiting for its worker so the update arrives in a repeatable frame.
  void Tick(double unscaled_now);

  static const char* Name(ProgressionStatus status);
  static const char* Name(AdAction action);
  static const char* Name(AdType type);
  static const char* Name(AdError error);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Ticks the current analytics service each frame (before the main-thread dispatcher).
class AnalyticsSystem : public System {
 public:
  int Order() const override { return -200; }
  void BeginUpdate() override;
};

// What the app does once per world: the analytics and dispatcher systems, and the events file
// in the data folder.
void InstallAnalytics(World& world, const std::filesystem::path& data_folder);

}  // namespace engine
