// The endless content: every car of the car list has its endless model with its wheel lists.

#include <gtest/gtest.h>

#include "../data/data_fixture.h"
#include "endless/player_controller.h"
#include "endless/police_car_model_siren.h"
#include "platform/assets/scene_builder.h"

namespace stuntcar::test {
namespace {

// Adds nothing to the data fixture and just gives these checks their own suite name.
class EndlessContentTest : public DataFixture {};

TEST_F(EndlessContentTest, EveryCarHasAnEndlessModelWithItsWheels) {
  // The template calls below take no world, so the fixture's world is made the current one for
  // them to use.
  world().MakeCurrent();
  AddManagers();
  std::vector<std::string> names;
  for (const CarModel& car : Data().CarsScriptableObjectData->CarsData) names.push_back(car.name);
  ASSERT_FALSE(names.empty());
  // The fallback model is not in the car list but has to meet the same demands.
  names.push_back("Default");
  for (const std::string& name : names) {
    // Adds the car's name to a failure message, since the checks are the same for all models.
    SCOPED_TRACE(name);
    const std::string path = std::string(EndlessRacer::PlayerController::kModelFolder) + name;
    ASSERT_TRUE(engine::TemplateExists(path));
    engine::GameObject* model = engine::Instantiate(path);
    ASSERT_NE(model, nullptr);
    auto* siren = model->GetComponent<PoliceCarModelSiren>();
    ASSERT_NE(siren, nullptr);
    ASSERT_EQ(siren->FrontWheels.size(), 2u);
    ASSERT_EQ(siren->RearWheels.size(), 2u);
    // A front wheel must have exactly one child, while a rear wheel just has to be assigned.
    for (const auto& w : siren->FrontWheels) EXPECT_EQ(w->transform().ChildCount(), 1);
    for (const auto& w : siren->RearWheels) EXPECT_TRUE(w);
  }
}

}  // namespace
}  // namespace stuntcar::test
