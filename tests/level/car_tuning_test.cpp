// The player car's tuning at level start: the acceleration factor scales every gear's ratio, the
// speeds of the third gear and up and the engine; the nitro tank follows the tuning (doubled by
// the extra tank) and the level starts with a third of it, or full with the nitro starter; the
// top speed follows the tuning, 23 more in the stunt, arena and air-borne modes; the chase camera
// takes the car's offsets once.

#include <fstream>

#include <nlohmann/json.hpp>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "level/level_fixture.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"

namespace stuntcar::test {
namespace {

namespace fs = std::filesystem;

class CarTuningTest : public LevelFixture {
 protected:
  // The first car's record as the garage left it; the rest of the car data as shipped.
  void TuneFirstCar(float acceleration, int acceleration_levels, float top_speed, int speed_levels,
                    float nitro, int nitro_levels) {
    const fs::path file = root_ / "ScriptableObject" / "CarData.json";
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(std::ifstream(file));
    auto& car = data["CarsData"][0];
    car["Acceleration"] = acceleration;
    car["TopSpeed"] = top_speed;
    car["Nitro"] = nitro;
    car["CarTuningAttributes"]["Acceleration"] = acceleration_levels;
    car["CarTuningAttributes"]["Speed"] = speed_levels;
    car["CarTuningAttributes"]["Nitro"] = nitro_levels;
    data["BaseCarAttributes"]["Acceleration"] = 50;
    std::ofstream(file) << data.dump(1);
  }
  // The template's gears, as the car file has them.
  std::vector<Gear> TemplateGears() {
    nlohmann::ordered_json car = nlohmann::ordered_json::parse(
        std::ifstream(root_ / "Cars" / "PlayerCars" / "Pipsqueak.json"));
    std::vector<Gear> out;
    for (const auto& c : car["object"]["components"])
      if (c["type"] == "VXT_CarControllerV3")
        for (const auto& g : c["gears"])
          out.push_back({g["maxRatio"].get<float>(), g["maxSpeed"].get<int>(),
                         g["targetSpeedForNextGear"].get<int>()});
    return out;
  }
  void Start(Mode mode, bool extra_tank = false, bool nitro_starter = false) {
    BuildLevel();
    EconomyManager::instance->SetSelectedMode(static_cast<int>(mode));
    auto& boosters = *ScriptableobjectManager::instance->BoostersScriptableObjectData;
    boosters.Find(BoosterType::ExtraTank)->IsActive = extra_tank;
    boosters.Find(BoosterType::NitroStarter)->IsActive = nitro_starter;
    Frames(1);
  }
};

TEST_F(CarTuningTest, TheAccelerationFactorScalesGearsAndEngine) {
  // (60 + 5 x 2 - 50) / 50 = 0.4.
  TuneFirstCar(60, 2, 180, 3, 40, 0);
  Start(Mode::Racing);
  const std::vector<Gear> before = TemplateGears();
  ASSERT_EQ(Car()->gears.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Car()->gears[i].maxRatio, before[i].maxRatio * 1.4f, 1e-4f);
    const int speed = i < 2 ? before[i].maxSpeed
                            : before[i].maxSpeed + static_cast<int>(0.4f * before[i].maxSpeed);
    EXPECT_EQ(Car()->gears[i].maxSpeed, speed);
    const int next = i < 2 ? before[i].targetSpeedForNextGear
                           : before[i].targetSpeedForNextGear +
                                 static_cast<int>(0.4f * before[i].targetSpeedForNextGear);
    EXPECT_EQ(Car()->gears[i].targetSpeedForNextGear, next);
  }
  EXPECT_NEAR(Car()->minEngineRPM, 800.f * 1.4f, 1e-2f);
  EXPECT_NEAR(Car()->maxEngineRPM, 7000.f * 1.4f, 1e-1f);
  // 180 + 5 x 3; a racing level adds nothing.
  EXPECT_FLOAT_EQ(Car()->maxspeed, 195.f);
  EXPECT_FALSE(Car()->useRevLimiter);
}

TEST_F(CarTuningTest, ACarAtTheBaseRatingKeepsItsTemplate) {
  TuneFirstCar(50, 0, 180, 0, 40, 0);
  Start(Mode::Racing);
  const std::vector<Gear> before = TemplateGears();
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_FLOAT_EQ(Car()->gears[i].maxRatio, before[i].maxRatio);
    EXPECT_EQ(Car()->gears[i].maxSpeed, before[i].maxSpeed);
  }
  EXPECT_FLOAT_EQ(Car()->maxEngineRPM, 7000.f);
}

TEST_F(CarTuningTest, TheStuntModesAddToTheTopSpeed) {
  for (Mode mode : {Mode::Stunts, Mode::Arena, Mode::AirBorne}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TuneFirstCar(50, 0, 180, 3, 40, 0);
    Start(mode);
    EXPECT_FLOAT_EQ(Car()->maxspeed, 218.f);
    // These modes race on the shared custom gears.
    EXPECT_TRUE(Car()->ApplyFastSteer);
  }
}

TEST_F(CarTuningTest, TheNitroTankAndTheBoosters) {
  struct Case {
    bool extra_tank, nitro_starter;
    float tank, start;
  };
  // A car with 40 nitro and one nitro level: a tank of 45.
  for (const Case& c : {Case{false, false, 45, 15.75f}, Case{true, false, 90, 31.5f},
                        Case{false, true, 45, 45}, Case{true, true, 90, 90}}) {
    SCOPED_TRACE(::testing::Message() << c.extra_tank << c.nitro_starter);
    TuneFirstCar(50, 0, 180, 0, 40, 1);
    Start(Mode::Racing, c.extra_tank, c.nitro_starter);
    EXPECT_FLOAT_EQ(Car()->OrignalNos, c.tank);
    EXPECT_FLOAT_EQ(Car()->NoS, c.start);
    if (c.extra_tank) EXPECT_TRUE(Logged("BOOSTER ACTIVE:ExtraTank"));
  }
}

TEST_F(CarTuningTest, AZeroBaseRatingIsAnErrorNamingTheCarAndTheTemplateStays) {
  BuildLevel();
  ScriptableobjectManager::instance->CarsScriptableObjectData->BaseCarAttributes.Acceleration = 0;
  Frames(1);
  EXPECT_TRUE(Logged("Error in SETTING PLAYER CAR PROPERTIES:Pipsqueak: the base acceleration"));
  const std::vector<Gear> before = TemplateGears();
  EXPECT_FLOAT_EQ(Car()->gears.at(0).maxRatio, before.at(0).maxRatio);
  // The level goes on with the template's values.
  EXPECT_NE(Level()._Car.Get(), nullptr);
}

TEST_F(CarTuningTest, TheChaseCameraTakesTheCarsOffsetsOnce) {
  const fs::path file = root_ / "ScriptableObject" / "CarData.json";
  nlohmann::ordered_json data = nlohmann::ordered_json::parse(std::ifstream(file));
  data["CarsData"][0]["_CamProperties"] = {{"HeightAdjustmentFactor", 0.5},
                                           {"DistanceAdjustmentFactor", 1.0},
                                           {"StartingHeightAdjustmentFactor", 0.25},
                                           {"StartingDistanceAdjustmentFactor", 2.0}};
  std::ofstream(file) << data.dump(1);
  BuildLevel();
  const float min_height = Chase().MinTpsHeight, min_distance = Chase().MinTpsDistance;
  Frames(1);
  EXPECT_FLOAT_EQ(Chase().MinTpsHeight, min_height + 0.5f);
  EXPECT_FLOAT_EQ(Chase().MinTpsDistance, min_distance + 1.f);
  Level().CameraAdjustments();
  EXPECT_FLOAT_EQ(Chase().MinTpsHeight, min_height + 0.5f);
}

}  // namespace
}  // namespace stuntcar::test
