// Line and trail renderers: points, widths and colours, local space, trail ageing and clearing.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/trail_renderer.h"

namespace engine {
namespace {

// Drives the two renderers that draw through a list of points. A line holds the points it is
// given, while a trail gathers its own from the object's position as the world runs frames, so the
// trail tests move the car first and then call Frame. Ages follow from the frame step, and the
// expected counts depend on how many frames ran before each check. The last test adds a
// RenderSystem, whose backend decides whether a trail records at all.
TEST(LineRenderer, PointsColoursAndSpace) {
  World world;
  GameObject& g = world.CreateObject("RouteLine");
  auto* line = g.AddComponent<LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(1, {0, 20, 5});
  line->SetPosition(2, {10, 20, 5});
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(0), glm::vec3(0));
  {
    LogCapture log;
    line->SetPosition(3, {1, 1, 1});
    EXPECT_EQ(line->GetPosition(-1), glm::vec3(0));
    EXPECT_EQ(log.Count("out of range"), 2);
    EXPECT_TRUE(log.Contains("RouteLine"));
  }
  // Half the width is added on every side: the points span (0,0,0) to (10,20,5), so a width of 22
  // grows the box by 11 to (-11,-11,-11) and (21,31,16).
  line->SetWidth(22);
  const Bounds b = line->bounds();
  EXPECT_EQ(b.min, glm::vec3(-11, -11, -11));
  EXPECT_EQ(b.max, glm::vec3(21, 31, 16));

  line->SetStartColor(Color(1, 0, 0, 0.5f));
  line->SetEndColor(Color(0, 0, 1, 1));
  EXPECT_EQ(line->startColor(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(line->endColor(), Color(0, 0, 1, 1));
  const Color mid = line->colorGradient.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 0.75f);
  // Fixed mode does not blend: halfway between the two keys it already gives the end colour, where
  // blending gave red 0.5 and alpha 0.75.
  line->colorGradient.mode = GradientMode::Fixed;
  EXPECT_EQ(line->colorGradient.Evaluate(0.5f), Color(0, 0, 1, 1));

  line->useWorldSpace = false;
  g.transform().SetPosition({100, 0, 0});
  EXPECT_EQ(line->WorldPositions()[2], glm::vec3(110, 20, 5));
  line->SetPositionCount(1);
  EXPECT_EQ(line->GetPositions(), std::vector<glm::vec3>{glm::vec3(0)});
}

TEST(TrailRenderer, FollowsTheObjectAndForgetsOldPoints) {
  World world;
  GameObject& car = world.CreateObject("Car");
  auto* trail = car.AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 1.f;
  const float dt = 0.1f;
  for (int i = 0; i < 5; ++i) {
    // Each move of 2 is beyond minVertexDistance, so every frame adds a point, at z 0, 2, 4, 6 and
    // 8.
    car.transform().SetPosition({0, 0, static_cast<float>(i) * 2.f});
    world.Frame(dt);
  }
  EXPECT_EQ(trail->positionCount(), 5);
  EXPECT_EQ(trail->GetPosition(4), glm::vec3(0, 0, 8));

  // Standing still adds nothing; points older than `time` go.
  for (int i = 0; i < 3; ++i) world.Frame(dt);
  EXPECT_EQ(trail->positionCount(), 2);

  trail->emitting = false;
  car.transform().SetPosition({0, 0, 30});
  // Six frames make 0.6 s, longer than the trail time of 0.5, so the remaining points age out, and
  // with emitting off the jump to z 30 leaves no new one.
  for (int i = 0; i < 6; ++i) world.Frame(dt);
  EXPECT_EQ(trail->positionCount(), 0);

  trail->emitting = true;
  world.Frame(dt);
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);

  // A trail time of 0 keeps no trail.
  trail->time = 0;
  for (int i = 0; i < 3; ++i) {
    car.transform().SetPosition({0, 0, 40.f + static_cast<float>(i) * 2.f});
    world.Frame(dt);
  }
  EXPECT_EQ(trail->positionCount(), 0);
}

// Headless nothing draws the trail: it keeps no points and leaves the frame, until a window
// draws the world.
TEST(TrailRenderer, HeadlessLeavesTheFrameUntilSomethingDraws) {
  // Draws nothing: the test needs only that a backend is set.
  struct Picture : RenderBackend {
    void Render(World&) override {}
  };
  World world;
  // The system starts without a backend, which is what makes this world headless. The trail in the
  // test above records in a world that has no RenderSystem.
  RenderSystem& render = world.AddSystem(std::make_unique<RenderSystem>(world));
  GameObject& car = world.CreateObject("Car");
  auto* trail = car.AddComponent<TrailRenderer>();
  auto drive = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      car.transform().Translate({0, 0, 2});
      world.Frame(0.1f);
    }
  };
  drive(3);
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_TRUE(trail->HasLeftPhase(Component::kLateUpdate));

  // Setting a backend brings the trail back into the phase at once, before any frame runs. The car
  // stands at z 6 by now, so the next three points lie at 8, 10 and 12.
  render.SetBackend(std::make_unique<Picture>());
  EXPECT_FALSE(trail->HasLeftPhase(Component::kLateUpdate));
  drive(3);
  EXPECT_EQ(trail->positionCount(), 3);
  EXPECT_EQ(trail->GetPosition(2), glm::vec3(0, 0, 12));

  render.SetBackend(nullptr);
  drive(1);
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_TRUE(trail->HasLeftPhase(Component::kLateUpdate));
}

}  // namespace
}  // namespace engine
