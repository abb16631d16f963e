// The route guide line in a shipped desert race: it follows the car while the car is on the
// ground, stays empty in the air and comes back within 0.1 s of the landing; Stop empties it and
// halts the redraw until the next draw.

#include <gtest/gtest.h>

#include "level/game_play_manager.h"
#include "level/shipped_level.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/navmesh_path_draw.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"

namespace stuntcar::test {
namespace {

TEST(NavmeshPathDrawTest, EmptyInTheAirBackAfterTheLandingAndStoppedByStop) {
  ShippedLevel level(/*mode=*/1, /*level=*/0, /*environment=*/2, "Desert", 3);
  ASSERT_TRUE(level.Loaded());
  level.Advance(1.f);
  GamePlayManager& game = *GamePlayManager::Instance.Get();
  engine::GameObject* line_object = game._Car->transform().Find("RouteLine")
                                        ? &game._Car->transform().Find("RouteLine")->gameObject()
                                        : nullptr;
  ASSERT_NE(line_object, nullptr);
  line_object->SetActive(true);
  auto* route = line_object->GetComponent<NavmeshPathDraw>();
  auto* line = line_object->GetComponent<engine::LineRenderer>();
  ASSERT_TRUE(route && line);
  level.Advance(0.3f);
  ASSERT_GT(line->positionCount(), 1) << "the line follows the car on the ground";

  VXT_CarControllerV3& car = *game._CarController;
  engine::Rigidbody* body = game._Car->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  body->SetPosition(body->Position() + glm::vec3(0.f, 30.f, 0.f));
  level.Advance(0.3f);
  ASSERT_FALSE(car.isGrounded);
  EXPECT_EQ(line->positionCount(), 0) << "no line while airborne";
  for (int i = 0; i < 600 && !car.isGrounded; ++i) level.Frame();
  ASSERT_TRUE(car.isGrounded);
  level.Advance(0.15f);
  EXPECT_GT(line->positionCount(), 1) << "back within 0.1 s of the landing";

  route->Stop();
  EXPECT_EQ(line->positionCount(), 0);
  level.Advance(0.5f);
  EXPECT_EQ(line->positionCount(), 0) << "stopped: no redraw";
  route->Draw();
  EXPECT_FALSE(route->stopped);
}

}  // namespace
}  // namespace stuntcar::test
