// The lane runner and the lane buttons.

#include <gtest/gtest.h>

#include <vector>

#include "endless/game_play_screen.h"
#include "endless/player_keyboard_input.h"
#include "endless_fixture.h"
#include "platform/input/input_system.h"
#include "platform/ui/text.h"

namespace stuntcar::test {
namespace {

using EndlessRacer::MoveDirection;

// Compares the car's x with that of the lane objects, so no lane spacing is written into the
// tests. Both helpers need Load first, because At reports a failure for a path that does not
// exist.
class MovementsTest : public EndlessFixture {
 protected:
  float X() { return At("Player").transform().Position().x; }
  float LaneX(int i) { return At("Lanes/Lane" + std::to_string(i)).transform().Position().x; }
};

TEST_F(MovementsTest, TheRunStartsInItsLaneWithoutASlide) {
  Load();
  const float start = LaneX(Runner()._currentLane);
  // Half a second, checked on each frame, so that a short slide that ends back in the right lane
  // fails too.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    ASSERT_NEAR(X(), start, 1e-3f) << "frame " << i;
  }
}

TEST_F(MovementsTest, LaneChangesStopAtTheOuterLanes) {
  Load();
  Player().DisableCrashes();  // no traffic in the way
  auto& m = Runner();
  m.GoToLeftLane(true);
  EXPECT_EQ(m._currentLane, 0);
  m.GoToLeftLane(true);
  EXPECT_EQ(m._currentLane, 0);
  // The lane index changes at once and has to stop at the last lane; the car itself gets three
  // seconds to slide there.
  for (int i = 0; i < 5; ++i) m.GoToRightLane(false);
  EXPECT_EQ(m._currentLane, static_cast<int>(m.lanes.size()) - 1);
  EXPECT_FALSE(m.CanSwitchLaneRight());
  Seconds(3);
  EXPECT_NEAR(X(), LaneX(m._currentLane), 0.05f);
  EXPECT_NEAR(At("Player").transform().Position().y, 1.1f, 1e-3f) << "the car keeps its height";
}

TEST_F(MovementsTest, SpeedGrowsFromTheStartSpeedAndStopsAt15) {
  Load();
  Player().DisableCrashes();
  auto& m = Runner();
  EXPECT_NEAR(m._currentForwardSpeed, m.ForwardMoveSpeed, 0.01f);
  Seconds(10);
  // The speed grows by 0.2 a second, so ten seconds add 2.
  EXPECT_NEAR(m._currentForwardSpeed, m.ForwardMoveSpeed + 0.2f * 10, 0.05f);
  // Just under the limit, so the speed crosses 15 within the next second. The last step may carry
  // it slightly past 15, which is why the final value is compared with itself a second later and
  // not with 15.
  m._currentForwardSpeed = 14.99f;
  Seconds(1);
  const float top = m._currentForwardSpeed;
  EXPECT_GE(top, 15.f);
  Seconds(1);
  EXPECT_EQ(m._currentForwardSpeed, top);
  EXPECT_EQ(Get<engine::Text>("EndlessCanvas/GamePlayScreen/DistanceBar/DistanceText").text,
            EndlessRacer::GamePlayScreen::KilometreText(At("Player").transform().Position().z));
}

// Records the requests of a PlayerKeyboardInput on an object of its own, so the repeat timing
// needs no scene. The tests that call Load use the component on the scene's Player instead.
class LaneButtonsTest : public EndlessFixture {
 protected:
  LaneButtonsTest() {
    engine::GameObject& g = world().CreateObject("Buttons");
    input = g.AddComponent<EndlessRacer::PlayerKeyboardInput>();
    input->OnDirectionChangeRequested.Add([this](MoveDirection d) { seen.push_back(d); });
  }
  EndlessRacer::PlayerKeyboardInput* input;
  std::vector<MoveDirection> seen;
};

// The press counts on the first frame and then every 0.35 s: one request at about 0.32 s, two at
// about 0.42 s, three at about 0.77 s.
TEST_F(LaneButtonsTest, HoldingRepeatsEvery035Seconds) {
  input->OnLeftKeyPressed();
  Frames(1);
  EXPECT_EQ(seen.size(), 1u) << "at once";
  Seconds(0.3f);
  EXPECT_EQ(seen.size(), 1u);
  Seconds(0.1f);
  EXPECT_EQ(seen.size(), 2u);
  Seconds(0.35f);
  EXPECT_EQ(seen.size(), 3u);
  input->KeyReleased();
  Seconds(1);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LaneButtonsTest, OneRepeatAndEachButtonKeepsItsOwnState) {
  input->OnLeftKeyPressed();
  Seconds(0.1f);
  // Left has fired once by now. Right fires at once and again after 0.35 and 0.70 s, which makes
  // four in the second that follows; a left repeat still running would add more.
  input->OnRightKeyPressed();  // both held: the last press repeats, alone
  Seconds(1.0f);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], MoveDirection::Left);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], MoveDirection::Right) << i;
  input->OnRightKeyReleased();  // left is still held: it takes over
  seen.clear();
  Seconds(0.4f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], MoveDirection::Left);
  input->OnLeftKeyReleased();
  seen.clear();
  Seconds(1);
  EXPECT_TRUE(seen.empty());
}

TEST_F(LaneButtonsTest, TheSceneButtonsMoveTheCarOnlyWhileCrashable) {
  Load();
  auto& buttons = Get<EndlessRacer::PlayerKeyboardInput>("Player");
  buttons.OnRightKeyPressed();
  Frames(1);
  buttons.OnRightKeyReleased();
  EXPECT_EQ(Runner()._currentLane, 2);
  Player().DisableCrashes();
  buttons.OnLeftKeyPressed();
  Frames(1);
  buttons.KeyReleased();
  EXPECT_EQ(Runner()._currentLane, 2);
}

TEST_F(LaneButtonsTest, ArrowsAndADChangeLaneOnlyWhileTheButtonsShow) {
  Load();
  engine::InputSystem* keys = world().GetSystem<engine::InputSystem>();
  ASSERT_NE(keys, nullptr);
  // Key down and key up go into separate frames, so the press is seen, yet it ends long before a
  // repeat is due.
  const auto tap = [&](const char* key) {
    keys->Push(engine::InputEvent::Key(key, true));
    Frames(1);
    keys->Push(engine::InputEvent::Key(key, false));
    Frames(1);
  };
  At("EndlessCanvas/GamePlayScreen").SetActive(false);
  tap("left");
  EXPECT_EQ(Runner()._currentLane, 1) << "no lane change before the run's controls show";
  At("EndlessCanvas/GamePlayScreen").SetActive(true);
  tap("right");
  EXPECT_EQ(Runner()._currentLane, 2);
  // From lane 2 the two taps go down to 0, one step for each key, and "d" then goes back to 1.
  tap("a");
  tap("left");
  EXPECT_EQ(Runner()._currentLane, 0);
  tap("d");
  EXPECT_EQ(Runner()._currentLane, 1);
}

}  // namespace
}  // namespace stuntcar::test
