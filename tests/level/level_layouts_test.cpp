// Every level the data names, built the way the game builds it: its environment's scene with the
// level rig, the layout and the car. Each must set up, put the car on the road and have a lap
// line the player's checkpoints lead back to.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_store.h"
#include "platform/traffic/road_traffic.h"
#include "platform/ui/text.h"
#include "ui/hud/game_play_ui_manager.h"

namespace stuntcar::test {
namespace {

struct Level {
  int mode, level;
};

// A checkpoint marked as the lap line can be reached from the start by the route's links.
bool LapLineReachable(const WayPointCheckPoint& start) {
  std::deque<const WayPointCheckPoint*> todo;
  std::set<const WayPointCheckPoint*> seen;
  for (const auto& next : start.NextPossibleCheckPoint)
    if (next) todo.push_back(next.Get());
  while (!todo.empty()) {
    const WayPointCheckPoint* c = todo.front();
    todo.pop_front();
    if (!seen.insert(c).second) continue;
    if (c->WayPointTypeState == WayPointStatus::End) return true;
    for (const auto& next : c->NextPossibleCheckPoint)
      if (next) todo.push_back(next.Get());
  }
  return false;
}

class LayoutWalk : public ::testing::TestWithParam<int> {};

TEST_P(LayoutWalk, EveryLevelOfTheEnvironmentBuildsOnTheRoad) {
  const int environment = GetParam();
  engine::ClearDataAssetCache();
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store.get());
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;  // no opening to wait for

  // The levels that play in this environment (the endless racer has its own scene).
  auto modes = engine::LoadDataAsset<ModesScriptableObject>(ScriptableobjectManager::kModesData);
  auto envs =
      engine::LoadDataAsset<EnvironmentScriptableObject>(ScriptableobjectManager::kEnvironmentData);
  ASSERT_TRUE(modes && envs);
  const std::string scene = envs->_EnvironmentsData[environment].SceneName;
  std::vector<Level> levels;
  for (int m = 0; m <= static_cast<int>(Mode::AirBorne); ++m)
    for (int l = 0; l < static_cast<int>(modes->_ModesData[m].LevelsData.size()); ++l)
      if (static_cast<int>(modes->_ModesData[m].LevelsData[l].Environment) == environment)
        levels.push_back({m, l});
  ASSERT_FALSE(levels.empty()) << scene;
  // The gameplay tutorial plays in the desert (mode -1 here).
  if (environment == static_cast<int>(EnvironmentType::Desert)) levels.push_back({-1, 0});

  for (const Level& lv : levels) {
    SCOPED_TRACE(scene + " mode " + std::to_string(lv.mode) + " level " + std::to_string(lv.level));
    store->SetInt("Tutorial", lv.mode < 0 ? 1 : 0);
    store->SetInt("Mode", std::max(lv.mode, 0));
    store->SetInt("Level", lv.level);
    store->SetInt("Environment", environment);
    ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
    UserPrefs::ResetRunState();
    engine::World world(3);
    world.MakeCurrent();
    auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
    ASSERT_TRUE(scenes.LoadSceneNow(scene));
    world.BeginBuild();
    ASSERT_NE(engine::Instantiate("Templates/LevelRig"), nullptr);
    world.EndBuild();
    world.Frame(1.f / 60.f);
    world.Frame(1.f / 60.f);

    GamePlayManager* level = GamePlayManager::Instance.Get();
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->SetupFailed());
    ASSERT_TRUE(level->_Car);
    // The rig found the environment's traffic where it has some; it follows the player car,
    // except in the gameplay tutorial, which has none.
    if (world.Find("Environment/AITraffic", true)) {
      ASSERT_TRUE(level->AITraffic);
      if (lv.mode >= 0) EXPECT_EQ(level->AITraffic->player.Get(), level->_Car.Get());
    }
    // The first thing under the car is the road (not the ground beside it): the scene's roads or
    // the layout's own.
    const glm::vec3 at = level->_Car->transform().Position();
    engine::GameObject* roads = world.Find("Environment/Roads", true);
    ASSERT_NE(roads, nullptr);
    bool on_road = false;
    for (const auto& hit :
         engine::Physics::RaycastAll(at + glm::vec3(0, 3, 0), glm::vec3(0, -1, 0), 8.f)) {
      if (!hit.collider || hit.collider->transform().IsChildOf(level->_Car->transform())) continue;
      const engine::Transform& under = hit.collider->transform();
      on_road = under.IsChildOf(roads->transform()) ||
                under.IsChildOf(level->_StartingPointModel->transform());
      break;
    }
    EXPECT_TRUE(on_road) << "car at " << at.x << ", " << at.y << ", " << at.z;
    // The restart opening started the game at once: the HUD shows the start toast.
    GamePlayUiManager* hud = GamePlayUiManager::instance.Get();
    ASSERT_NE(hud, nullptr);
    if (lv.mode != static_cast<int>(Mode::Chase) || lv.level != 0) {
      ASSERT_TRUE(hud->ToastTxt);
      EXPECT_EQ(hud->ToastTxt->text, "Start!");
    }
    WayPointCheckPoint* start = level->PlayerStartCheckPoint();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(LapLineReachable(*start));
  }
  ScriptableobjectManager::Keys().IsRestartButtonClicked = false;
  engine::PrefsStore::SetCurrent(nullptr);
  engine::ClearDataAssetCache();
}

// Beach, Winter, Desert, NightBeach, Stunt, AirBorne.
INSTANTIATE_TEST_SUITE_P(Environments, LayoutWalk, ::testing::Range(0, 6));

}  // namespace
}  // namespace stuntcar::test
