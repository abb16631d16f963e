// The nitro tank: burn, refill delay and rate, torque share, press thresholds and pickups.

#include "data/game_keys.h"
#include "data/scriptableobject_manager.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "platform/ui/image.h"
#include "ui/hud/game_play_ui_manager.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

// Follows the nitro tank through burning, refilling, pickups and the button that switches it. Most
// checks compare the tank before and after a known number of fixed steps with rates worked out
// from the car's consumption and the game keys. The torque test builds a fresh rig per case so
// that its ratios start from equal conditions, and the HUD test clears the game link to reach the
// bar through the scene.
class NitroTest : public VehicleWorld {
 protected:
  void SetUp() override {
    ASSERT_NE(SpawnCar(), nullptr);
    Frames(25);
  }
  void Hold(float throttle, float boost) { Drive(throttle, 0, 0, boost); }
  // Consumption is per second; the step length and the factor from the game keys turn it into
  // units per physics step.
  float PerStepBurn() const {
    return car->NoSConsumption * kStep * ScriptableobjectManager::Keys().NosConsumionFactor;
  }
};

TEST_F(NitroTest, AFullTankBurnsOutInTheStepsTheConsumptionGives) {
  ASSERT_EQ(car->NoS, 100.f);
  // Only the 98 units above the floor of 2 can burn. At 0.5 a step, for example, that takes 196
  // steps.
  const int expected = static_cast<int>(std::ceil((100.f - 2.f) / PerStepBurn()));
  int burning_steps = 0;
  for (int i = 0; i < 2000 && car->NoS > 2.f; ++i) {
    Hold(1, 1);
    const float before = car->NoS;
    Frames(1);
    // Frames in which the tank does not fall, such as those before the boost takes hold, are not
    // counted.
    if (car->NoS < before) {
      ++burning_steps;
      EXPECT_NEAR(before - car->NoS, PerStepBurn(), 1e-4f);
    }
  }
  EXPECT_EQ(burning_steps, expected);
  EXPECT_NEAR(car->NoS, 2.f, 1e-4f);
  // With 2 units left holding nitro burns nothing more.
  Hold(1, 1);
  Frames(50);
  EXPECT_NEAR(car->NoS, 2.f, 1e-4f);
}

TEST_F(NitroTest, RefillWaitsThreeSecondsThenRunsAtTheStatedRateAndStopsWhenFull) {
  car->NoS = 50;
  Hold(1, 1);
  Frames(3);  // boosting
  ASSERT_LT(car->NoS, 50.f);
  Hold(0, 0);
  Frames(1);
  // Taken after the release frame, so it is the level that must stand still through the delay.
  const float rest = car->NoS;
  const float rate = car->NoSConsumption / ScriptableobjectManager::Keys().NosRegenreationDelay;
  // No refill while less than 3 s have passed since the last boost.
  Frames(148);
  // 149 frames since the release make 2.98 s, just short of the 3 s; the four that follow reach
  // 3.06 s.
  EXPECT_EQ(car->NoS, rest);
  Frames(4);
  const float started = car->NoS;
  EXPECT_GT(started, rest);
  Frames(100);
  // Measured from a reading after the refill began, so the delay plays no part: 100 frames are 2 s
  // at the stated rate.
  EXPECT_NEAR(car->NoS - started, rate * kStep * 100, 1e-3f);
  // Never past a full tank.
  car->NoS = car->OrignalNos - 0.001f;
  Frames(5);
  EXPECT_EQ(car->NoS, car->OrignalNos);
}

// share is the expected wheel torque divided by that of the plain case.
struct ShareCase {
  const char* name;
  float boost;
  float version;
  bool stunt_path, inside_ramp;
  float share;
};

TEST(NitroShareTest, TorqueShareByNitroLevelStuntPathAndRamp) {
  // The plain row must come first because the others are measured against it. The last two rows
  // are equal: inside a ramp the share is 11 with or without nitro.
  const ShareCase cases[] = {
      {"plain", 0, 1, false, false, 1.f},          {"nitro level 1", 1, 1, false, false, 1.75f},
      {"nitro level 2", 1, 2, false, false, 1.9f}, {"stunt path", 0, 1, true, false, 3.f},
      {"inside a ramp", 0, 1, false, true, 11.f},  {"ramp with nitro", 1, 2, false, true, 11.f},
  };
  float plain = 0;
  for (const ShareCase& c : cases) {
    Rig rig;
    rig.SpawnCar();
    rig.Frames(25);
    rig.car->BoostVersion = c.version;
    rig.level->stunt_path = c.stunt_path;
    rig.level->inside_ramp = c.inside_ramp;
    rig.Drive(1, 0, 0, c.boost);
    rig.Frames(3);  // the clutch starts to bite on the third step
    // Index 2 is the rear left wheel in the order FL, FR, RL, RR.
    const float torque = rig.car->AllWheelColliders()[2]->MotorTorque();
    ASSERT_GT(torque, 0.f) << c.name;
    if (plain == 0) plain = torque;
    EXPECT_NEAR(torque / plain, c.share, 1e-3f) << c.name;
  }
}

struct PressCase {
  float nitro;
  bool boosts;
};

TEST_F(NitroTest, NitroStepNeedsMoreThanTwoUnitsAndSwitchesTheButtonOffAtTheBottom) {
  engine::GameObject& b = world.CreateObject("NitroBtn");
  VXT_UIController* button = b.AddComponent<VXT_UIController>();
  button->IsToogle = true;
  button->BtnType = ButtonType::Nitro;
  level->nitro_button = button;
  // Exactly 2 must not burn, 2.01 burns although hardly any is usable, and 30 burns with plenty
  // left over.
  const PressCase cases[] = {{2.f, false}, {2.01f, true}, {30.f, true}};
  for (const PressCase& c : cases) {
    Hold(1, 1);
    Frames(1);  // the held nitro reaches the next physics step
    // Switched on again for each case, since a tank at the bottom turns the button off. The level
    // is set after the frame above so that its burn cannot alter it.
    button->SetToogleInput(true);
    car->NoS = c.nitro;
    Frames(1);
    EXPECT_EQ(car->NoS < c.nitro, c.boosts) << c.nitro << " left " << car->NoS;
    // The button stays on only while more than 2 units remain after the step.
    EXPECT_EQ(button->CurrentToogleState, car->NoS > 2.f) << c.nitro;
    Hold(0, 0);
    Frames(2);
  }
}

TEST_F(NitroTest, ButtonSwitchesOnOnlyAboveFiveUnitsDrivingForward) {
  engine::GameObject& b = world.CreateObject("NitroBtn");
  VXT_UIController* button = b.AddComponent<VXT_UIController>();
  button->IsToogle = true;
  button->IgnoreButtonUp = true;
  button->IsDoubleTapAllowed = true;
  button->ButtonVersionThreshold = 2;
  button->BtnType = ButtonType::Nitro;
  int last_version = 0, reports = 0;
  events->OnCarBoosterVersionChange.Add(&b, [&](ButtonType, int v) {
    last_version = v;
    ++reports;
  });
  const PressCase cases[] = {{5.f, false}, {5.01f, true}};
  for (const PressCase& c : cases) {
    car->NoS = c.nitro;
    button->OnPointerDown({});
    EXPECT_EQ(button->CurrentToogleState, c.boosts) << c.nitro;
    // Back to off, so the next case tests switching on and not a second press.
    button->SetToogleInput(false);
  }
  // Second press: level 2; a third changes nothing; switching off reports level 1.
  car->NoS = 50;
  button->OnPointerDown({});
  button->OnPointerDown({});
  EXPECT_EQ(button->ButtonVersion, 2);
  EXPECT_EQ(car->BoostVersion, 2.f);
  // Cleared here so that only reports caused by the third press are counted.
  reports = 0;
  button->OnPointerDown({});
  EXPECT_EQ(button->ButtonVersion, 2);
  EXPECT_EQ(reports, 0);
  button->SetToogleInput(false);
  EXPECT_EQ(last_version, 1);
  EXPECT_EQ(car->BoostVersion, 1.f);
}

TEST_F(NitroTest, PickupsFillToTheBrimAndAnOffTankNeverDividesByZero) {
  car->NoS = 90;
  // 90 + 25 would be 115, so the surplus is dropped at the capacity.
  car->IncreaseNos(25);
  EXPECT_EQ(car->NoS, car->OrignalNos);
  EXPECT_EQ(presentation->effects.back(), "ShowNitroFilledUpParticle");
  presentation->effects.clear();
  car->IncreaseNos(10);  // already full: no filled-up effect
  EXPECT_TRUE(presentation->effects.empty());
  // The drift assist's nitro lets a pickup overfill.
  level->using_nos = true;
  car->IncreaseNos(10);
  EXPECT_EQ(car->NoS, car->OrignalNos + 10);
  level->using_nos = false;
  car->TURNOFFNOS();
  // Dividing zero by zero would give NaN, which equals nothing, so this comparison would fail on
  // it.
  EXPECT_EQ(car->NitroFill(), 0.f);
  car->IncreaseNos(5);
  EXPECT_EQ(car->NitroFill(), 0.f);
  Frames(60);  // the bar animation runs to its end on an empty capacity
  EXPECT_FALSE(car->IsNitroBarLerping);
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

TEST(NitroHudTest, WithoutALevelLinkTheBarOnTheScenesHudFollowsTheTank) {
  engine::World world;
  world.MakeCurrent();
  // Without a link the car has to find the HUD manager in the scene.
  VXT_GameLink::Clear();
  engine::GameObject& bar = world.CreateObject("NitroBar");
  engine::Image* image = bar.AddComponent<engine::Image>();
  engine::GameObject& hud = world.CreateObject("GamePlayUiManager");
  GamePlayUiManager* ui = hud.AddComponent<GamePlayUiManager>();
  ui->NitroBarImage = image;
  VXT_CarControllerV3* car = VXT_CarControllerV3::InstantiateCar(
      "Cars/PlayerCars/Pipsqueak", glm::vec3(0.f, 0.45f, 0.f), glm::quat(1, 0, 0, 0));
  ASSERT_NE(car, nullptr);
  world.Frame(kStep);
  car->InitializeNos(30, 120);
  // 30 of 120 is 0.25. No frame runs after InitializeNos, so the call itself must update the bar.
  EXPECT_NEAR(image->fillAmount, 0.25f, 1e-6f);
}

}  // namespace
}  // namespace vehicle_test
