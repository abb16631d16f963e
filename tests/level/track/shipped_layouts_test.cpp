// Every level layout the data names, and the gameplay tutorial's, in its environment scene: the
// scene loads, the layout stands the player on the road and its end checkpoint can be reached.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "data/enumerations.h"
#include "level/track/layout_walk.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

using Json = nlohmann::json;

Json ReadAsset(const std::string& resource) {
  std::ifstream in(engine::AssetsRoot() / (resource + ".json"));
  return Json::parse(in);
}

TEST(ShippedLayouts, EveryLayoutOfTheDataLoadsStandsOnTheRoadAndReachesItsEnd) {
  const Json modes = ReadAsset("ScriptableObject/ModesData")["_ModesData"];
  const Json environments = ReadAsset("ScriptableObject/EnvironmentData");
  const Json& envs = environments["_EnvironmentsData"];
  // Scene -> (layout resource -> waypoint set), so each scene loads once.
  std::map<std::string, std::map<std::string, std::string>> wanted;
  for (const Json& mode : modes) {
    for (const Json& level : mode["LevelsData"]) {
      const Json& env = envs[level["Environment"].get<int>()];
      if (env["SceneName"] == "Endless") continue;  // the endless racer builds its own road
      const std::string name =
          mode["IsLevelNumberBased"].get<bool>()
              ? std::string(EnumName(static_cast<Level>(level["LevelIndex"].get<int>())))
              : std::string(EnumName(static_cast<LapLength>(level["LapLength"].get<int>())));
      wanted[env["SceneName"]][env["EnvironmentStartingPointPath"].get<std::string>() + name] =
          env["WayPointsData"];
    }
  }
  const Json tutorial = ReadAsset("ScriptableObject/LevelData")["TutorialData"];
  const Json& tutorial_env = envs[tutorial["Environment"].get<int>()];
  wanted[tutorial_env["SceneName"]][environments["TutorialWayPointsData"]] =
      tutorial_env["WayPointsData"];
  ASSERT_EQ(wanted.size(), 6u) << "Beach, Winter, Desert, NightBeach, Stunt, AirBorne";

  for (const auto& [scene, layouts] : wanted) {
    SCOPED_TRACE(scene);
    engine::World world(1);
    world.MakeCurrent();
    auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
    {
      engine::LogCapture log;
      ASSERT_TRUE(scenes.LoadSceneNow(scene));
      for (const auto& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    // The layouts are walked one by one here, so the scene's own level stays out of it.
    if (engine::GameObject* rig = world.Find("LevelRig")) rig->SetActive(false);
    for (const auto& [layout, waypoints] : layouts)
      EXPECT_EQ(stuntcar::test::WalkLayout(world, layout, waypoints), "") << layout;
  }
}

}  // namespace
