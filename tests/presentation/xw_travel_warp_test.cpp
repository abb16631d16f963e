// The warp tunnel: its tube, and the colliders of the objects it takes over given back whether the
// warp winds down or is cut short.

#include "presentation/decorations/xw_travel_warp.h"

#include <gtest/gtest.h>

#include "platform/core/mesh.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"

namespace stuntcar::test {
namespace {

constexpr float kFrame = 1.f / 60;

class WarpTest : public ::testing::Test {
 protected:
  WarpTest() {
    world.MakeCurrent();
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    rock = world.CreateObject("Rock").AddComponent<engine::BoxCollider>();
    ship = world.CreateObject("Ship").AddComponent<XW_TravelWarp>();
    // One frame passes with the camera, the rock and the ship in place before a test sets Warp.
    world.Frame(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }

  engine::World world{2};
  engine::BoxCollider* rock = nullptr;
  XW_TravelWarp* ship = nullptr;
};

TEST(WarpTunnel, TheTubeHas153VerticesAnd256Triangles) {
  // 153 = 9 * 17 and 256 = 2 * 8 * 16: a grid with one more vertex than quads each way and two
  // triangles per quad.
  const engine::Mesh m = XW_TravelWarp::TunnelMesh();
  EXPECT_EQ(m.vertices.size(), 153u);
  EXPECT_EQ(m.TriangleCount(), 256u);
  EXPECT_FLOAT_EQ(m.vertices[0].y, 50000.f);
  EXPECT_FLOAT_EQ(m.vertices[1].x, 250.f);  // column 0, row 1
}

TEST_F(WarpTest, AFullWarpGivesTheCollidersBack) {
  ship->Warp = true;
  Frames(2);
  EXPECT_EQ(ship->warpState, WarpState::ACCELERATE);
  EXPECT_FALSE(rock->Enabled());
  ship->Warp = false;
  // Ten seconds is an upper bound for the wind-down, not its length.
  Frames(600);
  EXPECT_EQ(ship->warpState, WarpState::NONE);
  EXPECT_TRUE(rock->Enabled());
}

TEST_F(WarpTest, AWarpCutShortGivesTheCollidersBack) {
  ship->Warp = true;
  Frames(5);
  ASSERT_FALSE(rock->Enabled());
  // No frame runs after this, so the collider has to come back during the disabling itself, while
  // Warp is still true.
  ship->SetEnabled(false);
  EXPECT_TRUE(rock->Enabled());
  EXPECT_EQ(ship->warpState, WarpState::NONE);
}

TEST_F(WarpTest, TurningTheWarpBackOnWhileSlowingResumesWithoutGatheringAgain) {
  ship->Warp = true;
  Frames(30);
  ship->Warp = false;
  Frames(3);
  ASSERT_EQ(ship->warpState, WarpState::DECELERATE);
  const float slowing = ship->WarpSpeedMultiplier;
  EXPECT_GT(slowing, 0.f);
  const std::size_t taken = ship->WarpObjects().size();
  ship->Warp = true;
  Frames(1);
  EXPECT_EQ(ship->warpState, WarpState::ACCELERATE);
  // An unchanged count, with the rock still off below, shows that the objects taken at the start
  // are kept.
  EXPECT_EQ(ship->WarpObjects().size(), taken);
  // The one frame may cost up to 10 / 60, about 0.167, of the multiplier. A resume that began
  // again from zero would fail here whenever slowing was above that.
  EXPECT_GE(ship->WarpSpeedMultiplier, slowing - 10.f * kFrame);
  EXPECT_FALSE(rock->Enabled());
}

}  // namespace
}  // namespace stuntcar::test
