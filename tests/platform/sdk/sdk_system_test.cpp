// The SDK stand-ins together: one frame clock, one worker, one order.

#include "platform/sdk/sdk_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk_fixture.h"

namespace engine {
namespace {

using test::SdkFixture;

// Two SDKs complete in the same frame; the game sees them in the same order on every run.
std::vector<std::string> RunTwoSdks() {
  World w;
  Settings s;
  s.Set("consent.latency", "0.5");
  s.Set("ads.latency", "0.25");
  s.Set("revenue.latency", "0.5");
  SdkSystem& sys = w.AddSystem(std::make_unique<SdkSystem>(w, s));
  sys.ads().SetRaiseEventsOnMainThread(true);
  std::vector<std::string> seen;
  auto note = [&](std::string what) {
    seen.push_back(what + "@" + std::to_string(w.clock().frameCount()));
  };
  sys.ads().Initialize(nullptr, [&](const InitStatus&) {
    note("ads-init");
    sys.ads().Load(
        AdFormat::Rewarded, "unit/r", {}, nullptr,
        [&](std::shared_ptr<FullScreenAd>, const std::optional<AdError>&) { note("ads-load"); });
  });
  sys.consent().Update({}, nullptr, [&](const std::optional<FormError>&) { note("consent"); });
  sys.adRevenue().CheckAndFixDependencies(nullptr, [&](DependencyStatus) { note("revenue"); });
  for (int i = 0; i < 60; ++i) w.Frame(1.f / 60.f);
  return seen;
}

TEST(SdkSystemTest, TwoSdksCompletingInOneFrameArriveInTheSameOrderEveryRun) {
  const std::vector<std::string> first = RunTwoSdks();
  // The ads load (init at 0.25 s + 0.25 s) and the consent update and the dependency check (0.5
  // s) all fall due on frame 30. The consent and revenue requests were posted first; the ads load
  // was posted later, from the worker: posting order decides among equal due times, and the ads
  // events come through the main-thread executor after the worker's batch.
  EXPECT_EQ(first,
            (std::vector<std::string>{"ads-init@15", "consent@30", "revenue@30", "ads-load@30"}));
  for (int run = 0; run < 5; ++run) EXPECT_EQ(RunTwoSdks(), first);
}

class SdkSystemWiringTest : public SdkFixture {};

TEST_F(SdkSystemWiringTest, TheOnlineHookAndTheDataFolderReachEverySdk) {
  Build();
  EXPECT_EQ(sdks->adRevenue().outputFile(), folder / "ad_revenue.jsonl");
  EXPECT_EQ(sdks->crashReporter().outputFile(), folder / "crashes.jsonl");
  online = false;
  std::optional<FormError> consent_error;
  sdks->consent().Update({}, nullptr,
                         [&](const std::optional<FormError>& e) { consent_error = e; });
  std::optional<InitStatus> init;
  sdks->ads().Initialize(nullptr, [&](const InitStatus& s) { init = s; });
  Frames(40);
  ASSERT_TRUE(consent_error.has_value());
  EXPECT_EQ(consent_error->code, consent_error::kNetwork);
  ASSERT_TRUE(init.has_value());
  EXPECT_FALSE(init->adapters.front().ready);
  EXPECT_EQ(world.GetSystem<SdkSystem>(), sdks);
}

TEST_F(SdkSystemWiringTest, ShuttingDownWithWorkPendingRunsNothing) {
  bool called = false;
  {
    World w;
    SdkSystem& sys = w.AddSystem(std::make_unique<SdkSystem>(w, settings));
    sys.consent().Update({}, nullptr, [&](const std::optional<FormError>&) { called = true; });
    sys.ads().Initialize(nullptr, [&](const InitStatus&) { called = true; });
    w.Frame(kFrame);
  }
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
