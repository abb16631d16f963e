// Visibility callbacks: a renderer entering and leaving the view of the cameras that count, and a
// minimap-like camera that does not count.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/render_system.h"
#include "platform/render/visibility_listener.h"

namespace engine {
namespace {

class SeenCounter : public Component, public VisibilityListener {
 public:
  void OnBecameVisible() override { events.push_back("visible"); }
  void OnBecameInvisible() override { events.push_back("invisible"); }
  std::vector<std::string> events;
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

class VisibilityTest : public ::testing::Test {
 protected:
  VisibilityTest() {
    world.AddSystem(std::make_unique<RenderSystem>(world));
    GameObject& cam = world.CreateObject("PlayerCam");
    cam.SetTag("MainCamera");
    player_cam = cam.AddComponent<Camera>();
    GameObject& map = world.CreateObject("MinimapCam");
    map.transform().SetPosition({0, 300, 0});
    map.transform().SetEulerAngles({90, 0, 0});  // looking straight down
    minimap = map.AddComponent<Camera>();
    minimap->orthographic = true;
    minimap->orthographicSize = 237;
    minimap->countsForVisibility = false;

    GameObject& car = world.CreateObject("AICar");
    car.transform().SetPosition({0, 0, 20});
    car.AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cube());
    renderer = car.AddComponent<MeshRenderer>();
    counter = car.AddComponent<SeenCounter>();
  }
  void Frame() { world.Frame(1.f / 60); }

  World world;
  Camera* player_cam;
  Camera* minimap;
  MeshRenderer* renderer;
  SeenCounter* counter;
};

// Headless with only the listened renderers tested: the listeners hear the same changes, also
// of a listener that joins later; a renderer nothing listens to is left untested.
TEST_F(VisibilityTest, HeadlessOnlyTheListenedRenderersAreTested) {
  world.GetSystem<RenderSystem>()->SetListenersOnlyWhenHeadless(true);
  GameObject& prop = world.CreateObject("Prop");
  prop.transform().SetPosition({2, 0, 20});
  prop.AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cube());
  auto* unheard = prop.AddComponent<MeshRenderer>();
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"visible"});
  EXPECT_FALSE(unheard->isVisible());

  renderer->transform().SetPosition({0, 0, -20});
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"invisible"});

  auto* late = prop.AddComponent<SeenCounter>();
  Frame();
  EXPECT_EQ(late->Take(), std::vector<std::string>{"visible"});
  EXPECT_TRUE(unheard->isVisible());
}

// The renderers to test are looked over again whenever the enabled ones change; what was found
// out about an object's listeners must follow listeners that come and go in between.
TEST_F(VisibilityTest, HeadlessTestedRenderersFollowListenersAcrossListChanges) {
  world.GetSystem<RenderSystem>()->SetListenersOnlyWhenHeadless(true);
  GameObject& prop = world.CreateObject("Prop");
  prop.transform().SetPosition({2, 0, 20});
  prop.AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cube());
  auto* prop_renderer = prop.AddComponent<MeshRenderer>();
  GameObject& lamp = world.CreateObject("Lamp");  // switched on and off: the list changes
  lamp.AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cube());
  auto* lamp_renderer = lamp.AddComponent<MeshRenderer>();
  bool lamp_on = true;
  const auto toggle_lamp = [&] { lamp_renderer->SetEnabled(lamp_on = !lamp_on); };
  SeenCounter* prop_counter = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool prop_tested;      // the prop's visibility follows its place
    bool dropped = false;  // left untested now: it leaves the seen list once
  };
  const Step steps[] = {
      {"nothing listens to the prop", [] {}, false},
      {"the list changed", toggle_lamp, false},
      {"a listener joins the prop", [&] { prop_counter = prop.AddComponent<SeenCounter>(); }, true},
      {"the list changed again", toggle_lamp, true},
      {"the prop switched off and on",
       [&] {
         prop_renderer->SetEnabled(false);
         Frame();
         prop_renderer->SetEnabled(true);
       },
       true},
      {"another component joins", [&] { prop.AddComponent<MeshFilter>(); }, true},
      {"the listener goes",
       [&] {
         Object::Destroy(prop_counter);
         Frame();
         toggle_lamp();
       },
       false, true},
      {"still nobody listens", toggle_lamp, false},
  };
  bool in_view = true;
  for (const Step& step : steps) {
    step.change();
    // Moved to the other side each time: a tested renderer's flag follows, an untested one's
    // stays as it was.
    const bool was = prop_renderer->isVisible();
    in_view = !in_view;
    prop.transform().SetPosition({2, 0, in_view ? 20.f : -20.f});
    Frame();
    EXPECT_EQ(prop_renderer->isVisible(), step.prop_tested ? in_view : was && !step.dropped)
        << step.what;
    EXPECT_TRUE(renderer->isVisible()) << step.what;  // the listened car stays in view
  }
}

TEST_F(VisibilityTest, EnteringAndLeavingTheViewCallsOncePerChange) {
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"visible"});
  EXPECT_TRUE(renderer->isVisible());
  Frame();
  EXPECT_TRUE(counter->Take().empty()) << "no repeat while it stays in view";

  renderer->transform().SetPosition({0, 0, -20});  // behind the camera
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"invisible"});
  EXPECT_FALSE(renderer->isVisible());
  Frame();
  EXPECT_TRUE(counter->Take().empty());

  renderer->transform().SetPosition({0, 0, 20});
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"visible"});

  // Switching the renderer off or turning the camera away both hide it.
  renderer->SetEnabled(false);
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"invisible"});
  renderer->SetEnabled(true);
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"visible"});
  player_cam->transform().SetEulerAngles({0, 180, 0});
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"invisible"});
}

// A renderer switched off and on between frames stays seen without a call, and the list of what
// is seen follows its new place in the enabling order; a swapped mesh moves its box.
TEST_F(VisibilityTest, SeenListFollowsReEnablingAndMeshSwaps) {
  GameObject& other = world.CreateObject("Other");
  other.transform().SetPosition({3, 0, 20});
  other.AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cube());
  auto* second = other.AddComponent<MeshRenderer>();
  Frame();
  EXPECT_EQ(world.GetSystem<RenderSystem>()->VisibleRenderers(),
            (std::vector<Renderer*>{renderer, second}));
  counter->Take();
  renderer->SetEnabled(false);
  renderer->SetEnabled(true);
  Frame();
  EXPECT_TRUE(counter->Take().empty());
  EXPECT_EQ(world.GetSystem<RenderSystem>()->VisibleRenderers(),
            (std::vector<Renderer*>{second, renderer}));

  // A mesh far to the side of the object's origin takes the box out of the view.
  auto far = std::make_shared<Mesh>(*PrimitiveMesh::Cube());
  for (glm::vec3& v : far->vertices) v.x += 500.f;
  renderer->gameObject().GetComponent<MeshFilter>()->SetMesh(far);
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"invisible"});
}

// A renderer that has stood still for a while has its box kept between frames; every way its
// box or layer can change afterwards must still show in the next frame.
TEST_F(VisibilityTest, LongStillRenderersStillFollowChanges) {
  auto far = std::make_shared<Mesh>(*PrimitiveMesh::Cube());
  for (glm::vec3& v : far->vertices) v.x += 500.f;
  GameObject& rig = world.CreateObject("Rig");
  renderer->transform().SetParent(&rig.transform());
  struct Step {
    const char* what;
    std::function<void()> change;
    bool visible;
  };
  const Step steps[] = {
      {"standing in view", [] {}, true},
      {"moved behind the camera",
       [&] {
         renderer->transform().SetPosition({0, 0, -20});
       },
       false},
      {"back in view",
       [&] {
         renderer->transform().SetPosition({0, 0, 20});
       },
       true},
      {"parent moved",
       [&] {
         rig.transform().SetPosition({0, 0, -50});
       },
       false},
      {"parent back",
       [&] {
         rig.transform().SetPosition({0, 0, 0});
       },
       true},
      {"mesh swapped", [&] { renderer->gameObject().GetComponent<MeshFilter>()->SetMesh(far); },
       false},
      {"mesh back",
       [&] { renderer->gameObject().GetComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cube()); },
       true},
      {"layer culled",
       [&] {
         player_cam->cullingMask = ~(1 << 9);
         renderer->gameObject().SetLayer(9);
       },
       false},
      {"layer back", [&] { renderer->gameObject().SetLayer(0); }, true},
      {"object switched off", [&] { renderer->gameObject().SetActive(false); }, false},
      {"object on", [&] { renderer->gameObject().SetActive(true); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (int i = 0; i < 40; ++i) Frame();  // long enough to count as still
    EXPECT_EQ(renderer->isVisible(), step.visible);
  }
}

// Still boxes are grouped by place and dropped or taken a group at a time; the seen list must be
// what a plain test of every renderer against the camera gives, pose after pose, as renderers
// move, come to rest, switch off, go away or change layer.
TEST_F(VisibilityTest, SeenListMatchesPlainTestOfEveryRenderer) {
  std::mt19937 rng(7);
  const auto uni = [&](float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(rng);
  };
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 400; ++i) {
    GameObject& o = world.CreateObject("Box");
    o.transform().SetPosition({uni(-300, 300), uni(-5, 20), uni(-300, 300)});
    o.transform().SetEulerAngles({0, uni(0, 360), 0});
    const float size = i % 50 == 0 ? 400.f : uni(0.5f, 8.f);  // a few far larger than the rest
    o.transform().SetLocalScale({size, uni(0.5f, 3.f), size});
    o.AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cube());
    boxes.push_back(o.AddComponent<MeshRenderer>());
  }
  player_cam->farClipPlane = 250;
  player_cam->cullingMask = ~(1 << 10);
  player_cam->layerCullDistances.assign(32, 0.f);
  player_cam->layerCullDistances[9] = 60;
  auto* system = world.GetSystem<RenderSystem>();
  const auto plain = [&] {
    std::vector<Renderer*> out;
    for (Renderer* r : Renderer::EnabledRenderers(&world))
      if (r->gameObject().ActiveInHierarchy() &&
          player_cam->Sees(r->bounds(), r->gameObject().Layer()))
        out.push_back(r);
    return out;
  };
  const auto check_poses = [&](int poses) {
    for (int k = 0; k < poses; ++k) {
      player_cam->transform().SetPosition({uni(-200, 200), uni(1, 60), uni(-200, 200)});
      player_cam->transform().SetEulerAngles({uni(-60, 60), uni(0, 360), uni(-20, 20)});
      Frame();
      const std::vector<Renderer*> seen = plain();
      ASSERT_EQ(system->VisibleRenderers(), seen) << "pose " << k;
      for (MeshRenderer* r : boxes)
        ASSERT_EQ(r->isVisible(), std::find(seen.begin(), seen.end(), r) != seen.end())
            << "pose " << k;
    }
  };
  const auto every = [&](std::size_t from, std::size_t step, auto&& f) {
    for (std::size_t i = from; i < boxes.size(); i += step) f(*boxes[i]);
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"all at rest", [] {}},
      {"some moved",
       [&] {
         every(1, 7, [&](MeshRenderer& r) {
           r.transform().SetPosition({uni(-300, 300), uni(-5, 20), uni(-300, 300)});
         });
       }},
      {"some switched off", [&] { every(2, 9, [](MeshRenderer& r) { r.SetEnabled(false); }); }},
      {"some objects off",
       [&] { every(3, 11, [](MeshRenderer& r) { r.gameObject().SetActive(false); }); }},
      {"some layers changed",
       [&] {
         every(4, 5, [](MeshRenderer& r) { r.gameObject().SetLayer(9); });
         every(5, 13, [](MeshRenderer& r) { r.gameObject().SetLayer(10); });
       }},
      {"some destroyed",
       [&] {
         std::vector<MeshRenderer*> kept;
         for (std::size_t i = 0; i < boxes.size(); ++i)
           if (i % 8 == 6)
             world.Destroy(boxes[i]->gameObject());
           else
             kept.push_back(boxes[i]);
         boxes = kept;
       }},
      {"switched back on",
       [&] {
         every(0, 1, [](MeshRenderer& r) {
           r.SetEnabled(true);
           r.gameObject().SetActive(true);
         });
       }},
      {"spherical distances, wide view",
       [&] {
         player_cam->layerCullSpherical = true;
         player_cam->fieldOfView = 120;
       }},
      {"orthographic",
       [&] {
         player_cam->orthographic = true;
         player_cam->orthographicSize = 80;
       }},
  };
  for (int i = 0; i < 40; ++i) Frame();  // long enough for every box to be kept
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    check_poses(6);  // the moved ones are tested one by one until they rest again
    for (int i = 0; i < 40; ++i) Frame();
    check_poses(12);
  }
}

TEST_F(VisibilityTest, MinimapCameraDoesNotCount) {
  player_cam->SetEnabled(false);
  ASSERT_TRUE(minimap->Sees(renderer->bounds(), 0)) << "the minimap does see the car";
  Frame();
  EXPECT_TRUE(counter->Take().empty());
  EXPECT_FALSE(renderer->isVisible());

  player_cam->SetEnabled(true);
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"visible"});
  player_cam->SetEnabled(false);
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"invisible"});
}

TEST_F(VisibilityTest, LayerMaskAndCullDistanceHide) {
  renderer->gameObject().SetLayer(9);
  player_cam->cullingMask = ~(1 << 9);
  Frame();
  EXPECT_TRUE(counter->Take().empty());

  player_cam->cullingMask = -1;
  player_cam->layerCullDistances.assign(32, 0.f);
  player_cam->layerCullDistances[9] = 10;  // the car's near face is 19.5 away
  Frame();
  EXPECT_TRUE(counter->Take().empty());
  player_cam->layerCullDistances[9] = 25;
  Frame();
  EXPECT_EQ(counter->Take(), std::vector<std::string>{"visible"});
}

TEST_F(VisibilityTest, DisabledListenersHearNothing) {
  counter->SetEnabled(false);
  Frame();
  EXPECT_TRUE(renderer->isVisible());
  EXPECT_TRUE(counter->Take().empty());
}

}  // namespace
}  // namespace engine
