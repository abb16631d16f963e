// Road traffic in a shipped level: a time-trial level of the desert switches the environment's
// traffic on 3 s after the game starts, and vehicles made from the shipped templates appear on
// the lanes and drive along them.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "level/game_play_manager.h"
#include "level/shipped_level.h"
#include "platform/core/log.h"
#include "platform/traffic/road_traffic.h"
#include "platform/traffic/traffic_vehicle.h"

namespace stuntcar::test {
namespace {

TEST(LevelTraffic, TimeTrailLevelShowsMovingTrafficAfterItsStart) {
  engine::LogCapture log;
  // The ninth time-trial level: its traffic drives at 6/7 of the templates' speeds.
  ShippedLevel shipped(/*mode=*/0, /*level=*/8, /*environment=*/2, "Desert", /*seed=*/2);
  ASSERT_TRUE(shipped.Loaded());
  shipped.Frame();
  GamePlayManager* level = GamePlayManager::Instance.Get();
  ASSERT_TRUE(level && level->AITraffic);
  engine::RoadTraffic& traffic = *level->AITraffic;
  shipped.Advance(2.8f);
  EXPECT_FALSE(traffic.gameObject().ActiveSelf());
  shipped.Advance(0.4f);
  ASSERT_TRUE(traffic.gameObject().ActiveSelf());

  shipped.Advance(3.f);
  std::map<engine::TrafficVehicle*, glm::vec3> seen;
  for (engine::TrafficVehicle* v : traffic.ActiveVehicles()) seen[v] = v->transform().Position();
  ASSERT_FALSE(seen.empty()) << "no traffic vehicle appeared";
  EXPECT_LE(static_cast<int>(seen.size()), traffic.vehicleCount);
  shipped.Advance(2.f);
  int moved = 0;
  for (auto& [v, at] : seen)
    if (v->gameObject().ActiveSelf() && v->IsDriving() &&
        glm::distance(v->transform().Position(), at) > 5.f)
      ++moved;
  EXPECT_GT(moved, 0) << "no vehicle drove on";
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find("RoadTraffic"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace stuntcar::test
