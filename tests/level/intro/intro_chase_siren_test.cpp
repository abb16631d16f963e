// The chase intro: the two police car models it places have their siren light on, the fleeing
// car's model does not.

#include <gtest/gtest.h>

#include <string>

#include "data/scriptableobject_manager.h"
#include "level/intro/intro_chase_time_line.h"
#include "level/level_fixture.h"
#include "platform/core/transform.h"

namespace stuntcar::test {
namespace {

using ChaseIntroTest = LevelFixture;

// A car model with a light bar, off as the car templates carry it.
std::string ModelWithSiren(const std::string& name) {
  // The raw string is closed and reopened around the name, so the root object is called after the
  // car. Siren starts inactive, so a lit one can only be the intro's doing.
  return R"({"object": {"name": ")" + name + R"(", "children": [
    {"name": "Body"},
    {"name": "Siren", "active": false, "components": [{"type": "PoliceSiren"}],
     "children": [{"name": "Beacon"}]}]}})";
}

// Two placeholders stand for police cars and one for the fleeing car; each is told apart by its
// position under Ride.
TEST_F(ChaseIntroTest, ThePoliceCarsHaveTheirSirenLightOnAndTheFleeingCarNot) {
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
  BuildLevel();
  const CarScriptableObject& cars = *ScriptableobjectManager::instance->CarsScriptableObjectData;
  // Every listed car gets a model, so the result does not depend on which cars the intro picks.
  // The list comes from the manager, so this has to follow BuildLevel.
  for (const CarModel& car : cars.CarsData)
    WriteAsset(cars.ModelPrefabPath + "/" + car.name, ModelWithSiren(car.name));

  engine::GameObject& stage = world().CreateObject("ChaseIntro");
  engine::GameObject& ride = world().CreateObject("Ride", &stage.transform());
  auto* intro = stage.AddComponent<ChaseTimeLine>();
  // The order of creation fixes the child indices: Player 0, Police2 1, Fleeing 2. The loop below
  // relies on it.
  intro->TimelinePlayerCar = &world().CreateObject("Player", &ride.transform());
  intro->TimeLinePlayerCar2 = &world().CreateObject("Police2", &ride.transform());
  intro->TimeLineAICAR = &world().CreateObject("Fleeing", &ride.transform());
  Frames(1);

  struct Case {
    const char* placeholder;
    bool siren_on;
  };
  const Case cases[] = {{"Player", true}, {"Police2", true}, {"Fleeing", false}};
  ASSERT_EQ(ride.transform().ChildCount(), 6) << "three placeholders and a model for each";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].placeholder);
    engine::GameObject& placeholder = ride.transform().Child(i)->gameObject();
    EXPECT_EQ(placeholder.Name(), cases[i].placeholder);
    EXPECT_FALSE(placeholder.ActiveSelf()) << "the model took the placeholder's place";
    // Models are appended after the three placeholders in the same order, so the fleeing car,
    // index 2, has its model at child 5.
    engine::Transform* siren = ride.transform().Child(3 + i)->Find("Siren");
    ASSERT_TRUE(siren);
    EXPECT_EQ(siren->gameObject().ActiveSelf(), cases[i].siren_on);
  }
}

}  // namespace
}  // namespace stuntcar::test
