// The character mover: sliding along obstacles, ground contact and triggers.

#include <gtest/gtest.h>

#include "physics_test_util.h"
#include "platform/physics/character_controller.h"

namespace engine::physics_test {
namespace {

// Drives a character by explicit moves over a wide floor whose top is at y = 0. A move changes the
// position within the call and applies just the displacement it is given, so nothing falls unless
// a test moves it down. The player starts at 1.1, slightly above its resting height of 1 plus the
// skin width. Tests that need triggers or a frame time also run world frames between moves.
class CharacterControllerTest : public ::testing::Test {
 protected:
  CharacterControllerTest() {
    world.MakeCurrent();
    StaticBox(world, "Ground", glm::vec3(0.f, -0.5f, 0.f), glm::vec3(2000.f, 1.f, 2000.f));
    player = &world.CreateObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition(glm::vec3(0.f, 1.1f, 0.f));
    cc = player->AddComponent<CharacterController>();
    rec = player->AddComponent<Recorder>();
  }
  World world;
  GameObject* player;
  CharacterController* cc;
  Recorder* rec;
};

TEST_F(CharacterControllerTest, SlidesAlongAWallInsteadOfPassingThrough) {
  StaticBox(world, "Wall", glm::vec3(2.f, 1.f, 0.f), glm::vec3(1.f, 4.f, 100.f));
  for (int i = 0; i < 20; ++i) {
    const int flags = cc->Move(glm::vec3(0.3f, 0.f, 0.5f));
    // At 0.3 a move, x would reach 1.2 on the fourth move, past the limit of 1.0, so contact
    // begins there. Checking from the twelfth leaves a wide margin.
    if (i > 10) {
      EXPECT_TRUE(flags & CollisionFlags::Sides) << i;
    }
    world.Frame(kStep);
  }
  const glm::vec3 p = player->transform().Position();
  EXPECT_LT(p.x, 1.5f - 0.5f + 1e-3f);  // the wall's face less the radius
  EXPECT_GT(p.x, 0.8f);
  EXPECT_NEAR(p.z, 10.f, 1e-3f);  // the run along the wall is kept whole
  EXPECT_NEAR(p.y, 1.1f, 1e-4f);
}

// From 1.1 a full move of -1 would end at 0.1, but the floor stops it. The level move afterwards
// clears the grounded state, which describes the last move: a caller has to keep pressing down to
// stay grounded.
TEST_F(CharacterControllerTest, MovingDownStopsOnTheGround) {
  EXPECT_FALSE(cc->isGrounded());
  cc->Move(glm::vec3(0.f, -1.f, 0.f));
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(player->transform().Position().y, 1.f + cc->skinWidth, 1e-3f);
  world.Frame(kStep);
  cc->Move(glm::vec3(0.f, 0.f, 1.f));
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_NEAR(player->transform().Position().z, 1.f, 1e-4f);
}

TEST_F(CharacterControllerTest, TriggersHearTheControllerAndItHearsThem) {
  GameObject& coin = StaticBox(world, "Coin", glm::vec3(0.f, 1.f, 5.f), glm::vec3(1.f));
  coin.GetComponent<BoxCollider>()->SetTrigger(true);
  auto* coin_rec = coin.AddComponent<Recorder>();
  // Forty moves of 0.25 cover 10 units. The coin spans z = 4.5 to 5.5, so with a radius of 0.5 the
  // overlap lasts from about 4 to 6, long enough for stay callbacks.
  for (int i = 0; i < 40; ++i) {
    cc->Move(glm::vec3(0.f, 0.f, 0.25f));
    world.Frame(kStep);
  }
  EXPECT_EQ(rec->trigger_log, (std::vector<std::string>{"enter Coin", "exit Coin"}));
  EXPECT_EQ(coin_rec->trigger_log, (std::vector<std::string>{"enter Player", "exit Player"}));
  EXPECT_GT(rec->trigger_stay, 0);
  EXPECT_NEAR(player->transform().Position().z, 10.f, 1e-3f);  // a trigger does not block
}

TEST_F(CharacterControllerTest, VelocityIsTheLastMoveOverTheFrameTime) {
  // Runs a frame first so that there is a frame time to divide by: 0.1 over 0.02 s gives 5.
  world.Frame(kStep);
  cc->Move(glm::vec3(0.f, 0.f, 0.1f));
  EXPECT_NEAR(cc->velocity().z, 0.1f / kStep, 1e-3f);
}

}  // namespace
}  // namespace engine::physics_test
