// The wrong-way warning on a shipped level: the player car drives the desert's first race on the
// autopilot past a few checkpoints, then turns round and drives back along the road. The ray at
// its nose sees checkpoints it has already left behind; 2 s later the warning is up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/shipped_level.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/autopilot.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace stuntcar::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

TEST(WrongWayOnARealLayout, DrivingBackAlongTheRoadWarnsAfterTwoSeconds) {
  ShippedLevel shipped(/*mode=*/1, /*level=*/0, /*environment=*/2, "Desert", /*seed=*/5);
  ASSERT_TRUE(shipped.Loaded());
  engine::World& world = shipped.World();
  std::string error;
  world.Frame(kFrame);
  world.Frame(kFrame);
  GamePlayManager* level = GamePlayManager::Instance.Get();
  ASSERT_TRUE(level && level->_Car && level->_CarController);
  ASSERT_EQ(level->CurrentGameState, GameState::RUNNING);
  ASSERT_TRUE(Autopilot::Set(true, &error)) << error;

  // Forward along the route until four checkpoints are behind the car.
  std::vector<engine::GameObject*> passed;
  for (int i = 0; i < 60 * 40 && passed.size() < 4; ++i) {
    world.Frame(kFrame);
    FakeDrift* drift = FakeDrift::Instance.Get();
    engine::GameObject* last = drift ? drift->LastPassedWayPoint.Get() : nullptr;
    if (drift && drift->WayPointsPassed > 0 && last && (passed.empty() || passed.back() != last))
      passed.push_back(last);
  }
  ASSERT_EQ(passed.size(), 4u) << "the autopilot did not get past four checkpoints";
  ASSERT_TRUE(Autopilot::Set(false, &error)) << error;

  int warnings = 0;
  EventManager::instance->OnWrongPathWarningStart.Add(level, [&] { ++warnings; });
  // Turned round between the second and third checkpoints, facing the second.
  const glm::vec3 from = passed[2]->transform().Position();
  const glm::vec3 to = passed[1]->transform().Position();
  const glm::vec3 at = (from + to) * 0.5f + glm::vec3(0, 0.5f, 0);
  const glm::vec3 back = glm::normalize(glm::vec3(to.x - from.x, 0, to.z - from.z));
  const glm::quat heading = glm::quatLookAt(-back, glm::vec3(0, 1, 0));  // +z along `back`
  engine::GameObject& car = *level->_Car;
  engine::Rigidbody* body = car.GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  car.transform().SetPose(at, heading);
  body->SetPosition(at);
  body->SetRotation(heading);
  body->SetVelocity(glm::vec3(0.f));
  body->SetAngularVelocity(glm::vec3(0.f));
  VXT_CarControllerV3& controller = *level->_CarController;
  controller.externalController = true;
  auto drive = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) {
      controller.throttleInput = 0.5f;
      controller.steerInput = 0.f;
      world.Frame(kFrame);
    }
  };
  drive(1.8f);
  EXPECT_EQ(CarProperties::_CarProperties->CurrentCarState, CurrentCarDirectionState::WrongMoving);
  EXPECT_EQ(warnings, 0);
  drive(0.4f);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(level->_AlarmState, AlarmState::WrongPathAlarm);
}

}  // namespace
}  // namespace stuntcar::test
