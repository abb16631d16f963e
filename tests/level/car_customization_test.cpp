// The level's car paint: the player's car in its record's paint (its own colours, lit, for
// "Orignal"), and the opponents in paints drawn without repeats until all ten have been given;
// a car without a record or a body is passed over with a logged line.

#include <set>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_customization.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/level_fixture.h"
#include "platform/assets/scene_builder.h"
#include "platform/render/mesh_renderer.h"

namespace stuntcar::test {
namespace {

class CarCustomizationTest : public LevelFixture {
 protected:
  void Start(Paints player_paint) {
    BuildLevel({.car_parts = CarParts::kShipped});
    ScriptableobjectManager::instance->CarsScriptableObjectData->CarsData[0].CurrentPaint =
        player_paint;
    Frames(1);
  }
  CarCustomization& Paint() { return *Level().Customization.Get(); }
  const CarScriptableObject& Cars() {
    return *ScriptableobjectManager::instance->CarsScriptableObjectData;
  }
  engine::Color BodyColour(engine::GameObject& car, int slot = 0) {
    return car.GetComponentInChildren<CarProperties>(true)->CarBody->materials().at(slot)->color();
  }
  // The paint whose table colour `c` is.
  int PaintOf(const engine::Color& c) {
    for (std::size_t i = 0; i < Cars()._PaintsData.size(); ++i)
      if (Cars()._PaintsData[i].PaintColour == c) return static_cast<int>(i);
    return -1;
  }
  // An opponent made from the player's car template.
  engine::GameObject& Opponent() {
    return *engine::Instantiate(Cars().CarPrefabPath + "/Pipsqueak");
  }
};

TEST_F(CarCustomizationTest, ThePlayersCarWearsItsStoredPaint) {
  Start(Paints::Red);
  EXPECT_TRUE(Logged("selected car paint:Red"));
  const engine::Color red = Cars()._PaintsData[static_cast<int>(Paints::Red)].PaintColour;
  engine::GameObject& car = *Level()._Car;
  EXPECT_EQ(BodyColour(car), red);
  engine::Material& m =
      *car.GetComponentInChildren<CarProperties>(true)->CarBody->materials().at(0);
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_FLOAT_EQ(m.GetColor("_EmissionColor").r, red.r * 0.6f);
}

TEST_F(CarCustomizationTest, TheOriginalPaintKeepsTheTemplatesColoursLit) {
  Start(Paints::Orignal);
  EXPECT_FALSE(Logged("selected car paint:"));
  engine::Material& m =
      *Level()._Car->GetComponentInChildren<CarProperties>(true)->CarBody->materials().at(0);
  const engine::Color own = m.color();
  EXPECT_NE(PaintOf(own), static_cast<int>(Paints::Red));
  EXPECT_FLOAT_EQ(m.GetColor("_EmissionColor").g, own.g * 0.6f);
  EXPECT_EQ(m.globalIlluminationFlags, engine::MaterialGlobalIlluminationFlags::RealtimeEmissive);
}

TEST_F(CarCustomizationTest, TenOpponentsGetTenPaintsAndTheEleventhStartsOver) {
  Start(Paints::Red);
  std::set<int> given;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject& car = Opponent();
    Paint().ApplyRandomPaintsToAiCars(0, car);
    given.insert(PaintOf(BodyColour(car)));
  }
  // Orignal drawn for an opponent is the table's colour for it.
  EXPECT_EQ(given.size(), 10u);
  EXPECT_EQ(given.count(-1), 0u);
  EXPECT_TRUE(Paint().ALLPaintsList.empty());
  engine::GameObject& eleventh = Opponent();
  Paint().ApplyRandomPaintsToAiCars(0, eleventh);
  EXPECT_GE(PaintOf(BodyColour(eleventh)), 0);
  EXPECT_EQ(Paint().ALLPaintsList.size(), 9u);
}

TEST_F(CarCustomizationTest, ACarOutOfTheListOrWithoutABodyIsPassedOver) {
  Start(Paints::Red);
  engine::GameObject& car = Opponent();
  const engine::Color before = BodyColour(car);
  Paint().ApplyRandomPaintsToAiCars(99, car);
  EXPECT_EQ(BodyColour(car), before);
  engine::GameObject& bare = world().CreateObject("Bare");
  Paint().ApplyRandomPaintsToAiCars(0, bare);
  EXPECT_TRUE(Logged("is not painted"));
  // Neither took a paint from the pool.
  EXPECT_EQ(Paint().ALLPaintsList.size(), 10u);
}

}  // namespace
}  // namespace stuntcar::test
