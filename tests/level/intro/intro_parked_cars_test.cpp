// Parked decoration cars: each spot gets a different car, never the player's, with its driving
// off and no claim on the player's role; those away from the finish go when the game starts.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/intro/intro_dummy_ai_car_instantiate.h"
#include "level/level_fixture.h"
#include "level/vehicle/vxt_car_controller_v3.h"

namespace stuntcar::test {
namespace {

using ParkedCarsTest = LevelFixture;

TEST_F(ParkedCarsTest, EveryOtherCarOnceWithItsDrivingOff) {
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
  BuildLevel();
  const auto& cars = *ScriptableobjectManager::instance->CarsScriptableObjectData;
  std::string pipsqueak;
  {
    std::ifstream in(root_ / "Cars/PlayerCars/Pipsqueak.json");
    pipsqueak.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Each car's template under its own name.
  for (const CarModel& car : cars.CarsData) {
    std::string text = pipsqueak;
    for (std::size_t at = text.find("Pipsqueak"); at != std::string::npos;
         at = text.find("Pipsqueak", at + car.name.size()))
      text.replace(at, 9, car.name);
    WriteAsset("Cars/PlayerCars/" + car.name, text);
  }
  engine::GameObject& parking = world().CreateObject("Parking");
  auto* parked = parking.AddComponent<DummyAICarInstantiate>();
  const int spots = static_cast<int>(cars.CarsData.size()) - 1;
  for (int i = 0; i < spots; ++i) {
    engine::GameObject& spot =
        world().CreateObject("Spot" + std::to_string(i), &parking.transform());
    spot.transform().SetLocalPosition(glm::vec3(i * 5.f, 0, 0));
    parked->DummyAiCarPositions.emplace_back(&spot);
  }
  Frames(1);
  ASSERT_EQ(static_cast<int>(parked->AICARSInstance.size()), spots);
  std::set<std::string> distinct;
  for (const auto& car : parked->AICARSInstance) {
    ASSERT_TRUE(car);
    distinct.insert(car->Name());
    EXPECT_NE(car->Name(), cars.CarsData[0].name);  // the player's car
    EXPECT_FALSE(car->GetComponent<VXT_CarControllerV3>()->Enabled());
    EXPECT_FALSE(car->GetComponent<CarProperties>()->IsPlayer);
    EXPECT_EQ(car->Tag(), "Untagged");
  }
  EXPECT_EQ(static_cast<int>(distinct.size()), spots);
  // The player's car keeps the player's role.
  EXPECT_EQ(CarProperties::_CarProperties.Get(), Level()._Car->GetComponent<CarProperties>());
  // The game had started at once (a restart): a later start hides them.
  Hub().OnGameStart.Invoke();
  for (const auto& car : parked->AICARSInstance) EXPECT_FALSE(car->ActiveSelf());
}

}  // namespace
}  // namespace stuntcar::test
