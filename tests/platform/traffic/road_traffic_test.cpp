// Road traffic: where vehicles appear, how they drive and keep their distance, recycling behind
// the player, the used spawn waypoints, the game's hooks, and repeatable runs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/temp_assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_filter.h"
#include "platform/traffic/road_traffic.h"
#include "platform/traffic/traffic_lane.h"
#include "platform/traffic/traffic_vehicle.h"

namespace engine {
namespace {

// Runs RoadTraffic in small worlds and checks where vehicles are placed, how they move and when
// they are taken back. The fixture writes vehicle templates as JSON, and TrafficScene builds a
// world with a player and an inactive traffic object that the lanes hang under. A test changes
// settings and adds lanes first, then calls On to start the traffic and Run to step frames.
// TrafficTestVehicle counts its hook calls, so the tests can see activations and reuse. Speeds are
// in km/h; dividing by 3.6 gives units per second.
constexpr float kFrame = 1 / 60.f;

// The game's kind of extension: scales the range once, removes a vehicle stopped for 3 s.
class TrafficTestVehicle : public TrafficVehicle {
 public:
  bool IsSpeedSet = false;
  int activations = 0, updates = 0;
  float stopped_for = 0.f;

 protected:
  // Called on each placement, before the target speed is drawn. The flag stays set while the
  // vehicle is parked: a Van goes from 80..120 to 40..60 once, where a second halving would give
  // 20..30.
  void OnActivated() override {
    ++activations;
    if (IsSpeedSet) return;
    IsSpeedSet = true;
    minPossibleSpeed /= 2;
    maxPossibleSpeed /= 2;
  }
  // Time at 2 km/h or less adds up and a faster frame sets it back to zero, so separate short
  // stops are not summed. This runs for halted vehicles too, which is how a crashed one gets back
  // to the pool.
  void VehicleUpdate() override {
    ++updates;
    stopped_for = CurrentSpeed() <= 2.f ? stopped_for + Time::deltaTime() : 0.f;
    if (stopped_for > 3.f) {
      // Cleared before handing the vehicle back, since the same object is placed again later and
      // must not start with three seconds already counted.
      stopped_for = 0.f;
      Despawn();
    }
  }
};
REGISTER_COMPONENT(TrafficTestVehicle)

class TrafficScene {
 public:
  // The player stands at the origin facing +x, so a larger x is ahead of it. The traffic object
  // stays inactive until On, which lets a test add lanes and change settings first.
  explicit TrafficScene(std::uint64_t seed = 7) : world(seed) {
    player = &world.CreateObject("Player");
    player->transform().SetRotation(Transform::LookRotation({1, 0, 0}));
    root = &world.CreateObject("Traffic");
    root->SetActive(false);
    traffic = root->AddComponent<RoadTraffic>();
    traffic->player = player;
    // Vehicles are placed 200 to 400 away; the despawn distance lies beyond that, so a fresh one
    // is not already too far. With the view at 150, distance alone hides the spawn points unless a
    // test changes these.
    traffic->minSpawnDistance = 200.f;
    traffic->maxSpawnDistance = 400.f;
    traffic->despawnDistance = 450.f;
    traffic->viewDistance = 150.f;
    traffic->vehicleCount = 4;
    traffic->vehicleTemplates = {"Traffic/Van", "Traffic/Truck"};
  }
  // The lane hangs under the traffic object, so it is switched on and off with it. Its waypoints
  // are its children in the order of points, and exist before the component is added.
  TrafficLane* Lane(const char* name, std::vector<glm::vec3> points, bool loop = false) {
    GameObject& lane = world.CreateObject(name, &root->transform());
    for (std::size_t i = 0; i < points.size(); ++i)
      world.CreateObject(fmt::format("W{}", i), &lane.transform())
          .transform()
          .SetPosition(points[i]);
    TrafficLane* l = lane.AddComponent<TrafficLane>();
    l->loop = loop;
    return l;
  }
  // A straight lane along +x (or -x) every `step` units.
  TrafficLane* Straight(const char* name, float x0, float x1, float step, float z) {
    std::vector<glm::vec3> pts;
    const float dir = x1 > x0 ? 1.f : -1.f;
    // The small tolerance keeps the end point in spite of rounding, and dir makes the same test
    // work downwards: 2000 to 0 by 20 gives 101 points.
    for (float x = x0; dir * (x1 - x) >= -1e-3f; x += dir * step) pts.push_back({x, 0, z});
    return Lane(name, pts);
  }
  void On() { root->SetActive(true); }
  void Run(float seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) world.Frame(kFrame);
  }
  // For scenes whose templates all use TrafficTestVehicle; a plain TrafficVehicle would come out
  // as a null pointer.
  std::vector<TrafficTestVehicle*> Vehicles() {
    std::vector<TrafficTestVehicle*> out;
    for (TrafficVehicle* v : traffic->ActiveVehicles())
      out.push_back(dynamic_cast<TrafficTestVehicle*>(v));
    return out;
  }

  World world;
  GameObject* player;
  GameObject* root;
  RoadTraffic* traffic;
};

class RoadTrafficTest : public ::testing::Test {
 protected:
  RoadTrafficTest() {
    // The hook halves the ranges of Van and Truck, to 40..60 and 30; Plain has no such hook and
    // keeps a fixed 50.
    assets.Write("Traffic/Van.json", R"({"object": {"name": "Van", "components": [
      {"type": "TrafficTestVehicle", "minPossibleSpeed": 80, "maxPossibleSpeed": 120}]}})");
    assets.Write("Traffic/Plain.json", R"({"object": {"name": "Plain", "components": [
      {"type": "TrafficVehicle", "minPossibleSpeed": 50, "maxPossibleSpeed": 50}]}})");
    assets.Write("Traffic/Truck.json", R"({"object": {"name": "Truck", "components": [
      {"type": "TrafficTestVehicle", "minPossibleSpeed": 60, "maxPossibleSpeed": 60,
       "length": 8}]}})");
  }
  test::TempAssets assets;
};

// Segment lengths are read once with the waypoints; a lane switched to loop (or back) after that
// still gives each segment the distance between its own two ends.
TEST(TrafficLaneTest, SegmentLengthsAreTheDistancesBetweenEachSegmentsEnds) {
  TrafficScene scene;
  TrafficLane* lane = scene.Lane("Lane", {{0, 0, 0}, {3, 0, 4}, {3, 1, 4}, {-7.5f, 0.25f, 1}});
  // Four waypoints make three segments when open and four when looped, the last running back to
  // waypoint 0. The steps without a refresh change only the flag, so the closing length must be
  // right from the earlier read.
  const struct {
    const char* what;
    bool loop, refresh;
    int segments;
  } steps[] = {{"open", false, true, 3},
               {"looped after the read", true, false, 4},
               {"looped", true, true, 4},
               {"opened after the read", false, false, 3}};
  for (const auto& step : steps) {
    lane->loop = step.loop;
    if (step.refresh) lane->Refresh();
    ASSERT_EQ(lane->SegmentCount(), step.segments) << step.what;
    for (int i = 0; i < lane->SegmentCount(); ++i)
      EXPECT_EQ(lane->SegmentLength(i),
                glm::distance(lane->Waypoint(i), lane->Waypoint(lane->SegmentEnd(i))))
          << step.what << ", segment " << i;
  }
}

TEST_F(RoadTrafficTest, VehiclesAppearAheadBeyondTheMinimumDistanceAndOutOfView) {
  struct Case {
    float min_distance, view_distance, view_angle;
  };
  // First the minimum distance alone puts every spawn beyond the view. Then 60 to 150 is allowed
  // only outside the 50 degree half angle. Last the view covers the whole spawn range, so only the
  // side lane can serve: at x = 200 its angle is 31 degrees, just over the limit of 30.
  for (const Case& c : {Case{200, 150, 100}, Case{60, 150, 100}, Case{60, 600, 60}}) {
    TrafficScene s;
    s.traffic->minSpawnDistance = c.min_distance;
    s.traffic->viewDistance = c.view_distance;
    s.traffic->viewAngle = c.view_angle;
    s.Straight("Ahead", 0, 600, 20, 0);    // in front of the player, in line with its view
    s.Straight("Side", 0, 600, 20, 120);   // off to the side
    s.Straight("Behind", -600, 0, 20, 0);  // behind it
    std::vector<glm::vec3> spawned;
    s.traffic->VehicleSpawned.Add(
        [&](TrafficVehicle& v) { spawned.push_back(v.transform().Position()); });
    s.On();
    s.Run(3.f);
    ASSERT_EQ(s.traffic->ActiveVehicles().size(), 4u) << c.min_distance << " " << c.view_distance;
    for (const glm::vec3& p : spawned) {
      const float d = glm::length(p);
      const float angle = glm::degrees(std::atan2(std::abs(p.z), p.x));
      EXPECT_GE(d, c.min_distance - 1e-3f);
      EXPECT_LE(d, 400.f + 1e-3f);
      EXPECT_GT(p.x, 0.f) << "never behind the player";
      EXPECT_TRUE(d > c.view_distance || angle > c.view_angle / 2) << p.x << "," << p.z;
    }
    EXPECT_EQ(s.traffic->UsedSpawnWaypoints().size(), spawned.size())
        << "each spawn used its own waypoint";
  }
}

TEST_F(RoadTrafficTest, DrivesAlongTheLaneInsideItsSpeedRangeAndThroughTheHook) {
  TrafficScene s;
  s.traffic->vehicleCount = 1;
  s.traffic->vehicleTemplates = {"Traffic/Van"};
  s.Straight("Road", 200, 1200, 50, 0);
  s.On();
  s.Run(0.5f);
  auto vehicles = s.Vehicles();
  ASSERT_EQ(vehicles.size(), 1u);
  TrafficTestVehicle& v = *vehicles[0];
  EXPECT_EQ(v.minPossibleSpeed, 40) << "the activation hook ran before the speed was drawn";
  EXPECT_GE(v.TargetSpeed(), 40.f);
  EXPECT_LE(v.TargetSpeed(), 60.f);
  EXPECT_NEAR(v.CurrentSpeed(), v.TargetSpeed(), 1e-3f);
  const glm::vec3 start = v.transform().Position();
  const int updates = v.updates;
  s.Run(2.f);
  const glm::vec3 end = v.transform().Position();
  // At 40 km/h the vehicle covers 22.2 units in the 2 s, at 60 it covers 33.3.
  EXPECT_NEAR(end.x - start.x, v.TargetSpeed() / 3.6f * 2.f, 0.5f);
  EXPECT_NEAR(end.z, 0.f, 1e-4f);
  EXPECT_GT(v.transform().Forward().x, 0.99f) << "faces its way";
  EXPECT_EQ(v.updates - updates, 120) << "the per-frame hook runs every frame";
}

TEST_F(RoadTrafficTest, StopsBehindThePlayerAndAHaltedVehicle) {
  TrafficScene s;
  s.traffic->vehicleCount = 2;
  s.traffic->vehicleTemplates = {"Traffic/Plain"};
  TrafficLane* entry = s.Lane("Entry", {{300, 0, 0}, {290, 0, 0}});
  TrafficLane* road = s.Straight("Road", 290, -300, 10, 0);
  entry->next = road;
  // Vehicles may start only on Entry, so both come down the same road one behind the other. At 50
  // km/h the 300 units to the player take about 22 s, which the 40 s run leaves room for.
  road->spawnPoints = false;
  s.player->transform().SetPose({0, 0, 0}, Transform::LookRotation({1, 0, 0}));
  s.On();
  s.Run(40.f);
  auto v = s.traffic->ActiveVehicles();
  ASSERT_EQ(v.size(), 2u);
  // Traffic runs towards -x, so after sorting the first entry is the vehicle nearest the player
  // and the second follows it.
  std::sort(v.begin(), v.end(), [](auto* a, auto* b) {
    return a->transform().Position().x < b->transform().Position().x;
  });
  EXPECT_LT(v[0]->CurrentSpeed(), 0.01f);
  // At least 6.55 from the player's position, less 0.05 of tolerance; 2.25 is half of the 4.5 used
  // between two vehicles below.
  EXPECT_GE(v[0]->transform().Position().x, 2.25f + 2.3f + 2.f - 0.05f) << "kept off the player";
  EXPECT_GE(v[1]->transform().Position().x - v[0]->transform().Position().x, 4.5f + 2.f - 0.05f)
      << "kept off the vehicle ahead";

  // Move the player aside: the queue moves on. Halt the first: the second stops behind it.
  s.player->transform().SetPosition({0, 0, 50});
  s.Run(1.f);
  EXPECT_GT(v[0]->CurrentSpeed(), 5.f);
  // Halt leaves the vehicle active in its lane, so the one behind still has to stop for it.
  v[0]->Halt();
  EXPECT_FALSE(v[0]->IsDriving());
  s.Run(4.f);
  EXPECT_LT(v[1]->CurrentSpeed(), 0.01f);
  EXPECT_GE(v[1]->transform().Position().x - v[0]->transform().Position().x, 4.5f + 2.f - 0.05f);
}

TEST_F(RoadTrafficTest, RecyclesBehindThePlayerAndReusesTheSameObjects) {
  TrafficScene s;
  s.traffic->vehicleTemplates = {"Traffic/Van"};
  s.Straight("Road", 0, 5000, 25, 0);
  s.player->transform().SetPose({0, 0, 0}, Transform::LookRotation({1, 0, 0}));
  s.On();
  s.Run(2.f);
  std::vector<TrafficTestVehicle*> first = s.Vehicles();
  ASSERT_EQ(first.size(), 4u);
  // The player races ahead in jumps; the traffic keeps filling in ahead of it.
  for (float x = 500; x <= 4000; x += 500) {
    s.player->transform().SetPosition({x, 0, 0});
    s.Run(2.f);
    for (TrafficTestVehicle* v : s.Vehicles()) {
      // A van placed at 200 and driving at 40 km/h is at about 244 once the first jump to 500 has
      // been run, 256 behind. That is inside the despawn distance of 450, so the check shows that
      // being behind counts sooner.
      const float d = v->transform().Position().x - x;
      EXPECT_TRUE(d >= -200.f) << "a vehicle left far behind was taken back (" << d << ")";
    }
    EXPECT_EQ(s.traffic->ActiveVehicles().size(), 4u);
  }
  EXPECT_LE(s.traffic->ActiveVehicles().size() + s.traffic->ParkedCount(), 8u)
      << "vehicles are reused, not made anew";
  // These pointers stay usable because vehicles taken back are parked, not destroyed.
  for (TrafficTestVehicle* v : first) {
    EXPECT_GT(v->activations, 1) << "every first vehicle came back from the pool";
    EXPECT_EQ(v->minPossibleSpeed, 40) << "a pooled vehicle keeps its scaled range";
  }
}

TEST_F(RoadTrafficTest, UsedSpawnWaypointsWaitForTheClear) {
  for (bool reuse : {false, true}) {
    TrafficScene s;
    s.traffic->vehicleCount = 10;
    s.traffic->reuseSpawnPoints = reuse;
    s.traffic->vehicleTemplates = {"Traffic/Van"};
    // Three spawn waypoints (240, 280, 320) on a lane that ends soon after.
    s.Lane("Road", {{240, 0, 0}, {280, 0, 0}, {320, 0, 0}, {360, 0, 0}});
    s.On();
    s.Run(1.f);
    EXPECT_EQ(s.traffic->UsedSpawnWaypoints().size(), 3u);
    // Even a van from 240 at 40 km/h needs only about 10.8 s for the 120 units to the end, just
    // inside the 11 s run in all.
    s.Run(10.f);  // they all reach the lane's end and are taken back
    if (!reuse) {
      EXPECT_EQ(s.traffic->ActiveVehicles().size(), 0u) << "used waypoints stay used";
      s.traffic->ClearUsedSpawnWaypoints();
      EXPECT_TRUE(s.traffic->UsedSpawnWaypoints().empty());
      s.Run(1.f);
      EXPECT_EQ(s.traffic->ActiveVehicles().size(), 3u) << "cleared waypoints serve again";
    } else {
      EXPECT_GT(s.traffic->ActiveVehicles().size(), 0u) << "the oldest used waypoint serves again";
      EXPECT_EQ(s.traffic->UsedSpawnWaypoints().size(), 3u);
    }
  }
}

TEST_F(RoadTrafficTest, CrashNotificationStopsBothAndIsRaised) {
  TrafficScene s;
  s.traffic->vehicleCount = 2;
  s.Straight("Road", 200, 1200, 50, 0);
  s.On();
  s.Run(1.f);
  auto v = s.Vehicles();
  ASSERT_EQ(v.size(), 2u);
  int raised = 0;
  s.traffic->VehicleCrashed.Add([&](TrafficVehicle& a, TrafficVehicle& b) {
    ++raised;
    EXPECT_EQ(&a, v[0]);
    EXPECT_EQ(&b, v[1]);
  });
  s.traffic->NotifyCrash(*v[0], *v[1]);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(v[0]->IsDriving());
  EXPECT_FALSE(v[1]->IsDriving());
  EXPECT_EQ(v[0]->CurrentSpeed(), 0.f);
  const glm::vec3 at = v[0]->transform().Position();
  s.Run(1.f);
  EXPECT_EQ(v[0]->transform().Position(), at) << "a halted vehicle is left to physics";
  v[0]->StartFade();
  s.Run(0.75f);
  EXPECT_NEAR(v[0]->FadeAmount(), 0.5f, 0.03f);
  v[0]->StopFade();
  EXPECT_FALSE(v[0]->IsFading());
  // The game's hook hands back vehicles stopped for 3 s; the traffic parks and reuses them.
  s.Run(2.f);
  // Both have stood for 1 + 0.75 + 2 = 3.75 s, past the hook's limit. Each was activated once at
  // the start, so a sum of 3 needs at least one new placement.
  EXPECT_GE(v[0]->activations + v[1]->activations, 3) << "a parked vehicle was placed again";
}

TEST_F(RoadTrafficTest, SwitchedOffWithItsObjectAndSafeWithoutPlayerOrTemplates) {
  TrafficScene s;
  s.Straight("Road", 200, 1200, 50, 0);
  s.Run(1.f);
  EXPECT_TRUE(s.traffic->ActiveVehicles().empty()) << "off until its object is enabled";
  s.On();
  s.Run(1.f);
  ASSERT_FALSE(s.traffic->ActiveVehicles().empty());
  TrafficVehicle* v = s.traffic->ActiveVehicles().front();
  s.root->SetActive(false);
  EXPECT_FALSE(v->gameObject().ActiveInHierarchy()) << "vehicles go with the traffic object";

  // One capture spans both scenes below, so messages add up across them; a count of 1 shows that a
  // message is not repeated over the 60 frames of a run.
  LogCapture log;
  TrafficScene bad;
  bad.traffic->vehicleTemplates = {"Traffic/Missing"};
  bad.Straight("Road", 200, 1200, 50, 0);
  bad.On();
  bad.Run(1.f);
  EXPECT_TRUE(bad.traffic->ActiveVehicles().empty());
  EXPECT_EQ(log.Count("vehicle template 'Traffic/Missing' could not be created"), 1);
  EXPECT_EQ(log.Count("no usable vehicle templates"), 1);
  bad.traffic->player.Clear();
  bad.Run(1.f);
  EXPECT_EQ(log.Count("no player set"), 1);

  TrafficScene inverted;
  inverted.traffic->minSpawnDistance = 500.f;
  inverted.Straight("Road", 200, 1200, 50, 0);
  inverted.On();
  inverted.Run(1.f);
  EXPECT_TRUE(inverted.traffic->ActiveVehicles().empty());
  EXPECT_EQ(log.Count("Traffic: maxSpawnDistance 400 is below minSpawnDistance 500"), 1);
}

TEST_F(RoadTrafficTest, PreloadedVehiclesAppearWithoutTheirFiles) {
  // A template nesting another, each naming a mesh: after the preload, the files can go.
  assets.Write("Traffic/Cab.json", R"({"object": {"name": "Cab", "components": [
    {"type": "MeshFilter", "sharedMesh": "Meshes/Cab"}]}})");
  assets.Write("Traffic/Lorry.json", R"({"object": {"name": "Lorry", "components": [
    {"type": "TrafficVehicle"}, {"type": "MeshFilter", "sharedMesh": "Meshes/Bed"}],
    "children": [{"template": "Traffic/Cab"}]}})");
  const char* tri =
      R"({"name": "Tri", "vertices": [0, 0, 0, 1, 0, 0, 0, 0, 1], "indices": [0, 2, 1]})";
  assets.Write("Meshes/Cab.json", tri);
  assets.Write("Meshes/Bed.json", tri);
  // Where no vehicle can appear (no lane yet) nothing is read: a level without lanes pays
  // nothing.
  assets.Write("Traffic/Idle.json", R"({"object": {"components": [{"type": "TrafficVehicle"}]}})");
  TrafficScene idle;
  idle.traffic->vehicleTemplates = {"Traffic/Idle"};
  idle.traffic->Preload();
  std::filesystem::remove(assets.Root() / "Traffic/Idle.json");
  std::string error;
  // The file is gone, so a null result shows that Preload had not read and kept it.
  EXPECT_EQ(TemplateJson("Traffic/Idle", &error), nullptr);

  TrafficScene s;
  s.traffic->vehicleCount = 1;
  s.traffic->vehicleTemplates = {"Traffic/Lorry"};
  s.Straight("Road", 200, 1200, 50, 0);
  // Needs the lane made above, as without one Preload reads nothing; the traffic object itself is
  // still inactive.
  s.traffic->Preload();
  for (const char* file :
       {"Traffic/Cab.json", "Traffic/Lorry.json", "Meshes/Cab.json", "Meshes/Bed.json"})
    std::filesystem::remove(assets.Root() / file);
  s.On();
  s.Run(0.5f);
  ASSERT_EQ(s.traffic->ActiveVehicles().size(), 1u);
  GameObject& lorry = s.traffic->ActiveVehicles().front()->gameObject();
  const MeshFilter* bed = lorry.GetComponent<MeshFilter>();
  ASSERT_NE(bed, nullptr);
  EXPECT_NE(bed->sharedMesh, nullptr);
  Transform* cab = lorry.transform().Find("Cab");
  ASSERT_NE(cab, nullptr) << "the nested template was kept too";
  ASSERT_NE(cab->gameObject().GetComponent<MeshFilter>(), nullptr);
  EXPECT_NE(cab->gameObject().GetComponent<MeshFilter>()->sharedMesh, nullptr);
}

TEST_F(RoadTrafficTest, SameSeedSameTraffic) {
  auto run = [](std::uint64_t seed) {
    TrafficScene s(seed);
    s.Straight("A", 0, 2000, 20, 0);
    s.Straight("B", 2000, 0, 20, -6);
    std::vector<std::string> record;
    // The record holds each spawn with its template and place, then the final target speeds, so
    // both placement and speed draws are compared.
    s.traffic->VehicleSpawned.Add([&](TrafficVehicle& v) {
      const glm::vec3 p = v.transform().Position();
      record.push_back(v.templatePath() + "@" + std::to_string(p.x) + "," + std::to_string(p.z));
    });
    s.On();
    for (float x = 0; x < 1200; x += 300) {
      s.player->transform().SetPosition({x, 0, 0});
      s.Run(2.f);
    }
    for (TrafficVehicle* v : s.traffic->ActiveVehicles())
      record.push_back(std::to_string(v->TargetSpeed()));
    return record;
  };
  const auto a = run(11), b = run(11), c = run(12);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // At most four entries are target speeds, so more than eight needs at least five spawns:
  // vehicles were also placed as the player moved, not only at the start.
  EXPECT_GT(a.size(), 8u);
}

}  // namespace
}  // namespace engine
