// The overview fly-over of every shipped environment looks at its roads from inside the fog's
// sight: along each key of the camera path the first thing the camera looks at is near enough
// that the scene's fog (when it stays on during the overview) hides less than half of it.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/assets/resource_path.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/render_settings.h"

namespace {

using Json = nlohmann::json;

Json ReadAsset(const std::string& resource) {
  std::ifstream in(engine::AssetsRoot() / (resource + ".json"));
  return Json::parse(in);
}

bool FogStaysOn(const Json& waypoints) {
  for (const Json& c : waypoints["object"]["components"])
    if (c["type"] == "WayPointsManager") return !c.value("DoTurnOffFogOnCutscene", false);
  return true;
}

TEST(ShippedOverview, EachKeyLooksAtTheRoadsWithinTheFog) {
  for (const char* env : {"Beach", "Winter", "Desert", "NightBeach", "Stunt", "AirBorne"}) {
    SCOPED_TRACE(env);
    engine::World world(1);
    world.MakeCurrent();
    auto& scenes = world.AddSystem(std::make_unique<engine::SceneManager>(world));
    ASSERT_TRUE(scenes.LoadSceneNow(env));
    if (engine::GameObject* rig = world.Find("LevelRig")) rig->SetActive(false);
    world.Frame(1.f / 60.f);
    const bool foggy =
        engine::RenderSettings::fog && FogStaysOn(ReadAsset(std::string("Waypoints/") + env));
    const float density = engine::RenderSettings::fogDensity;
    engine::GameObject* roads = world.Find("Environment/Roads", true);
    ASSERT_NE(roads, nullptr);
    // Stunt and air-borne levels bring their own courses: the camera tracks past where they stand,
    // which may be open sky in an empty scene.
    const bool own_roads = roads->transform().ChildCount() > 0;

    const Json timeline = ReadAsset(std::string("Timelines/") + env + "/Overview");
    int keys = 0, on_roads = 0;
    for (const Json& track : timeline["tracks"]) {
      if (track["type"] != "Transform") continue;
      for (const Json& key : track["keys"]) {
        ++keys;
        const glm::vec3 at(key["position"]["x"], key["position"]["y"], key["position"]["z"]);
        const glm::vec3 euler(key["rotation"]["x"], key["rotation"]["y"], key["rotation"]["z"]);
        const glm::vec3 forward = engine::Transform::QuatFromEuler(euler) * glm::vec3(0, 0, 1);
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(at, forward, &hit, 3000.f)) {
          EXPECT_FALSE(own_roads) << "key " << keys << " looks at nothing";
          continue;
        }
        if (foggy) {
          const float k = density * hit.distance;
          EXPECT_GT(std::exp(-k * k), 0.5f) << "key " << keys << " looks " << hit.distance
                                            << " m into fog of density " << density;
        }
        if (hit.collider && hit.collider->transform().IsChildOf(roads->transform())) ++on_roads;
      }
    }
    ASSERT_GT(keys, 0);
    // Mostly the road itself (a prop or a wall beside it may come first now and then).
    if (own_roads)
      EXPECT_GE(on_roads * 3, keys * 2) << on_roads << " of " << keys << " keys see a road";
  }
}

}  // namespace
