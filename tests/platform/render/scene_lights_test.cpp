// Which lights a camera's picture is lit by: the first sun, and the point and spot lights whose
// reach touches the view, nearest first, as many as the renderer draws.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/scene_lights.h"

namespace engine {
namespace {

class SceneLightsTest : public ::testing::Test {
 protected:
  SceneLightsTest() {
    world.MakeCurrent();
    GameObject& cam = world.CreateObject("Cam");  // at the origin, looking along +z
    camera = cam.AddComponent<Camera>();
    camera->farClipPlane = 500.f;
  }
  Light* Add(const char* name, LightType type, glm::vec3 at, float range = 10.f) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    Light* l = o.AddComponent<Light>();
    l->lightType = type;
    l->range = range;
    return l;
  }
  SceneLights Gather(std::size_t max = 8) {
    return GatherSceneLights(&world, camera->transform().Position(), camera->frustum(), max);
  }
  World world{1};
  Camera* camera = nullptr;
};

TEST_F(SceneLightsTest, TheFirstSunAndTheLampsInViewNearestFirst) {
  Light* sun = Add("Sun", LightType::Directional, {0, 100, 0});
  sun->intensity = 0.5f;
  sun->color = Color{1, 0.5f, 0.25f, 1};
  sun->transform().SetEulerAngles({90, 0, 0});  // shining straight down
  Add("SecondSun", LightType::Directional, {0, 100, 0})->intensity = 3.f;
  Add("Far", LightType::Point, {0, 0, 120});
  Add("Near", LightType::Point, {0, 0, 20});
  Add("Behind", LightType::Point, {0, 0, -40});      // its reach never meets the view
  Add("BehindClose", LightType::Point, {0, 0, -5});  // behind, but it lights what is ahead
  Add("Dark", LightType::Point, {0, 0, 30})->intensity = 0.f;
  Add("NoReach", LightType::Point, {0, 0, 30}, 0.f);
  Add("Off", LightType::Point, {0, 0, 10})->SetEnabled(false);
  world.Find("Off")->SetActive(false);

  const SceneLights lights = Gather();
  ASSERT_TRUE(lights.has_sun);
  EXPECT_NEAR(lights.sun_direction.y, -1.f, 1e-4f);
  EXPECT_NEAR(lights.sun_color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(lights.sun_color.g, 0.25f, 1e-5f);
  ASSERT_EQ(lights.local.size(), 3u);
  EXPECT_FLOAT_EQ(lights.local[0].position.z, -5.f);  // its reach starts at the eye
  EXPECT_FLOAT_EQ(lights.local[1].position.z, 20.f);
  EXPECT_FLOAT_EQ(lights.local[2].position.z, 120.f);

  // Only as many as the renderer draws: the nearest.
  const SceneLights two = Gather(2);
  ASSERT_EQ(two.local.size(), 2u);
  EXPECT_FLOAT_EQ(two.local[1].position.z, 20.f);
}

TEST_F(SceneLightsTest, ASpotShinesAlongItsObjectWithItsConeAndColour) {
  Light* spot = Add("Lamp", LightType::Spot, {0, 8, 30}, 24.f);
  spot->transform().SetEulerAngles({90, 0, 0});
  spot->spotAngle = 120.f;
  spot->intensity = 2.f;
  spot->color = Color{1, 0.8f, 0.5f, 1};
  const SceneLights lights = Gather();
  EXPECT_FALSE(lights.has_sun);
  ASSERT_EQ(lights.local.size(), 1u);
  const LocalLight& l = lights.local[0];
  EXPECT_TRUE(l.spot);
  EXPECT_NEAR(l.direction.y, -1.f, 1e-4f);
  EXPECT_NEAR(l.cos_outer, std::cos(glm::radians(60.f)), 1e-5f);
  EXPECT_GT(l.cos_inner, l.cos_outer);  // a soft edge inside the cone
  EXPECT_FLOAT_EQ(l.range, 24.f);
  EXPECT_NEAR(l.color.g, 1.6f, 1e-5f);
  // A point light has no cone.
  EXPECT_FALSE(LocalLightOf(*Add("Bulb", LightType::Point, {0, 0, 5})).spot);
}

}  // namespace
}  // namespace engine
