// Every car in a race carries two head lamps; the player's cast forward spot lights that burn
// strong under the night beach's dark sky and stay faint in the desert sun, the opponents' beams
// stay off (their lamp faces glow).

#include <gtest/gtest.h>

#include <ostream>

#include <glm/geometric.hpp>

#include "level/effects/head_lamp.h"
#include "level/shipped_level.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/light.h"

namespace stuntcar::test {
namespace {

// One level to load and the light expected there. The scene name is used to load the level and
// also becomes the suffix of the test's name.
struct LampCase {
  const char* scene;
  int level, environment;
  bool night;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// LampCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const LampCase& c, std::ostream* os) {
  *os << c.scene;
}

class HeadLampsTest : public ::testing::TestWithParam<LampCase> {};

TEST_P(HeadLampsTest, ThePlayersCarLightsTheRoadAheadStronglyOnlyAtNight) {
  const LampCase c = GetParam();
  ShippedLevel level(/*mode=*/1, c.level, c.environment, c.scene, 5);
  ASSERT_TRUE(level.Loaded());
  level.Advance(1.f);
  const auto cars = level.World().FindObjectsOfType<VXT_CarControllerV3>();
  // At least one opponent is needed, or the half of the rule that keeps beams off would go
  // unchecked.
  ASSERT_GE(cars.size(), 2u) << "the player and opponents";
  int players = 0;
  for (VXT_CarControllerV3* car : cars) {
    const bool player = car->gameObject().CompareTag("Player");
    // The bool adds 0 or 1. The total must be exactly 1 at the end, so a missing or doubled Player
    // tag fails the test.
    players += player;
    const engine::Transform& body = car->transform();
    for (const char* side : {"Model/Lights/HeadLightL", "Model/Lights/HeadLightR"}) {
      SCOPED_TRACE(car->gameObject().Name() + "/" + side);
      engine::Transform* anchor = body.Find(side);
      ASSERT_NE(anchor, nullptr);
      auto* light = anchor->gameObject().GetComponent<engine::Light>();
      ASSERT_NE(light, nullptr);
      ASSERT_NE(anchor->gameObject().GetComponent<HeadLamp>(), nullptr);
      EXPECT_EQ(light->Enabled(), player) << "only the player's car casts its beams";
      EXPECT_EQ(light->lightType, engine::LightType::Spot);
      EXPECT_GE(light->range, 40.f) << "the beam reaches the road 40 m ahead";
      // For unit vectors a dot product above 0.99 means the beam is within about 8 degrees of the
      // car's own direction.
      EXPECT_GT(glm::dot(anchor->Forward(), body.Forward()), 0.99f) << "it shines ahead";
      // The car's own slope is subtracted, so a car standing on a hill does not count as having
      // tipped lamps.
      EXPECT_LT(anchor->Forward().y - body.Forward().y, 0.f) << "tipped down to the road";
      if (c.night)
        EXPECT_GE(light->intensity, 2.5f);
      else
        EXPECT_LE(light->intensity, 0.3f);
    }
  }
  EXPECT_EQ(players, 1);
}

INSTANTIATE_TEST_SUITE_P(Environments, HeadLampsTest,
                         ::testing::Values(LampCase{"Desert", 0, 2, false},
                                           LampCase{"NightBeach", 3, 3, true}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace stuntcar::test
