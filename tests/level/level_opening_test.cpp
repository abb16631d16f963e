// How a level opens: overview, fade, start cut-scene, the chase camera's damping and the game
// start, in each case the level can open with; the game starts once per level load.

#include <gtest/gtest.h>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "level_fixture.h"
#include "platform/core/clock.h"
#include "platform/render/camera.h"
#include "presentation/intro_level_overview_cutscene_manager.h"

namespace stuntcar::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class OpeningTest : public LevelFixture {
 protected:
  // The listeners go in after BuildLevel, which creates the hub, and before the first frame, so no
  // cut-scene event is missed.
  void Open(const LevelOptions& options = {}) {
    BuildLevel(options);
    Hub().OnStartCutSceneEnd.Add(&Level(), [this] { cut_end_ = Now(); });
    Hub().OnStartCutScenePlay.Add(&Level(), [this] { ++cut_plays_; });
  }
  // Negative until the start cut-scene has ended; the waiting loops test for that.
  double cut_end_ = -1;
  int cut_plays_ = 0;
};

// Overview 1 s and fade 0.3 s put the cut-scene start near 1.3 s, so it is playing at 1.5 s. It
// lasts 1.5 s, ending near 2.8 s, and the game starts near 3.7 s, well inside the 7.5 s run.
TEST_F(OpeningTest, OverviewThenStartCutSceneThenDampingStartsTheGameOnce) {
  Open();
  Run(1.5f);
  EXPECT_EQ(Level().CurrentGameState, GameState::CUTSCENE);
  EXPECT_EQ(cut_plays_, 1);
  EXPECT_TRUE(GameStarts().empty());
  Run(6.f);
  ASSERT_GT(cut_end_, 0);
  ASSERT_EQ(GameStarts().size(), 1u);
  // 0.7 s of damping, then the delayed start 0.2 s later.
  EXPECT_NEAR(GameStarts()[0] - cut_end_, 0.9, 2 * kFrame);
  EXPECT_EQ(Level().CurrentGameState, GameState::RUNNING);
  EXPECT_TRUE(Car()->engineRunning);
  // The main camera is back on the chase camera's pivot.
  EXPECT_EQ(Chase().MainCamera()->transform().Parent()->gameObject().Name(), "Pivot");
}

TEST_F(OpeningTest, MainCameraFollowsTheCutSceneFieldOfViewUntilTheHandBack) {
  Open();
  while (cut_plays_ == 0 && Now() < 5) Frames(1);
  Frames(2);
  engine::Camera* shot = world().Find("Player/StartCut/Shot", true)->GetComponent<engine::Camera>();
  engine::Camera* main = Chase().MainCamera();
  EXPECT_EQ(main->transform().Parent(), &shot->transform());
  // Differs from the 35 in the car template, so the main camera can match it only by following the
  // shot.
  shot->fieldOfView = 33;
  Frames(1);
  EXPECT_FLOAT_EQ(main->fieldOfView, 33.f);
  while (cut_end_ < 0 && Now() < 10) Frames(1);
  shot->fieldOfView = 20;
  Frames(1);
  EXPECT_NE(main->fieldOfView, 20.f);
  EXPECT_EQ(main->transform().Parent()->gameObject().Name(), "Pivot");
}

// The preference is set before the level opens. The start comes 1.2 s after the cut-scene, 0.3 s
// later than in a normal level.
TEST_F(OpeningTest, GameplayTutorialSkipsTheOverviewAndDampsLonger) {
  prefs().SetInt("Tutorial", 1);
  Open();
  Run(6.f);
  EXPECT_EQ(Level()._WayPointsManager->OverviewsStarted(), 0);
  ASSERT_EQ(GameStarts().size(), 1u);
  EXPECT_NEAR(GameStarts()[0] - cut_end_, 1.2, 2 * kFrame);
}

TEST_F(OpeningTest, PauseRestartOpensAtOnceAndClearsTheFlag) {
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
  Open();
  Frames(1);
  ASSERT_EQ(GameStarts().size(), 1u);
  EXPECT_EQ(Level().CurrentGameState, GameState::RUNNING);
  EXPECT_FALSE(ScriptableobjectManager::Keys().IsRestartButtonClicked);
  EXPECT_FALSE(Level()._StartingPointModel->LevelOverviewCutscene->ActiveSelf());
  // Long enough for the ordinary opening of about 3.7 s to show up as a second start.
  Run(5.f);
  EXPECT_EQ(GameStarts().size(), 1u);
  EXPECT_EQ(cut_plays_, 0);
}

TEST_F(OpeningTest, ModeWithoutCountdownStartsAfterTheFade) {
  Open();
  ScriptableobjectManager::instance->ModesScriptableObjectData->_ModesData[0]
      .IgnoreCountDownCutscene = true;
  Run(5.f);
  EXPECT_EQ(cut_plays_, 0);
  ASSERT_EQ(GameStarts().size(), 1u);
  // Overview 1 s, then the 0.3 s fade to the image.
  EXPECT_NEAR(GameStarts()[0], 1.3, 3 * kFrame);
}

TEST_F(OpeningTest, SkipDuringTheDampingStartsOnceAndStopsTheBlend) {
  Open();
  while (cut_end_ < 0 && Now() < 10) Frames(1);
  ASSERT_GT(cut_end_, 0);
  Run(0.3f);
  EXPECT_TRUE(Chase().DoMovementDamp);
  const double skip = Now();
  Chase().SkipCutscene();
  EXPECT_FALSE(Chase().DoMovementDamp);
  // The skip came 0.3 s into the 0.7 s blend; running on for 3 s would show a second start if the
  // blend still finished.
  Run(3.f);
  ASSERT_EQ(GameStarts().size(), 1u);
  EXPECT_NEAR(GameStarts()[0] - skip, 0.2, 2 * kFrame);
}

TEST_F(OpeningTest, SecondGameStartOfALevelLoadDoesNothing) {
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
  Open();
  Frames(1);
  Hub().OnGameStart.Invoke();
  // The level is counted as played after a delay under 2 s, so a second start routine would have
  // counted by now.
  Run(2.f);
  EXPECT_EQ(EconomyManager::instance->LevelsPlayed(), 1);
}

TEST_F(OpeningTest, SkippingTheOverviewAtOnceStillFadesAndHandsOff) {
  Open();
  Frames(2);
  Level()._WayPointsManager->CameraSkipButton();
  // The skip cuts the overview short but not the 0.3 s fade: nothing plays after 0.2 s, and the
  // cut-scene has begun after 0.4 s.
  Run(0.2f);
  EXPECT_EQ(cut_plays_, 0);
  Run(0.2f);
  EXPECT_EQ(cut_plays_, 1);
}

TEST_F(OpeningTest, WithoutTheSoundServiceTheOverviewEndStartsTheGame) {
  Open({.sound = false});
  // Stops before 1.3 s, where the fade would have ended: the start at 1.0 s shows that fade and
  // cut-scene were both left out.
  Run(1.2f);
  ASSERT_EQ(GameStarts().size(), 1u);
  EXPECT_NEAR(GameStarts()[0], 1.0, 3 * kFrame);
  EXPECT_TRUE(HasEvent("WayPtErrSOUND:0:Level0"));
  EXPECT_EQ(cut_plays_, 0);
}

TEST_F(OpeningTest, OverviewCameraGetsTheLetterboxBand) {
  Open();
  Frames(2);
  const auto& rect =
      Level()
          ._StartingPointModel->LevelOverviewCutscene->GetComponent<LevelOverviewCutsceneManager>()
          ->_Cam->rect;
  EXPECT_NEAR(rect.x, 0.f, 1e-4);
  // The band is centred: 0.2654 + 0.4692 leaves 0.2654 above it.
  EXPECT_NEAR(rect.y, 0.2654f, 1e-4);
  EXPECT_NEAR(rect.width, 1.f, 1e-4);
  EXPECT_NEAR(rect.height, 0.4692f, 1e-4);
}

}  // namespace
}  // namespace stuntcar::test
