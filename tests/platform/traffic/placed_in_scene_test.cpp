// The navigation, traffic and minimap components as a scene file places them: fields and
// references read from JSON, traffic off until its object is enabled.

#include <gtest/gtest.h>

#include "platform/assets/scene_builder.h"
#include "platform/assets/temp_assets.h"
#include "platform/core/world.h"
#include "platform/minimap/map_icon.h"
#include "platform/minimap/minimap.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/nav_test_meshes.h"
#include "platform/traffic/road_traffic.h"
#include "platform/traffic/traffic_lane.h"

namespace engine {
namespace {

// Builds a small level from JSON the way a scene file would and follows it through two simulated
// seconds. The nav mesh and the vehicle template are written to disk first, then SceneBuilder
// creates the objects and resolves their references, and the test reads the components back. The
// Traffic object starts inactive, so the first second must produce no vehicles and the second,
// after SetActive, must produce them.
TEST(PlacedInScene, FieldsAndReferencesComeFromTheSceneFile) {
  test::TempAssets assets;
  std::string error;
  auto data = NavMeshData::Build({{test::FlatGrid("Road", -20, -20, 20, 600, 4.f)}},
                                 test::TestBuildSettings(), &error);
  ASSERT_TRUE(data) << error;
  // Saved before the scene is built, because the NavMeshSurface loads it during the build. The
  // scene names it NavMesh/Level, without the extension.
  ASSERT_TRUE(data->Save(assets.Root() / "NavMesh" / "Level.navmesh", &error)) << error;
  assets.Write("Traffic/Plain.json", R"({"object": {"name": "Plain", "components": [
    {"type": "TrafficVehicle", "minPossibleSpeed": 50, "maxPossibleSpeed": 70}]}})");

  World world;
  SceneBuilder builder(world, "scenes/Test.json");
  builder.BuildList(Json::parse(R"([
    {"name": "Nav", "components": [{"type": "NavMeshSurface", "navMeshData": "NavMesh/Level"}]},
    {"name": "Player", "components": [{"type": "MapIcon", "icon": "Player"},
                                       {"type": "NavMeshObstacle", "size": {"x": 2, "y": 1.5, "z": 4.5}}]},
    {"name": "MapCamera"},
    {"name": "Canvas", "children": [{"name": "MiniMap", "components": [
      {"type": "Minimap", "target": "Player", "mapCamera": "MapCamera", "viewSize": 237}]}]},
    {"name": "AICAR1", "position": [0, 0, 20], "children": [{"name": "Navigator", "components": [
      {"type": "NavMeshAgent", "radius": 3, "height": 1, "angularSpeed": 10,
       "obstacleAvoidanceType": 4, "avoidancePriority": 0}]}]},
    {"name": "Traffic", "active": false, "components": [{"type": "RoadTraffic", "player": "Player",
      "minSpawnDistance": 100, "vehicleCount": 2, "vehicleTemplates": ["Traffic/Plain"]}],
     "children": [
      {"name": "LaneA", "components": [{"type": "TrafficLane", "next": "Traffic/LaneB"}],
       "children": [{"name": "W0", "position": [0, 0, 200]}, {"name": "W1", "position": [0, 0, 300]}]},
      {"name": "LaneB", "components": [{"type": "TrafficLane", "spawnPoints": false}],
       "children": [{"name": "W0", "position": [0, 0, 300]}, {"name": "W1", "position": [0, 0, 600]}]}
     ]}
  ])"),
                    nullptr);
  // Stops here if a field or reference was refused, since the lookups below dereference what they
  // find.
  ASSERT_EQ(builder.ErrorCount(), 0);
  ASSERT_TRUE(NavSystem::Of(world).navMesh()) << "the surface loaded its file";

  NavMeshAgent* agent = world.Find("AICAR1/Navigator")->GetComponent<NavMeshAgent>();
  // The scene gives this enum as the number 4, which must arrive as High.
  EXPECT_EQ(agent->obstacleAvoidanceType, ObstacleAvoidance::High);
  EXPECT_FLOAT_EQ(agent->radius, 3.f);
  // The agent stands at z 20 and is sent along the grid before any frame runs; its movement is
  // checked at the end.
  EXPECT_TRUE(agent->SetDestination({0, 0, 100}));

  Minimap* map = world.Find("Canvas/MiniMap")->GetComponent<Minimap>();
  // The scene holds only the name Player; the reference must lead to the very same object.
  EXPECT_EQ(map->target.Get(), world.Find("Player"));
  EXPECT_FLOAT_EQ(map->viewSize, 237.f);

  // The extra true lets Find reach objects that are inactive, as everything under Traffic still
  // is.
  GameObject* traffic_object = world.Find("Traffic", true);
  RoadTraffic* traffic = traffic_object->GetComponent<RoadTraffic>();
  TrafficLane* lane_a = world.Find("Traffic/LaneA", true)->GetComponent<TrafficLane>();
  // LaneA names LaneB before LaneB appears in the list, so references must be resolved after the
  // objects exist.
  EXPECT_EQ(lane_a->next.Get(), world.Find("Traffic/LaneB", true)->GetComponent<TrafficLane>());
  // Sixty frames of 1/60 s make one second.
  for (int i = 0; i < 60; ++i) world.Frame(1 / 60.f);
  EXPECT_TRUE(traffic->ActiveVehicles().empty()) << "off while its object is";
  traffic_object->SetActive(true);
  for (int i = 0; i < 60; ++i) world.Frame(1 / 60.f);
  ASSERT_EQ(traffic->Lanes().size(), 2u);
  // Two vehicles are wanted but one appears: LaneB has spawnPoints off, and the last waypoint of
  // LaneA does not serve as a spawn point, which leaves W0 at z 200.
  ASSERT_EQ(traffic->ActiveVehicles().size(), 1u) << "LaneA has the only spawn waypoint";
  EXPECT_EQ(traffic->UsedSpawnWaypoints().size(), 1u);
  // Both seconds count here, as the agent has been under way since the first frame.
  EXPECT_GT(agent->gameObject().transform().Position().z, 20.5f) << "the navigator moves";
  EXPECT_EQ(map->Center(), world.Find("Player")->transform().Position());
}

}  // namespace
}  // namespace engine
