// The run's countdown, pause and resume, sliders and mixer levels, and leaving the run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/scriptableobject_manager.h"
#include "endless/endless_ui_manager.h"
#include "endless/sounds_controller.h"
#include "endless_fixture.h"
#include "platform/core/clock.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace stuntcar::test {
namespace {

using EndlessRacer::EndlessUIManager;
using EndlessRacer::PauseScreen;
using EndlessRacer::ServiceLinks;
using EndlessRacer::SoundsController;

// Each test starts one frame into a loaded run, with crashes disabled so that traffic cannot end
// it. The accessors look their component up on each call, so they also work after the scene is
// loaded again.
class ScreensTest : public EndlessFixture {
 protected:
  void SetUp() override {
    Load();
    Player().DisableCrashes();
  }
  EndlessUIManager& Ui() { return Get<EndlessUIManager>("EndlessCanvas"); }
  PauseScreen& Pause() { return Get<PauseScreen>("EndlessCanvas/PauseScreen"); }
  SoundsController& Mixer() { return Get<SoundsController>("Sounds"); }
  std::string CountDown() {
    return Get<engine::Text>("EndlessCanvas/CountDownPanel/CountDownText").PlainText();
  }
  float Z() { return At("Player").transform().Position().z; }
  void RealSeconds(float s) { Seconds(s); }  // frames advance real time whatever the scale

  std::vector<std::string> Clicks() { return Played("SoundManager/EffectsSource"); }
  std::vector<std::string> placements;
  std::function<void()> pending_ad;
  // Keeps the ad's continuation in pending_ad instead of running it, so the test decides when the
  // ad closes. It has to be called before the action that shows the ad.
  void HoldAds() {
    Ads().showInterstitial = [this](std::string_view p, std::function<void()> next) {
      placements.emplace_back(p);
      pending_ad = std::move(next);
    };
  }
};

TEST_F(ScreensTest, TheStartCountdownRunsOnRealTime) {
  engine::Time::SetTimeScale(0.f);  // frozen or not, the countdown goes on
  const struct {
    float at;
    const char* text;
  } steps[] = {{1.2f, "3"}, {2.2f, "2"}, {3.2f, "1"}, {4.99f, "GO !!!"}};
  // The one frame that Load has stepped counts towards the countdown. Each pass then waits only
  // for the difference, about 1.18 s first and 1 s next.
  float now = 1.f / 60.f;
  for (const auto& s : steps) {
    RealSeconds(s.at - now);
    now = s.at;
    EXPECT_EQ(CountDown(), s.text) << s.at;
  }
  EXPECT_TRUE(At("EndlessCanvas/CountDownPanel").ActiveSelf());
  RealSeconds(0.1f);
  EXPECT_FALSE(At("EndlessCanvas/CountDownPanel").ActiveSelf());
  EXPECT_TRUE(At("EndlessCanvas/GamePlayScreen").ActiveSelf());
}

TEST_F(ScreensTest, PauseFreezesAndSilencesResumeCountsDownFirst) {
  Seconds(6);
  // Remembered so that resuming is checked against the level from before the pause, not against a
  // fixed one.
  const float master = Mixer().GetMasterVol();
  Ui().ShowPauseScreen();
  EXPECT_TRUE(At("EndlessCanvas/PauseScreen").ActiveSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(Mixer().GetMasterVol(), -80.f);
  const float z = Z();
  Seconds(2);
  EXPECT_EQ(Z(), z);

  Pause().OnResumePressed();  // no ad linked: the countdown starts at once
  EXPECT_FALSE(At("EndlessCanvas/PauseScreen").ActiveSelf());
  EXPECT_EQ(Mixer().GetMasterVol(), master);
  // The countdown takes a little over 4 s: frozen at 4.0, time scale back at 1 by 4.2, and the car
  // further on by 4.4.
  Seconds(4.f);
  EXPECT_EQ(Z(), z) << "still frozen through the countdown";
  Seconds(0.2f);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  Seconds(0.2f);
  EXPECT_GT(Z(), z);
  EXPECT_EQ(Clicks(), (std::vector<std::string>(2, "Sounds/Effects/Click")));
}

TEST_F(ScreensTest, ResumeCountsDownFromWhenTheAdCloses) {
  HoldAds();
  Seconds(6);
  Ui().ShowPauseScreen();
  Pause().OnResumePressed();
  EXPECT_EQ(placements, (std::vector<std::string>{"MenuIADs"}));
  // Longer than the whole countdown, so one that began at the press and not at the ad's close
  // would have set the car moving by now.
  Seconds(10);
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "nothing moves while the ad is up";
  // A closing ad puts the time scale back to 1 before the game hears of it.
  engine::Time::SetTimeScale(1.f);
  // Stands for the ad closing. The continuation has to freeze the run again, since the time scale
  // was just set to 1 and the car must still not move for 4 s.
  pending_ad();
  const float z = Z();
  Seconds(4.f);
  EXPECT_EQ(Z(), z);
  Seconds(0.4f);
  EXPECT_GT(Z(), z);
}

TEST_F(ScreensTest, ANewPauseCancelsAResumeStillCountingDown) {
  Seconds(6);
  Ui().ShowPauseScreen();
  Pause().OnResumePressed();
  Seconds(2);
  Ui().ShowPauseScreen();
  // Seven seconds after the resume, which would have ended at a little over 4; if it were still
  // alive, the time scale would be 1 again.
  Seconds(5);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(At("EndlessCanvas/PauseScreen").ActiveSelf());
}

TEST_F(ScreensTest, SlidersKeepTheirValuesAndSetTheMixer) {
  Seconds(6);
  Ui().ShowPauseScreen();
  // Half of full level is 20·log10(0.5), about -6.02 dB, and zero is held at -80. The profile
  // keeps the slider's value, not the decibels.
  const std::pair<float, float> music[] = {{0.f, -80.f}, {0.5f, -6.0206f}, {1.f, 0.f}};
  auto& bg = Get<engine::Slider>("EndlessCanvas/PauseScreen/MusicSlider");
  for (auto [v, db] : music) {
    bg.SetValue(v);
    EXPECT_NEAR(Mixer().GetBgVol(), db, 1e-3f) << v;
    EXPECT_FLOAT_EQ(Profile().MusicVolume(), v);
  }
  auto& sound = Get<engine::Slider>("EndlessCanvas/PauseScreen/SoundSlider");
  sound.SetValue(0.5f);
  EXPECT_FLOAT_EQ(Profile().SoundVolume(), 0.5f);
  Pause().OnResumePressed();
  // The slider was moved during the pause, so resuming has to bring up the new level and not the
  // one from before it.
  EXPECT_NEAR(Mixer().GetMasterVol(), -6.0206f, 1e-3f) << "the run goes on at the chosen level";
}

TEST_F(ScreensTest, QuitGoesHomeThroughTheAdWithTheFlagSetFirst) {
  HoldAds();
  bool flag_at_request = false;
  // Takes the place of the hook set by HoldAds and also notes the flag at the moment of the
  // request. Reading the flag only after the press would not show which came first.
  Ads().showInterstitial = [&](std::string_view p, std::function<void()> next) {
    placements.emplace_back(p);
    flag_at_request = ScriptableobjectManager::Keys().IsHomeButtonClicked;
    pending_ad = std::move(next);
  };
  ScriptableobjectManager::Keys().IsHomeButtonClicked = false;
  Ui().ShowPauseScreen();
  Pause().OnQuitBtnPressed();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(At("EndlessCanvas/PauseScreen").ActiveSelf());
  EXPECT_EQ(placements, (std::vector<std::string>{"HomeBtnOperation"}));
  EXPECT_TRUE(flag_at_request);
  auto& scenes = *world().GetSystem<engine::SceneManager>();
  // Counted before the ad closes, so the one extra load has to come from the continuation; the
  // frame after it gives the load time to happen.
  const int loads = scenes.LoadCount();
  pending_ad();
  Frames(1);
  EXPECT_EQ(scenes.LoadCount(), loads + 1);
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 1);
}

TEST_F(ScreensTest, RetryReloadsTheRunAndNextOnlyClicks) {
  // The scene manager is a system of the world, not part of the scene, so this reference stays
  // good across the reload.
  auto& scenes = *world().GetSystem<engine::SceneManager>();
  const int loads = scenes.LoadCount();
  auto& over = Get<EndlessRacer::GameOverScreen>("EndlessCanvas/GameOverScreen");
  over.NextBtnClicked();
  Frames(1);
  EXPECT_EQ(scenes.LoadCount(), loads);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"Sounds/Effects/Click"}));
  over.ReplayClicked();  // no ad linked: goes on at once
  Frames(1);
  EXPECT_EQ(scenes.LoadCount(), loads + 1);
  EXPECT_EQ(scenes.ActiveSceneName(), "Endless");
  EXPECT_TRUE(Logged("interstitial 'RestartBtnOperation' skipped"));
}

TEST(SoundsControllerDecibels, ZeroIsSilenceAndOneIsFull) {
  // At 0.0001 the formula 20·log10(v) itself reaches -80. Zero and negative values, which have no
  // logarithm, are held at that floor, and values above 1 are held at 0 dB.
  const std::pair<float, float> cases[] = {{0.f, -80.f},     {-1.f, -80.f}, {0.0001f, -80.f},
                                           {0.5f, -6.0206f}, {1.f, 0.f},    {2.f, 0.f}};
  for (auto [v, db] : cases) EXPECT_NEAR(SoundsController::ToDecibels(v), db, 1e-3f) << v;
}

}  // namespace
}  // namespace stuntcar::test
