// The track tool's builder: a small description becomes a scene, a waypoint set and layouts
// that load and drive; descriptions that cannot make a track are refused with the place named.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "level/finish/finish_point.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/stunt_mode_model.h"
#include "level/track/layout_walk.h"
#include "level/track/track_builder.h"
#include "level/track/track_description.h"
#include "level/wreck/ground_reset.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_manager.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_file.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/road_traffic.h"
#include "platform/traffic/traffic_lane.h"

namespace {

// Turns a JSON description into files in memory, writes them under a temporary assets root and
// loads them back through the engine, so the checks see what a game would load. Build does the
// first step and Write the second, which must come before a scene, waypoint set or layout is
// loaded. The assets root is process-wide, so the fixture swaps it around each test. The base text
// holds a closed ring road and a raised straight course; some tests edit it by searching for exact
// fragments, so its spelling and spacing matter to them.
const char* kDescription = R"({
  "environment": "Mini", "seed": 3,
  "ground": {"size": 500},
  "roads": [{"name": "Ring", "width": 12, "aiLines": [0],
             "points": [[0, 0], [150, 0], [150, 150], [0, 150]],
             "features": [{"type": "jump", "at": 60, "length": 12, "height": 2, "gap": 8},
                          {"type": "surface", "at": 200, "length": 60, "surface": "Snow"}]}],
  "props": [{"kind": "Pine", "count": 8}],
  "layouts": [{"name": "Full", "road": "Ring", "start": 10, "opponents": 4},
              {"name": "Level2", "origin": [0, 30, 300], "opponents": 0,
               "course": {"name": "Air", "closed": false, "width": 10, "deck": 1,
                          "points": [[0, 0, 0], [0, 0, 260]],
                          "features": [{"type": "platforms", "at": 40, "length": 160, "size": 30,
                                        "gap": 6, "offset": 3, "height": 1, "kick": 1}]}}]
})";

class TrackTool : public ::testing::Test {
 protected:
  // The root carries the test's name, so two tests never share a directory, and it is emptied
  // first in case an earlier run ended before its clean-up. The old root has to be read before the
  // new one is set, or there would be nothing to go back to.
  TrackTool() {
    root = std::filesystem::temp_directory_path() /
           ("stuntcar-track-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    old_root = engine::AssetsRoot();
    engine::SetAssetsRoot(root);
    // Tests write meshes under the same names, such as Meshes/Mini/RingRoad, so a mesh cached from
    // another root must not be served here.
    engine::MeshFile::ClearCache();
    world.MakeCurrent();
  }
  // Runs while the world member still exists, since members are destroyed after this body. The
  // root goes back before the directory is removed, so the engine is never left pointing at a
  // deleted one.
  ~TrackTool() override {
    engine::SetAssetsRoot(old_root);
    engine::MeshFile::ClearCache();
    std::filesystem::remove_all(root);
  }
  // Parsing and building both report failure as an empty result with the reason in error, so a
  // caller need not know which of the two stages refused the text.
  std::optional<track::BuiltTrack> Build(const std::string& text, std::string* error) {
    std::optional<track::TrackDescription> d = track::TrackDescription::Parse(text, "test", error);
    if (!d) return std::nullopt;
    return track::TrackBuilder::Build(*d, error);
  }
  // Returns void because the ASSERT macros need that; a failed one ends this helper and marks the
  // test as failed, but does not stop the test that called it.
  void Write(const track::BuiltTrack& built) {
    for (const auto& [path, text] : built.files) {
      // The paths are relative and nested, as in Meshes/Mini/RingRoad.json, and opening a file for
      // writing creates no directories, so the parents must exist first.
      std::filesystem::create_directories((root / path).parent_path());
      // Binary mode keeps the text byte for byte as the builder made it, with no line-ending
      // conversion.
      std::ofstream(root / path, std::ios::binary) << text;
    }
    // The scene list is not among the builder's files, so it is written by hand. Its directory
    // exists by now because scenes/Mini.json was written above.
    std::ofstream(root / "scenes/build.json") << R"(["Mini"])";
    std::vector<engine::NavBuildSource> sources;
    // Each source gets its own shared copy of the mesh, so the built track stays unchanged and can
    // still be inspected afterwards.
    for (const engine::Mesh& m : built.navInput)
      sources.push_back({std::make_shared<const engine::Mesh>(m)});
    std::string error;
    auto nav = engine::NavMeshData::Build(sources, engine::NavBuildSettings{}, &error);
    ASSERT_TRUE(nav) << error;
    std::filesystem::create_directories(root / "NavMesh");
    // The file name follows the scene's name, Mini, and takes its extension from the nav mesh
    // class, so a change of extension there needs no change here.
    ASSERT_TRUE(nav->Save(
        root / ("NavMesh/Mini" + std::string(engine::NavMeshData::kFileExtension)), &error));
  }

  std::filesystem::path root, old_root;
  engine::World world{1};
};

TEST_F(TrackTool, BuiltLayoutsLoadStandOnTheRoadAndReachTheirEnd) {
  std::string error;
  std::optional<track::BuiltTrack> built = Build(kDescription, &error);
  ASSERT_TRUE(built) << error;
  // One file of each kind, plus one mesh for the road and one for its snow stretch, which shows
  // that a surface feature gets a mesh of its own.
  for (const char* file : {"scenes/Mini.json", "Waypoints/Mini.json", "Levels/Mini/Full.json",
                           "Levels/Mini/Level2.json", "Timelines/Mini/Overview.json",
                           "Meshes/Mini/RingRoad.json", "Meshes/Mini/RingSnow.json"})
    EXPECT_TRUE(built->files.count(file)) << file;
  EXPECT_FALSE(built->navInput.empty());
  Write(*built);
  auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
  ASSERT_TRUE(scenes.LoadSceneNow("Mini"));
  // Traffic waits switched off, with two looping lanes along the closed road.
  engine::GameObject* traffic = world.Find("Environment/AITraffic", true);
  // The lookup passes true because the traffic object is switched off; the next check relies on
  // finding it in that state.
  ASSERT_NE(traffic, nullptr);
  EXPECT_FALSE(traffic->ActiveSelf());
  EXPECT_NE(traffic->GetComponent<engine::RoadTraffic>(), nullptr);
  const auto lanes = traffic->GetComponentsInChildren<engine::TrafficLane>(true);
  ASSERT_EQ(lanes.size(), 2u);
  for (auto* lane : lanes) {
    EXPECT_TRUE(lane->loop);
    // A lane's children are its points. A handful would cut the ring's corners, so at least eight
    // are asked for.
    EXPECT_GE(lane->transform().ChildCount(), 8);
  }
  // WalkLayout answers with an empty string on success, so comparing with "" prints its message
  // when the walk fails. Both layouts are walked in the same world, one after the other.
  EXPECT_EQ(stuntcar::test::WalkLayout(world, "Levels/Mini/Full", "Waypoints/Mini"), "");
  EXPECT_EQ(stuntcar::test::WalkLayout(world, "Levels/Mini/Level2", "Waypoints/Mini"), "");
}

// A checkpoint reads as a gate over its road: a line across the whole 12 m width between two
// posts at the edges, under a bar.
TEST_F(TrackTool, CheckpointGatesSpanTheirRoad) {
  std::string error;
  std::optional<track::BuiltTrack> built = Build(kDescription, &error);
  ASSERT_TRUE(built) << error;
  Write(*built);
  // The waypoint set is enough for this test, so no scene is loaded; the files still have to be
  // written first, as the set is read from the assets root.
  engine::GameObject* waypoints = engine::Instantiate("Waypoints/Mini");
  ASSERT_NE(waypoints, nullptr);
  engine::GameObject* gate = world.Find("Waypoints/PlayerWayPoint/CP0000/Marker", true);
  ASSERT_NE(gate, nullptr);
  // One renderer for the whole gate: the line across the road, the posts outside its edges and
  // the bar over it (the road is 12 m wide).
  auto* renderer = gate->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  engine::SharedMesh mesh = renderer->mesh();
  ASSERT_TRUE(mesh);
  // The bounds are in the mesh's own space, so they can be held against half the road's width, 12
  // / 2 = 6, wherever the gate stands and whichever way it faces.
  const engine::Bounds b = mesh->ComputeBounds();
  EXPECT_GE(b.max.x, 6.f);
  EXPECT_LE(b.min.x, -6.f);
  // The line must come down to the road surface, while the bar's top must be more than 5 m up,
  // leaving room for cars beneath.
  EXPECT_LT(b.min.y, 0.05f);
  EXPECT_GT(b.max.y, 5.f);
  // No children means that no part of the gate is left as a separate object beside the one mesh.
  EXPECT_EQ(gate->transform().ChildCount(), 0);
}

// Markers and stunt spots stand where the level's rules need them: a finish line near the end of
// the course, fall volumes level under the deck all along it, a spot just past the stunt ramp.
TEST_F(TrackTool, MarkersAndStuntSpotsArePosedAlongTheCourse) {
  std::string text = kDescription;
  // This fragment closes the feature, the feature list, the course and the layout. The replacement
  // reopens that ending, so it must close the same brackets again after adding the ramp, the
  // stunts and the markers.
  const std::string course_features = R"("kick": 1}]}})";
  text.replace(text.find(course_features), course_features.size(),
               R"("kick": 1}, {"type": "ramp", "at": 215, "length": 10, "height": 1, "stunt": 3}]},
               "stunts": [3],
               "markers": [{"kind": "FinishPoint", "at": 10, "fromEnd": true},
                           {"kind": "GroundReset", "at": 0, "spacing": 50, "height": -10,
                            "size": [0, 4, 54], "level": true}]})");
  std::string error;
  std::optional<track::BuiltTrack> built = Build(text, &error);
  ASSERT_TRUE(built) << error;
  Write(*built);
  auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
  ASSERT_TRUE(scenes.LoadSceneNow("Mini"));
  engine::GameObject* layout = engine::Instantiate("Levels/Mini/Level2");
  ASSERT_NE(layout, nullptr);

  engine::GameObject* finish = world.Find("Level2/Markers/FinishPoint0", true);
  ASSERT_NE(finish, nullptr);
  EXPECT_NE(finish->GetComponent<FinishPoint>(), nullptr);
  auto* gate = finish->GetComponent<engine::BoxCollider>();
  ASSERT_NE(gate, nullptr);
  // As a trigger it reports the car without stopping it.
  EXPECT_TRUE(gate->IsTrigger());
  EXPECT_FLOAT_EQ(gate->Size().x, 10 + 16);  // across the road and beyond both edges
  // The course starts at z = 300 and is 260 m long, so 10 m back from its end is z = 550. The
  // height stays that of the origin, 30.
  EXPECT_NEAR(finish->transform().Position().z, 300 + 260 - 10, 1.5f);
  EXPECT_NEAR(finish->transform().Position().y, 30, 1.f);

  int volumes = 0;
  for (engine::Transform* child : world.Find("Level2/Markers", true)->transform().Children()) {
    // The finish line is a child of the same parent, so children without a GroundReset are passed
    // over rather than counted.
    if (!child->gameObject().GetComponent<GroundReset>()) continue;
    ++volumes;
    // A height of -10 is measured from the course at 30, which puts the volumes near y = 20.
    EXPECT_NEAR(child->Position().y, 30 - 10, 1.f) << child->gameObject().Name();
    EXPECT_NEAR(glm::dot(child->Up(), glm::vec3(0, 1, 0)), 1.f, 1e-4f);
  }
  EXPECT_EQ(volumes, 6);  // 0, 50, ..., 250 along a 260 m course

  auto* model = layout->GetComponent<StartingPointModel>();
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->Stunts.size(), 1u);
  ASSERT_TRUE(model->Stunts[0]);
  // The ramp runs from 215 to 215 + 10 = 225 along the course, so a spot past it lies beyond z =
  // 525.
  EXPECT_GT(model->Stunts[0]->transform().Position().z, 300 + 225);
  EXPECT_NE(model->Stunts[0]->EndPointMeshRenderer.Get(), nullptr);
  EXPECT_NE(model->Stunts[0]->InnerMarker(), nullptr);
  EXPECT_NE(model->Stunts[0]->NextBeacon(), nullptr);
  EXPECT_TRUE(model->YellowCheckpointMaterial && model->GreenCheckpointMaterial &&
              model->GreenFinalCheckpointMaterial);
}

TEST_F(TrackTool, SameDescriptionGivesTheSameFiles) {
  std::string error;
  // The pines are given as a count with no positions, so their places are the builder's choice and
  // must come out the same both times.
  std::optional<track::BuiltTrack> a = Build(kDescription, &error), b = Build(kDescription, &error);
  ASSERT_TRUE(a && b) << error;
  // Compares paths and full contents, so even a difference in number formatting or key order would
  // fail.
  EXPECT_EQ(a->files, b->files);
}

TEST_F(TrackTool, SceneTemplatesFollowTheEnvironment) {
  std::string text = kDescription;
  // The 9 is the length of the replaced text, "seed": 3, and has to change with it.
  text.replace(text.find(R"("seed": 3)"), 9,
               R"("seed": 3, "templates": ["Level/GamePlay", "Level/Hud"])");
  std::string error;
  std::optional<track::BuiltTrack> built = Build(text, &error);
  ASSERT_TRUE(built) << error;
  const auto scene = nlohmann::ordered_json::parse(built->files.at("scenes/Mini.json"));
  // The environment comes first, then one object per template in the order of the description.
  ASSERT_EQ(scene["objects"].size(), 3u);
  EXPECT_EQ(scene["objects"][0]["name"], "Environment");
  // Equality on the whole object also shows that nothing but the template's name is written.
  EXPECT_EQ(scene["objects"][1], (nlohmann::ordered_json{{"template", "Level/GamePlay"}}));
  EXPECT_EQ(scene["objects"][2], (nlohmann::ordered_json{{"template", "Level/Hud"}}));
}

TEST_F(TrackTool, DescriptionsThatCannotMakeATrackAreRefused) {
  struct Case {
    const char* change_from;
    const char* change_to;
    const char* error;
  };
  // Each row makes one edit to the base text. Several depend on its numbers: platforms 30 m long
  // from 40 on with gaps of 6 put a start at 73 inside the first gap, 70 to 76, and a course moved
  // to x = 150, z = 20 runs along the ring's side from (150, 0) to (150, 150).
  const Case cases[] = {
      {R"("kind": "Pine")", R"("kind": "Castle")", "props[0].kind: unknown prop kind"},
      {R"("at": 200, "length": 60, "surface": "Snow")",
       R"("at": 200, "length": 60, "surface": "Ice")", "roads[0].features[1].surface"},
      {R"("at": 60, "length": 12)", R"("at": 5, "length": 12)", "roads[0].features[0]: runs from"},
      {R"("start": 10, "opponents": 4)", R"("start": 10, "opponents": 9)", "layouts[0].opponents"},
      {R"("road": "Ring")", R"("road": "Square")", "layouts[0].road: no road named"},
      {R"("opponents": 0,)", R"("opponents": 0, "start": 73,)",
       "layout \"Level2\": the start is not on drivable road"},
      {R"("seed": 3)", R"("seed": 3, "weather": 1)", "weather"},
      {R"("opponents": 0,)", R"("opponents": 0, "markers": [{"kind": "Castle"}],)",
       "layouts[1].markers[0].kind: unknown marker kind"},
      {R"("opponents": 0,)",
       R"("opponents": 0, "markers": [{"kind": "GroundReset", "spacing": 1}],)",
       "layouts[1].markers[0].spacing"},
      // The course has no stunt features, so it can have no stunt spots.
      {R"("opponents": 0,)", R"("opponents": 0, "stunts": [1],)", "layouts[1].stunts"},
      {R"("origin": [0, 30, 300])", R"("origin": [150, 0, 20])", "overlap near"},
      {R"("seed": 3)", R"("seed": 3, "templates": ["../Rig"])",
       "templates[0]: must be a resource path"},
      // The ring turns left at its corners: a bank leaning right there tips cars off.
      {R"("surface": "Snow"}]}])",
       R"("surface": "Snow"}, {"type": "bank", "at": 120, "length": 60, "bank": 12}]}])",
       "roads[0].features[2]: the bank of 12 degrees leans out of its bend"},
      // A car standing on a ramp's slope at the start cannot get going.
      {R"("surface": "Snow"}]}])",
       R"("surface": "Snow"}, {"type": "ramp", "at": 6, "length": 6, "height": 1, "width": 6,
                                "offset": -3}]}])",
       "layout \"Full\": the player's start stands on the ramp"},
  };
  for (const Case& c : cases) {
    std::string text = kDescription;
    const std::size_t at = text.find(c.change_from);
    // Without this stop, a fragment that no longer occurs in the base text would make replace
    // throw instead of naming the row at fault.
    ASSERT_NE(at, std::string::npos) << c.change_from;
    text.replace(at, std::string(c.change_from).size(), c.change_to);
    // Fresh for each row, so a message left by the row before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(Build(text, &error)) << c.change_to;
    // A part of the message is enough, which lets rows name just the place in the description and
    // leave the wording free.
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

}  // namespace
