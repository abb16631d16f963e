// The route the level draws on the minimap: the main route with its start repeated, at map
// height, and one line per branch of a fork until it rejoins the route; a route that loops back
// without reaching its last checkpoint stops where it repeats.

#include <gtest/gtest.h>

#include "data/scriptableobject_manager.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/layout/way_points_manager.h"
#include "level_fixture.h"
#include "platform/render/line_renderer.h"

namespace stuntcar::test {
namespace {

class MinimapRouteTest : public LevelFixture {
 protected:
  void SetUp() override {
    ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
    BuildLevel();
    Frames(1);
    for (int i = 0; i < 3; ++i) cp[i] = Level()._WayPointsManager->PlayerCheckPoint(i);
    for (int i = 0; i < 3; ++i) cp[i]->transform().SetPosition(glm::vec3(i * 100.f, 3, 0));
    line = world().CreateObject("MapLine").AddComponent<engine::LineRenderer>();
    Level().lineRenderer = line;
  }
  int Branches() {
    int n = 0;
    for (auto* l : world().FindObjectsOfType<engine::LineRenderer>())
      n += l->gameObject().Name() == "MapLineBranch";
    return n;
  }
  WayPointCheckPoint* cp[3] = {};
  engine::LineRenderer* line = nullptr;
};

TEST_F(MinimapRouteTest, MainRouteRepeatsItsStartAtMapHeight) {
  cp[0]->NextPossibleCheckPoint = {cp[1]};
  cp[1]->NextPossibleCheckPoint = {cp[2]};
  Level().GeneratePathOnMiniMap();
  ASSERT_EQ(Level().PathPoints.size(), 3u);
  EXPECT_EQ(Level().PathPoints[0].Get(), &cp[0]->gameObject());
  EXPECT_EQ(Level().PathPoints[2].Get(), &cp[0]->gameObject());
  ASSERT_GT(line->positionCount(), 4);
  for (const glm::vec3& p : line->GetPositions()) EXPECT_FLOAT_EQ(p.y, 20.f);
  EXPECT_FLOAT_EQ(line->startWidth, 22.f);
  EXPECT_EQ(Branches(), 0);
}

TEST_F(MinimapRouteTest, EachBranchOfAForkGetsItsOwnLine) {
  engine::GameObject& detour = world().CreateObject("Detour");
  auto* side = detour.AddComponent<WayPointCheckPoint>();
  side->NextPossibleCheckPoint = {cp[1]};
  cp[0]->NextPossibleCheckPoint = {cp[1], side};
  cp[1]->NextPossibleCheckPoint = {cp[2]};
  Level().GeneratePathOnMiniMap();
  ASSERT_EQ(Level().MultiPathWayPoints.size(), 1u);
  EXPECT_EQ(Level().MultiPathWayPoints[0].Get(), &cp[0]->gameObject());
  EXPECT_EQ(Branches(), 2);
}

TEST_F(MinimapRouteTest, RouteLoopingBackWithoutItsLastCheckpointStops) {
  cp[0]->NextPossibleCheckPoint = {cp[1]};
  cp[1]->NextPossibleCheckPoint = {cp[0]};
  Level().GeneratePathOnMiniMap();
  EXPECT_EQ(Level().PathPoints.size(), 3u);
}

}  // namespace
}  // namespace stuntcar::test
