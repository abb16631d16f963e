// Cameras: the main camera, screen mapping for the reference resolution, viewport rectangles,
// orthographic size and the frustum.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/os/screen.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/virtual_camera.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() { Screen::SetSize(1920, 1080); }
  Camera& Make(const char* name, const char* tag = "Untagged") {
    GameObject& g = world.CreateObject(name);
    g.SetTag(tag);
    return *g.AddComponent<Camera>();
  }
  World world;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera& minimap = Make("MinimapCam");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& chase = Make("ChaseCam", "MainCamera");
  Camera& cutscene = Make("CutsceneCam", "MainCamera");
  EXPECT_EQ(Camera::main(), &chase);
  chase.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &cutscene);
  cutscene.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  chase.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &chase);

  minimap.depth = 5;
  chase.depth = 1;
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&chase, &minimap}));
  Object::Destroy(&chase.gameObject());
  world.Frame(0.01f);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, WorldAndScreenPointsMapBothWays) {
  Camera& cam = Make("Cam", "MainCamera");
  cam.transform().SetPosition({0, 2, -10});
  cam.transform().SetEulerAngles({0, 30, 0});

  // Straight ahead lands in the middle of the screen, z the distance in front.
  const glm::vec3 ahead = cam.transform().Position() + cam.transform().Forward() * 25.f;
  ExpectNear(cam.WorldToScreenPoint(ahead), {960, 540, 25}, 1e-2f);

  // Half the field of view up lands on the top edge; a point to the right goes right.
  const float up = std::tan(glm::radians(30.f)) * 25.f;
  const glm::vec3 top = ahead + cam.transform().Up() * up;
  EXPECT_NEAR(cam.WorldToScreenPoint(top).y, 1080, 0.05f);
  EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.transform().Right()).x, 960);

  const glm::vec3 points[] = {{3, 1, 8}, {-20, 5, 40}, {0.5f, -1, 2}};
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    cam.orthographicSize = 12;
    for (const glm::vec3& p : points) {
      SCOPED_TRACE(ortho ? "orthographic" : "perspective");
      ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p, 1e-3f);
    }
  }

  // Orthographic: the view is 2 x size high whatever the distance.
  cam.transform().SetPose({0, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_NEAR(cam.WorldToViewportPoint({0, 12, 100}).y, 1.f, 1e-4f);
  EXPECT_NEAR(cam.WorldToViewportPoint({12 * 16.f / 9.f, 0, 3}).x, 1.f, 1e-4f);
}

TEST_F(CameraTest, ViewportRectPlacesTheViewOnTheScreen) {
  Camera& cam = Make("Overview");
  cam.rect = {0, 0.2654f, 1, 0.4692f};  // the letterbox band
  EXPECT_EQ(cam.pixelWidth(), 1920);
  EXPECT_EQ(cam.pixelHeight(), 507);
  EXPECT_NEAR(cam.aspect(), 1920.f / 507.f, 1e-4f);
  const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.y, (0.2654f + 0.4692f / 2) * 1080, 0.05f);
  EXPECT_NEAR(cam.WorldToViewportPoint({0, 0, 10}).y, 0.5f, 1e-5f);

  // A ray through the screen point passes through the world point.
  const glm::vec3 p(4, -2, 30);
  const ScreenRay ray = cam.ScreenPointToRay(glm::vec2(cam.WorldToScreenPoint(p)));
  const glm::vec3 to = glm::normalize(p - ray.origin);
  EXPECT_NEAR(glm::dot(to, ray.direction), 1.f, 1e-5f);

  // Wider than the screen (the letterbox removed on a wide screen): cut to the screen.
  cam.rect = {-0.1f, 0, 1.2f, 1};
  EXPECT_EQ(cam.visibleRect(), (ViewportRect{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(cam.aspect(), 1920.f / 1080.f);

  // A target texture replaces the screen.
  cam.targetTexture = std::make_shared<RenderTexture>(256, 256);
  cam.rect = {};
  EXPECT_EQ(cam.pixelWidth(), 256);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.f);
}

TEST_F(CameraTest, FrustumKeepsWhatIsInFrontAndWithinTheClipPlanes) {
  Camera& cam = Make("Cam");
  cam.farClipPlane = 100;
  struct Case {
    Bounds box;
    bool seen;
  };
  const Case cases[] = {
      {{{-1, -1, 9}, {1, 1, 11}}, true},       // ahead
      {{{-1, -1, -11}, {1, 1, -9}}, false},    // behind
      {{{-1, -1, 150}, {1, 1, 160}}, false},   // past the far plane
      {{{-1, -1, 95}, {1, 1, 105}}, true},     // across the far plane
      {{{200, -1, 9}, {210, 1, 11}}, false},   // far to the side
      {{{-1, -1, 0}, {1, 1, 1}}, true},        // across the near plane
      {{{-1, -1, 0}, {1, 1, 0.1f}}, false},    // nearer than the near plane
      {{{-500, -1, 50}, {500, 1, 51}}, true},  // wider than the view
  };
  const Frustum f = cam.frustum();
  for (const Case& c : cases) {
    EXPECT_EQ(f.Intersects(c.box), c.seen)
        << c.box.min.x << "," << c.box.min.z << " .. " << c.box.max.x << "," << c.box.max.z;
  }
}

TEST_F(CameraTest, ProjectionFollowsEveryLensAndSurfaceChange) {
  // The projection is kept between frames: each change must reach it, as a camera made afresh
  // with the same settings works it out.
  Camera& cam = Make("Cam");
  const auto same_as_fresh = [&](const char* what) {
    Camera& fresh = Make("Fresh");
    fresh.fieldOfView = cam.fieldOfView;
    fresh.nearClipPlane = cam.nearClipPlane;
    fresh.farClipPlane = cam.farClipPlane;
    fresh.orthographic = cam.orthographic;
    fresh.orthographicSize = cam.orthographicSize;
    fresh.rect = cam.rect;
    fresh.targetTexture = cam.targetTexture;
    EXPECT_EQ(cam.projectionMatrix(), fresh.projectionMatrix()) << what;
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"first", [] {}},
      {"field of view", [&] { cam.fieldOfView = 75.f; }},
      {"near plane", [&] { cam.nearClipPlane = 1.f; }},
      {"far plane", [&] { cam.farClipPlane = 300.f; }},
      {"viewport rect",
       [&] {
         cam.rect = {0, 0.25f, 1, 0.5f};
       }},
      {"screen size", [] { Screen::SetSize(1280, 1024); }},
      {"target texture", [&] { cam.targetTexture = std::make_shared<RenderTexture>(64, 32); }},
      {"orthographic", [&] { cam.orthographic = true; }},
      {"orthographic size", [&] { cam.orthographicSize = 12.f; }},
      {"back to perspective", [&] { cam.orthographic = false; }},
  };
  glm::mat4 before = cam.projectionMatrix();
  for (const auto& [what, change] : changes) {
    change();
    same_as_fresh(what);
    if (std::string(what) != "first") EXPECT_NE(cam.projectionMatrix(), before) << what;
    before = cam.projectionMatrix();
  }
}

TEST_F(CameraTest, AllCamerasSortByDepthKeepingTheEnablingOrderOfTies) {
  const float depths[] = {2, 0, 2, -1, 0, 2, 1, 0};
  std::vector<Camera*> made;
  for (float d : depths) {
    made.push_back(&Make("Cam"));
    made.back()->depth = d;
  }
  std::vector<Camera*> expected = made;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  EXPECT_EQ(Camera::allCameras(), expected);
  // The list filled in place gives the same, and drops what left since.
  std::vector<Camera*> out{made[0]};
  made[3]->gameObject().SetActive(false);
  std::erase(expected, made[3]);
  Camera::allCameras(&world, out);
  EXPECT_EQ(out, expected);
}

TEST_F(CameraTest, BrainFollowsTheLiveVirtualCamera) {
  Camera& main = Make("Main", "MainCamera");
  auto* brain = main.gameObject().AddComponent<CameraBrain>();
  auto shot = [&](const char* name, glm::vec3 at, float fov, int priority) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    auto* v = g.AddComponent<VirtualCamera>();
    v->fieldOfView = fov;
    v->priority = priority;
    return v;
  };
  main.transform().SetPosition({1, 1, 1});
  world.Frame(0.02f);
  EXPECT_EQ(main.transform().Position(), glm::vec3(1, 1, 1)) << "no shot: left alone";

  VirtualCamera* wide = shot("Wide", {0, 50, 0}, 70, 10);
  VirtualCamera* close = shot("Close", {0, 2, -5}, 35, 20);
  world.Frame(0.02f);
  EXPECT_EQ(brain->activeCamera(), close);
  EXPECT_EQ(main.transform().Position(), glm::vec3(0, 2, -5));
  EXPECT_EQ(main.fieldOfView, 35);

  close->gameObject().SetActive(false);
  world.Frame(0.02f);
  EXPECT_EQ(brain->activeCamera(), wide);
  EXPECT_EQ(main.fieldOfView, 70);
  VirtualCamera* later = shot("Later", {9, 9, 9}, 50, 10);
  world.Frame(0.02f);
  EXPECT_EQ(brain->activeCamera(), later) << "equal priority: the one enabled last";
}

}  // namespace
}  // namespace engine
