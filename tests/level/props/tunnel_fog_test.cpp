// A tunnel's fog: in over the entry time, out again from wherever the fog has got to, over the
// whole exit time.

#include <gtest/gtest.h>

#include "level/props/tunnel_entrance_effect.h"
#include "platform/core/world.h"
#include "platform/render/render_settings.h"

namespace stuntcar::test {
namespace {

constexpr float kFrame = 1.f / 60;

class TunnelFogTest : public ::testing::Test {
 protected:
  TunnelFogTest() {
    world.MakeCurrent();
    engine::RenderSettings::fogDensity = 0.004f;
    engine::RenderSettings::fogColor = {1, 1, 1, 1};
    tunnel = world.CreateObject("Tunnel").AddComponent<TunnelEntranceEffect>();
    tunnel->OriginalFogDetails.Density = 0.004f;
    tunnel->OriginalFogDetails.FogColor = {1, 1, 1, 1};
    tunnel->DarkerFogDetails.Density = 0.032f;
    tunnel->DarkerFogDetails.FogColor = {0.2f, 0.2f, 0.2f, 1};
    world.Frame(kFrame);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.Frame(kFrame);
  }
  ~TunnelFogTest() override { engine::RenderSettings::Reset(); }

  engine::World world{3};
  TunnelEntranceEffect* tunnel = nullptr;
};

TEST_F(TunnelFogTest, TheFogReachesTheTunnelValueAfterTheEntryTime) {
  tunnel->Enter();
  Run(2.5f);
  EXPECT_NEAR(engine::RenderSettings::fogDensity, 0.004f + 0.028f * 0.5f, 0.0005f);
  Run(2.6f);
  EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.032f);
  EXPECT_FLOAT_EQ(engine::RenderSettings::fogColor.r, 0.2f);
  // Entering again while inside changes nothing.
  tunnel->Enter();
  Run(0.5f);
  EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.032f);
}

TEST_F(TunnelFogTest, LeavingEarlyGoesBackFromWhereTheFogGotOverTheWholeExitTime) {
  tunnel->Enter();
  Run(1.f);
  const float after_one_second = engine::RenderSettings::fogDensity;
  EXPECT_NEAR(after_one_second, 0.004f + 0.028f / 5, 0.0005f);
  tunnel->Exit();
  Run(2.5f);  // half the exit time: half way back from the 1 s value
  EXPECT_NEAR(engine::RenderSettings::fogDensity,
              after_one_second + (0.004f - after_one_second) * 0.5f, 0.0005f);
  Run(2.6f);
  EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.004f);
}

}  // namespace
}  // namespace stuntcar::test
