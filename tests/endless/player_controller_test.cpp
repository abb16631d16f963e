// The player's side of the run: run start, the car model, crash rules and game over.

#include <gtest/gtest.h>

#include "data/user_prefs.h"
#include "endless/bonus_item.h"
#include "endless/game_play_screen.h"
#include "endless/sounds_controller.h"
#include "endless/tank_bonus_item.h"
#include "endless_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/tween/tweens.h"

namespace stuntcar::test {
namespace {

using EndlessRacer::PlayerController;

// Stages crashes by handing HandleTrafficCollision a collider from CarAt, so they depend neither
// on traffic nor on physics contacts. The distance dz is measured from the player's z at the time
// of the call, so the collider should be used before further frames move the car.
class PlayerControllerTest : public EndlessFixture {
 protected:
  // A traffic car's trigger `dz` ahead of the player (far off to the side, so nothing touches).
  engine::BoxCollider& CarAt(float dz) {
    engine::GameObject& g = world().CreateObject("Hurdle car");
    g.SetTag("Hurdle");
    g.transform().SetPosition(glm::vec3(500.f, 0.f, At("Player").transform().Position().z + dz));
    auto* box = g.AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    return *box;
  }
  std::string CoinsText() {
    return Get<engine::Text>("EndlessCanvas/GamePlayScreen/CoinsBar/CoinsText").text;
  }
};

TEST_F(PlayerControllerTest, RunStartCountsTheRunAndReadsItsNumber) {
  // Set before Load, because the run reads its number when it starts.
  UserPrefs::SetValue("endlessLevel", 3);
  Load();
  EXPECT_EQ(Profile().LevelsPlayed(), 1);
  EXPECT_EQ(Player()._virtualLevelNum, 3);
  EXPECT_EQ(CoinsText(), "0");
  // Ads() is not called in this test, so no manager is linked and the two requests show up only as
  // log lines.
  EXPECT_TRUE(Logged("bottom banner skipped"));
  EXPECT_TRUE(Logged("interstitial load in 2 s skipped"));
  // The gameplay screen opens when the countdown ends, 5 s in.
  Seconds(4.9f);
  // Load has already stepped one frame, so this is about 4.92 s into the run; the next 0.3 s lead
  // past the 5 s mark.
  EXPECT_FALSE(At("EndlessCanvas/GamePlayScreen").ActiveSelf());
  Seconds(0.3f);
  EXPECT_TRUE(At("EndlessCanvas/GamePlayScreen").ActiveSelf());
}

TEST_F(PlayerControllerTest, RunStartAsksForABottomBannerAndAnInterstitialIn2s) {
  int banners = 0;
  std::vector<float> loads;
  // Ads() links the manager on this first use, which has to come before Load for the run's first
  // requests to reach it.
  Ads().requestBottomBanner = [&] { ++banners; };
  Ads().loadInterstitial = [&](float delay) { loads.push_back(delay); };
  Load();
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(loads, std::vector<float>{2.f});
}

TEST_F(PlayerControllerTest, TheSelectedCarsModelOrTheDefaultWithAWarning) {
  Load();
  engine::Transform& holder = At("Player/CarModel/CarHolder").transform();
  const int selected = Profile().SelectedCar();
  const std::string first = Data().CarsScriptableObjectData->CarsData.at(selected).name;
  ASSERT_EQ(holder.ChildCount(), 1);
  engine::GameObject& model = holder.Child(0)->gameObject();
  EXPECT_EQ(model.Name(), first);
  EXPECT_EQ(model.transform().LocalPosition(), glm::vec3(0.f, 0.f, 2.f));
  EXPECT_TRUE(model.GetComponentsInChildren<engine::BoxCollider>(true).empty());
  ASSERT_EQ(Runner()._CarFrontTyres.size(), 2u);
  const std::string model_path = "Player/CarModel/CarHolder/" + first;
  // The front tween sits on the Tyre child, the rear one on the wheel object itself.
  EXPECT_TRUE(engine::Tweens::IsTweening(At(model_path + "/WheelFL/Tyre")));
  EXPECT_TRUE(engine::Tweens::IsTweening(At(model_path + "/WheelRL")));

  // The entry is renamed in place and the model loaded again by hand. No frame runs in between, so
  // the last child of the holder is checked and not the first, which may still be the earlier
  // model.
  Data().CarsScriptableObjectData->CarsData[selected].name = "NoSuchCar";
  Player().LoadCarModel();
  EXPECT_TRUE(Logged("no endless model for car 'NoSuchCar'"));
  EXPECT_EQ(holder.Child(holder.ChildCount() - 1)->gameObject().Name(), "Default");
}

// One staged crash: the coins, the speed above ForwardMoveSpeed, the lane and the distance to the
// other car (negative is behind), then what has to hold afterwards.
struct CrashCase {
  const char* name;
  int coins;
  float speed_above_start;
  int lane;
  float dz;
  int coins_after;
  bool shakes;
  int lane_after;
};

TEST_F(PlayerControllerTest, CrashTable) {
  // A crash takes up to 10 coins and stops at zero, so 25 leaves 15 and 7 leaves 0. The camera
  // shakes from 5 above the start speed, not at 4.9. A car 10 ahead sends the player from lane 1
  // to 0, one 10 behind sends it from lane 0 to 1, and at 2 the lane stays.
  const CrashCase cases[] = {
      {"7 coins go to 0", 7, 0, 1, 10, 0, false, 0},
      {"25 coins leave 15", 25, 0, 1, 10, 15, false, 0},
      {"fast crash shakes", 0, 5, 1, 10, 0, true, 0},
      {"just below shakes nothing", 0, 4.9f, 1, 10, 0, false, 0},
      {"hit from behind in the left lane goes right", 0, 0, 0, -10, 0, false, 1},
      {"side by side moves nowhere", 0, 0, 1, 2, 0, false, 1},
  };
  Load();
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case brings health back to 4, so each crash has to leave 3. The
    // player is fetched again after the load, and the log is cleared so that "shaking" is counted
    // for this case alone.
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("Endless"));
    Frames(1);
    log.clear();
    PlayerController& p = Player();
    p._coins = c.coins;
    Runner()._currentLane = c.lane;
    Runner()._currentForwardSpeed = Runner().ForwardMoveSpeed + c.speed_above_start;
    p.HandleTrafficCollision(CarAt(c.dz));
    EXPECT_EQ(p._coins, c.coins_after);
    EXPECT_EQ(CoinsText(), std::to_string(c.coins_after));
    EXPECT_EQ(LogCount("shaking"), c.shakes ? 1 : 0);
    EXPECT_EQ(Runner()._currentLane, c.lane_after);
    EXPECT_EQ(Runner()._currentForwardSpeed, 1.f);
    EXPECT_EQ(p.health, 3);
  }
}

TEST_F(PlayerControllerTest, NoCrashWhileNotCrashable) {
  Load();
  Player().DisableCrashes();
  Player()._coins = 12;
  Player().HandleTrafficCollision(CarAt(10));
  EXPECT_EQ(Player().health, 4);
  EXPECT_EQ(Player()._coins, 12);
}

TEST_F(PlayerControllerTest, FourthCrashEndsTheRunOnce) {
  UserPrefs::SetValue("endlessLevel", 4);
  Load();
  // Past the 5 s countdown, so GamePlayScreen is open and its closing at game over is a real
  // change.
  Seconds(6);
  // Health goes from 4 to 1 here, and the next crash brings it to 0.
  for (int i = 0; i < 3; ++i) Player().HandleTrafficCollision(CarAt(10));
  EXPECT_FALSE(Player().gameover);
  Player().HandleTrafficCollision(CarAt(10));
  EXPECT_TRUE(Player().gameover);
  EXPECT_FALSE(Runner()._movementsAllowed);
  EXPECT_EQ(Runner()._currentForwardSpeed, 0.f);
  EXPECT_TRUE(At("EndlessCanvas/GameOverScreen").ActiveSelf());
  EXPECT_FALSE(At("EndlessCanvas/GamePlayScreen").ActiveSelf());
  EXPECT_EQ(UserPrefs::GetValue("endlessLevel", 0), 5);

  // Traffic reaching the stopped car changes nothing more.
  UserPrefs::SetValue("endlessLevel", 99);
  // Health has to stay at 0 and not go to -1. A second game over would write the level again and
  // replace the 99 set just above.
  Player().HandleTrafficCollision(CarAt(10));
  EXPECT_EQ(Player().health, 0);
  EXPECT_EQ(UserPrefs::GetValue("endlessLevel", 0), 99);
}

TEST_F(PlayerControllerTest, GameOverFadesTheMusicOut) {
  Load();
  auto& sounds = Get<EndlessRacer::SoundsController>("Sounds");
  for (int i = 0; i < 4; ++i) Player().HandleTrafficCollision(CarAt(10));
  // Two readings show a fade and not a jump: partway down after 1.5 s, at the -80 dB floor after
  // 3.2 s.
  Seconds(1.5f);
  EXPECT_LT(sounds.GetBgVol(), -1.f);
  EXPECT_GT(sounds.GetBgVol(), -80.f);
  Seconds(1.7f);
  EXPECT_NEAR(sounds.GetBgVol(), -80.f, 1e-3f);
}

TEST(PlayerControllerKm, RoundsHalvesToEven) {
  // Exact halves go to the even neighbour: 1500 and 2500 both give 2, and 3500 gives 4.
  const std::pair<float, long> cases[] = {{0, 0},    {1234, 1}, {1500, 2}, {2500, 2},
                                          {3500, 4}, {3501, 4}, {499, 0}};
  for (auto [z, km] : cases) EXPECT_EQ(PlayerController::DistanceKm(z), km) << z;
}

TEST(GamePlayScreenText, KilometresWithTwoDecimals) {
  EXPECT_EQ(EndlessRacer::GamePlayScreen::KilometreText(0), "0.00 km");
  EXPECT_EQ(EndlessRacer::GamePlayScreen::KilometreText(1234), "1.23 km");
}

}  // namespace
}  // namespace stuntcar::test
