// Lights written in a scene file: the kind of light stands beside the component's own "type" key
// and comes back as written; the enabled lights are the ones on active objects.

#include <gtest/gtest.h>

#include "platform/assets/scene_builder.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/light.h"

namespace engine {
namespace {

TEST(LightScene, PointAndDirectionalLightsLoadAsWritten) {
  World world(1);
  world.MakeCurrent();
  SceneBuilder builder(world, "lights");
  builder.BuildList(Json::parse(R"([
    {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional",
                                    "intensity": 1.3}]},
    {"name": "Lamp", "components": [{"type": "Light", "lightType": "Point", "range": 25}]},
    {"name": "Plain", "components": [{"type": "Light"}]},
    {"name": "Off", "active": false, "components": [{"type": "Light", "lightType": "Spot"}]}])"),
                    nullptr);
  ASSERT_EQ(builder.ErrorCount(), 0);
  const Light* sun = world.Find("Sun")->GetComponent<Light>();
  const Light* lamp = world.Find("Lamp")->GetComponent<Light>();
  EXPECT_EQ(sun->lightType, LightType::Directional);
  EXPECT_FLOAT_EQ(sun->intensity, 1.3f);
  EXPECT_EQ(lamp->lightType, LightType::Point);
  EXPECT_FLOAT_EQ(lamp->range, 25.f);
  EXPECT_EQ(world.Find("Plain")->GetComponent<Light>()->lightType, LightType::Point);
  EXPECT_EQ(Light::EnabledLights(&world).size(), 3u);

  // A kind that is not one of the three is an error naming it, not a silent default.
  SceneBuilder bad(world, "bad light");
  bad.BuildList(Json::parse(R"([{"name": "Odd", "components": [
    {"type": "Light", "lightType": "Area"}]}])"),
                nullptr);
  EXPECT_GT(bad.ErrorCount(), 0);
}

}  // namespace
}  // namespace engine
