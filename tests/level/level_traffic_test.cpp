// Road traffic in a shipped level: a time-trial level of the desert switches the environment's
// traffic on 3 s after the game starts, and vehicles made from the shipped templates appear on
// the lanes and drive along them.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "level/game_play_manager.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/traffic/road_traffic.h"
#include "platform/traffic/traffic_vehicle.h"

namespace stuntcar::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

void Advance(engine::World& world, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.Frame(kFrame);
}

TEST(LevelTraffic, TimeTrailLevelShowsMovingTrafficAfterItsStart) {
  engine::ClearDataAssetCache();
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store.get());
  store->SetInt("Mode", 0);
  store->SetInt("Level", 0);
  store->SetInt("Environment", 2);
  UserPrefs::ResetRunState();
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;  // the game starts at once
  {
    engine::LogCapture log;
    engine::World world(2);
    world.MakeCurrent();
    auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
    ASSERT_TRUE(scenes.LoadSceneNow("Desert"));
    world.Frame(kFrame);
    GamePlayManager* level = GamePlayManager::Instance.Get();
    ASSERT_TRUE(level && level->AITraffic);
    engine::RoadTraffic& traffic = *level->AITraffic;
    Advance(world, 2.8f);
    EXPECT_FALSE(traffic.gameObject().ActiveSelf());
    Advance(world, 0.4f);
    ASSERT_TRUE(traffic.gameObject().ActiveSelf());

    Advance(world, 3.f);
    std::map<engine::TrafficVehicle*, glm::vec3> seen;
    for (engine::TrafficVehicle* v : traffic.ActiveVehicles()) seen[v] = v->transform().Position();
    ASSERT_FALSE(seen.empty()) << "no traffic vehicle appeared";
    EXPECT_LE(static_cast<int>(seen.size()), traffic.vehicleCount);
    Advance(world, 2.f);
    int moved = 0;
    for (auto& [v, at] : seen)
      if (v->gameObject().ActiveSelf() && v->IsDriving() &&
          glm::distance(v->transform().Position(), at) > 5.f)
        ++moved;
    EXPECT_GT(moved, 0) << "no vehicle drove on";
    for (const auto& line : log.Lines())
      EXPECT_EQ(line.text.find("RoadTraffic"), std::string::npos) << line.text;
  }
  ScriptableobjectManager::Keys().IsRestartButtonClicked = false;
  engine::PrefsStore::SetCurrent(nullptr);
  engine::ClearDataAssetCache();
}

}  // namespace
}  // namespace stuntcar::test
