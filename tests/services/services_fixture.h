#pragma once
// A world with the data layer, the SDK stand-ins (fast latencies), an analytics service writing
// to a throw-away file, and the main-thread hand-off; frames of 1/60 s.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_fixture.h"
#include "platform/core/settings.h"
#include "platform/os/os.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/sdk/sdk_system.h"
#include "services/ads_manager.h"
#include "services/plugins_manager.h"
#include "services/tressil_consent_manager.h"

namespace stuntcar::test {

class ServicesFixture : public DataFixture {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  ServicesFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("stuntcar-services-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    analytics.SetOutputFile(folder_ / "analytics.jsonl");
    engine::AnalyticsSdk::SetCurrent(&analytics);
    engine::Settings::SetCurrent(&settings);
    engine::Os::Reset();
    AdsManager::ResetRunState();
    TressilConsentManager::consentCallback.Clear();
    for (const char* key : {"ads.latency", "consent.latency", "revenue.latency"})
      settings.Set(key, "0.1");
    settings.Set("analytics.remoteLatency", "0.1");
    for (const char* kind :
         {"banner", "interstitial", "rewardedVideo", "appOpen", "fallbackInterstitial"})
      settings.Set(std::string("ads.units.") + kind, std::string("unit-") + kind);
  }
  ~ServicesFixture() override {
    engine::MainThreadQueue::Shared().Clear();
    AdsManager::ResetRunState();
    TressilConsentManager::consentCallback.Clear();
    engine::AnalyticsSdk::SetCurrent(nullptr);
    engine::Settings::SetCurrent(nullptr);
    engine::Os::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The SDK stand-ins with the settings as they are now.
  engine::SdkSystem& Sdks() {
    if (!sdks_) {
      sdks_ = &world().AddSystem(std::make_unique<engine::SdkSystem>(world(), settings));
      sdks_->SetDataFolder(folder_);
      sdks_->SetOnlineHook([] { return engine::Os::IsOnline(); });
      engine::MainThreadDispatcher::Install(world());
    }
    return *sdks_;
  }
  // The next launch: a new world with its own SDK stand-ins (the store is kept).
  void NewRun() {
    sdks_ = nullptr;
    engine::MainThreadQueue::Shared().Clear();
    Relaunch();
    AdsManager::ResetRunState();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Frame(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
  template <class P>
  bool FramesUntil(P done, int limit = 1200) {
    for (int i = 0; i < limit && !done(); ++i) world().Frame(kFrame);
    return done();
  }

  // Design and ad event names sent so far.
  std::vector<std::string> Events() const { return Lines("analytics.jsonl", "event"); }
  bool Sent(const std::string& name) const {
    for (const std::string& e : Events())
      if (e == name) return true;
    return false;
  }
  // Ad-revenue events as written.
  std::vector<nlohmann::json> Revenue() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(folder_ / "ad_revenue.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  // An advertising manager on its own object with a spinner and a try-again panel, initialised
  // with the consent status given; returns once its first loads are in.
  AdsManager& StartAds(int consent = 3, bool wait_for_loads = true) {
    Sdks();
    UserPrefs::Instance();
    UserPrefs::GDPRConsentStatus = consent;
    engine::GameObject& g = world().CreateObject("Ads");
    g.SetActive(false);
    AdsRemoteData* data = g.AddComponent<AdsRemoteData>();
    AdsManager* ads = g.AddComponent<AdsManager>();
    engine::GameObject& spinner = world().CreateObject("Spinner", &g.transform());
    engine::GameObject& panel = world().CreateObject("TryAgainPanel", &g.transform());
    spinner.SetActive(false);
    panel.SetActive(false);
    ads->adsRemoteData = data;
    ads->spinner = &spinner;
    ads->tryAgainPanel = &panel;
    g.SetActive(true);
    ads->InitializeOrvel();
    if (wait_for_loads)
      EXPECT_TRUE(FramesUntil([&] { return ads->isFallbackIAdLoaded && ads->isRAdLoaded; }));
    return *ads;
  }
  // Lets the ad on screen play out (it closes itself) and the manager dispatch.
  void PlayOut() {
    FramesUntil([&] { return !Sdks().ads().ShowingAd(); });
    Frames(3);
  }
  bool Showing() { return Sdks().ads().ShowingAd().has_value(); }

  engine::Settings settings;
  engine::AnalyticsSdk analytics;

 private:
  std::vector<std::string> Lines(const char* file, const char* field) const {
    std::vector<std::string> out;
    std::ifstream in(folder_ / file);
    for (std::string line; std::getline(in, line);)
      out.push_back(nlohmann::json::parse(line).value(field, ""));
    return out;
  }
  std::filesystem::path folder_;
  engine::SdkSystem* sdks_ = nullptr;
};

}  // namespace stuntcar::test
