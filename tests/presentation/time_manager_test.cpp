// Slow motion: the drop to the factor, the linear recovery on real time, the dropped second
// request, the wreck camera, and recovery held while the game is paused or an ad covers it.

#include "presentation/time_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/event_manager.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/core/world_link.h"
#include "platform/sdk/sdk_system.h"

namespace stuntcar::test {
namespace {

constexpr float kFrame = 1.f / 60;

// Points at the running fixture's wreck_view. The constructor sets it before the link is
// registered and the destructor clears it, so it is valid for the life of one fixture.
std::vector<bool>* g_wreck_view = nullptr;
int g_dashboard_full = 0;
// Read when answers_for_ads is set. The fixture does not reset it, so a test that raises it has to
// lower it again.
bool g_ad_open = false;

// The level's and the ads layer's side of slow motion, as the test sees it.
struct TestSlowMotionLink : SlowMotionLink {
  // While this is false the link returns nullopt, meaning it has no answer, which differs from
  // answering that no ad is open.
  bool answers_for_ads = false;
  std::optional<bool> IsFullScreenAdOpen() const override {
    return answers_for_ads ? std::optional<bool>(g_ad_open) : std::nullopt;
  }
  void ChangeWreckageState(bool on) override { g_wreck_view->push_back(on); }
  void ShowFullDashboard() override { g_dashboard_full += 1; }
};

class TimeManagerTest : public ::testing::Test {
 protected:
  TimeManagerTest() {
    world.MakeCurrent();
    g_wreck_view = &wreck_view;
    g_dashboard_full = 0;
    // The link and the hub are in place before TimeManager is added, so both exist whenever it
    // first looks for them.
    engine::GameObject& g = world.CreateObject("GamePlayManager");
    engine::WorldLink<SlowMotionLink>::Set(world, g, &link);
    hub = g.AddComponent<EventManager>();
    time = world.CreateObject("TimerManager").AddComponent<TimeManager>();
  }
  ~TimeManagerTest() override { g_wreck_view = nullptr; }

  // Frames until the slow motion is over; -1 past `limit` seconds.
  int FramesToRestore(float limit = 5) {
    for (int n = 1; n <= static_cast<int>(limit * 60); ++n) {
      world.Frame(kFrame);
      if (!time->isSlowMotion) return n;
    }
    return -1;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }

  // Before the world, so it outlives the components that ask it.
  TestSlowMotionLink link;
  engine::World world{7};
  engine::LogCapture log;
  std::vector<bool> wreck_view;
  EventManager* hub = nullptr;
  TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, EachRequestRecoversLinearlyOnRealTimeToExactlyNormal) {
  struct Case {
    const char* trigger;
    SlowMotionScenario scenario;
    float factor, length, seconds;
  };
  // The scale gains real time divided by length, so getting from factor back to 1 takes (1 -
  // factor) * length seconds: (1 - 0.04) * 0.4 = 0.384 for the jump, (1 - 0.09) * 2 = 1.82 for the
  // arena camera.
  const Case cases[] = {
      {"jump", SlowMotionScenario::rampJump, 0.04f, 0.4f, 0.384f},
      {"arena air camera", SlowMotionScenario::Wreckage, 0.09f, 2, 1.82f},
      {"wreck", SlowMotionScenario::Wreckage, 0.05f, 2, 1.9f},
      {"crushing prop", SlowMotionScenario::rampJump, 0.09f, 1.1f, 1.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    wreck_view.clear();
    g_dashboard_full = 0;
    log.Clear();
    time->DoSlowmotion(c.scenario, c.factor, c.length);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.factor);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.factor * 0.02f);

    // Halfway the scale has climbed by half of what it lacked, and the step follows it.
    const int half = static_cast<int>(c.seconds / 2 * 60);
    // For the jump, 0.384 / 2 * 60 = 11.52 is cut to 11 frames, and the scale should then be 0.04
    // + 11 / 60 / 0.4, about 0.498.
    Frames(half);
    EXPECT_NEAR(engine::Time::timeScale(), c.factor + half * kFrame / c.length, 1e-4f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), engine::Time::timeScale() * 0.02f);
    EXPECT_FALSE(log.Contains("TIME RESTORED"));

    // The jump needs 0.384 * 60 = 23.04 frames, so it ends on about the 24th. If FramesToRestore
    // gives up, its -1 makes the total too short and the lower bound fails.
    const int frames = half + FramesToRestore();
    // Restored on the first frame that reaches the table's time (float sums may need one more).
    EXPECT_GE(frames * kFrame, c.seconds - 1e-3f);
    EXPECT_LT(frames * kFrame, c.seconds + kFrame + 1e-3f);
    // Compared exactly, so the last step has to land on 1 and 0.02 and not on a float sum that
    // comes close.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(log.Count("TIME RESTORED"), 1);
    const std::vector<bool> want = c.scenario == SlowMotionScenario::Wreckage
                                       ? std::vector<bool>{true, false}
                                       : std::vector<bool>{};
    EXPECT_EQ(wreck_view, want);
    EXPECT_EQ(g_dashboard_full, 1);
  }
}

TEST_F(TimeManagerTest, AWreckDuringAJumpGetsNoSlowMotionOfItsOwn) {
  time->DoSlowmotion(SlowMotionScenario::rampJump, 0.04f, 0.4f);
  Frames(3);
  const float scale = engine::Time::timeScale();
  time->DoSlowmotion(SlowMotionScenario::Wreckage, 0.05f, 2);
  EXPECT_EQ(engine::Time::timeScale(), scale);
  EXPECT_EQ(time->CurrentSlowMotionScenario, SlowMotionScenario::rampJump);
  // The 24 frames are the jump's own, counted from its start. Had the wreck restarted the
  // recovery, 1.9 s or about 114 more frames would pass.
  EXPECT_NEAR(FramesToRestore() + 3, 24, 1);
  EXPECT_TRUE(wreck_view.empty()) << "no wreck camera for the dropped request";

  // Once time is restored the next request runs.
  time->DoSlowmotion(SlowMotionScenario::Wreckage, 0.05f, 2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
}

TEST_F(TimeManagerTest, RecoveryIsHeldWhilePausedOrUnderAFullScreenAd) {
  struct Case {
    const char* name;
    void (*hold)(EventManager&);
    void (*release)(EventManager&);
  };
  // The holders themselves set the scale: pause and the ad 0, resume and the ad's close 1.
  const Case cases[] = {
      {"pause", [](EventManager& hub) { hub.OnGamePaused.Invoke(); },
       [](EventManager& hub) { hub.OnGameResumeEvent.Invoke(); }},
      {"ad", [](EventManager&) { g_ad_open = true; }, [](EventManager&) { g_ad_open = false; }},
  };
  // The ad case needs this, since g_ad_open goes unread otherwise. In the pause case the link then
  // answers that no ad is open, so the pause alone holds recovery.
  link.answers_for_ads = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    time->DoSlowmotion(SlowMotionScenario::Wreckage, 0.05f, 2);
    Frames(10);
    c.hold(*hub);
    engine::Time::SetTimeScale(0);
    // Five seconds far exceed the 1.9 s recovery, so a scale still at 0 shows that TimeManager
    // wrote nothing over the holder's value.
    Frames(5 * 60);
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the game ran on under the " << c.name;
    EXPECT_TRUE(time->isSlowMotion);
    EXPECT_FALSE(log.Contains("TIME RESTORED"));

    c.release(*hub);
    engine::Time::SetTimeScale(1);
    // The release has already put the scale at 1, so one frame is enough to end slow motion,
    // though just 10 frames of recovery ran before the hold.
    Frames(1);
    EXPECT_FALSE(time->isSlowMotion);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(log.Count("TIME RESTORED"), 1);
  }
}

TEST_F(TimeManagerTest, WithoutTheAdsLayerTheAdServiceSaysWhenAnAdCoversTheGame) {
  engine::Settings settings;
  settings.Set("ads.latency", "0.1");
  // With this off the ad stays up until CloseShowingAd. The link's answers_for_ads is still false
  // here, so it gives no answer about ads.
  settings.Set("ads.autoClose", "false");
  engine::SdkSystem& sdks = world.AddSystem(std::make_unique<engine::SdkSystem>(world, settings));
  sdks.ads().Initialize(nullptr, nullptr);
  std::shared_ptr<engine::FullScreenAd> ad;
  Frames(10);
  sdks.ads().Load(engine::AdFormat::Interstitial, "unit/i", {}, nullptr,
                  [&](std::shared_ptr<engine::FullScreenAd> a, const auto&) { ad = std::move(a); });
  Frames(10);
  ASSERT_TRUE(ad);

  time->DoSlowmotion(SlowMotionScenario::rampJump, 0.09f, 1.1f);
  ad->Show();
  engine::Time::SetTimeScale(0);
  Frames(3 * 60);
  EXPECT_TRUE(time->isSlowMotion);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  ASSERT_TRUE(sdks.ads().CloseShowingAd());
  // Nothing in the test raises the scale after the close, so a value above 0 has to come from the
  // recovery.
  Frames(1);
  EXPECT_GT(engine::Time::timeScale(), 0.f) << "recovery goes on once the ad is gone";
}

TEST_F(TimeManagerTest, LeavingTheLevelMidSlowMotionLeavesANormalClock) {
  time->DoSlowmotion(SlowMotionScenario::Wreckage, 0.05f, 2);
  Frames(5);
  // Five frames in, the scale is near 0.09. The next frame carries out the destruction, so the
  // checks after it read the global clock and leave the time pointer alone.
  engine::Object::Destroy(&time->gameObject());
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace stuntcar::test
