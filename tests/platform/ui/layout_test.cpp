// Rectangles on screen: anchors, pivots and the reference-resolution scale; the transform and
// the anchored position staying in step; layout groups; the safe area.

#include <gtest/gtest.h>

#include <tuple>

#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_world.h"

namespace engine::test {
namespace {

class Layout : public UiWorld {
 protected:
  Layout() {
    Build(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "TopRight", "components": [{"type": "RectTransform",
        "anchorMin": {"x": 1, "y": 1}, "anchorMax": {"x": 1, "y": 1}, "pivot": {"x": 1, "y": 1},
        "anchoredPosition": {"x": -20, "y": -10}, "sizeDelta": {"x": 300, "y": 80}}]},
      {"name": "Bar", "components": [{"type": "RectTransform",
        "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 0}, "pivot": {"x": 0.5, "y": 0},
        "sizeDelta": {"x": -100, "y": 50}}],
       "children": [{"name": "Marker", "components": [{"type": "RectTransform",
         "sizeDelta": {"x": 10, "y": 10}}]}]}]}])");
  }
};

void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST_F(Layout, AnchorsAndPivotsPlaceRectanglesOnTheReferenceScreen) {
  ExpectRect(Get<RectTransform>("Canvas/TopRight").ScreenRect(), {1600, 990, 300, 80});
  ExpectRect(Get<RectTransform>("Canvas/Bar").ScreenRect(), {50, 0, 1820, 50});
  ExpectRect(Get<RectTransform>("Canvas/Bar/Marker").ScreenRect(), {955, 20, 10, 10});
}

TEST_F(Layout, ScaleWithScreenKeepsTheLayoutOnOtherScreens) {
  systems.ui->SetScreenSize({3840, 2160});
  ExpectRect(Get<RectTransform>("Canvas/TopRight").ScreenRect(), {3200, 1980, 600, 160});
  ExpectRect(Get<RectTransform>("Canvas/Bar").ScreenRect(), {100, 0, 3640, 100});

  // A wide phone screen matched half by width and half by height: the ratios meet in log space.
  Get<Canvas>("Canvas").matchWidthOrHeight = 0.5f;
  systems.ui->SetScreenSize({1920, 540});
  EXPECT_NEAR(Get<Canvas>("Canvas").ScaleFactor(), std::sqrt(0.5f), 1e-5f);
  const Rect r = Get<RectTransform>("Canvas/TopRight").ScreenRect();
  EXPECT_NEAR(r.Max().x, 1920 - 20 * std::sqrt(0.5f), 1e-2f) << "still pinned to the corner";
  EXPECT_NEAR(r.Max().y, 540 - 10 * std::sqrt(0.5f), 1e-2f);

  // Expand: the whole reference layout fits any shape, the canvas growing the other way.
  Canvas& canvas = Get<Canvas>("Canvas");
  canvas.screenMatchMode = CanvasMatchMode::Expand;
  for (const auto& [w, h, scale, size] :
       {std::tuple{2340.f, 1080.f, 1.f, glm::vec2(2340, 1080)},              // a 19.5:9 phone
        std::tuple{1024.f, 768.f, 1024.f / 1920, glm::vec2(1920, 1440)}}) {  // 4:3
    systems.ui->SetScreenSize({w, h});
    EXPECT_NEAR(canvas.ScaleFactor(), scale, 1e-5f) << w << "x" << h;
    EXPECT_NEAR(canvas.Size().x, size.x, 1e-2f) << w << "x" << h;
    EXPECT_NEAR(canvas.Size().y, size.y, 1e-2f) << w << "x" << h;
  }
  canvas.screenMatchMode = CanvasMatchMode::Shrink;
  EXPECT_NEAR(canvas.ScaleFactor(), 768.f / 1080, 1e-5f) << "the screen fits in 1920 x 1080";
}

TEST_F(Layout, TransformAndAnchoredPositionStayInStep) {
  auto& marker = Get<RectTransform>("Canvas/Bar/Marker");
  Transform& t = marker.transform();
  EXPECT_NEAR(t.Position().x, 960, 1e-3f) << "world positions on a canvas are screen pixels";
  EXPECT_NEAR(t.Position().y, 25, 1e-3f);

  // Game code (or a move tween) moves the transform: the anchored position follows.
  t.SetLocalPosition(t.LocalPosition() + glm::vec3(30, 5, 0));
  EXPECT_NEAR(marker.AnchoredPosition().x, 30, 1e-4f);
  EXPECT_NEAR(marker.AnchoredPosition().y, 5, 1e-4f);

  // A marker's world position can be copied onto another object (pivot: its top right).
  At("Canvas/TopRight").transform().SetPosition(t.Position());
  ExpectRect(Get<RectTransform>("Canvas/TopRight").ScreenRect(), {690, -50, 300, 80});

  // The parent grows: the child keeps its anchored position, so it moves with the anchors.
  auto& bar = Get<RectTransform>("Canvas/Bar");
  bar.sizeDelta.y = 150;
  EXPECT_NEAR(marker.AnchoredPosition().x, 30, 1e-4f);
  EXPECT_NEAR(marker.ScreenRect().Center().y, 75 + 5, 1e-3f);
}

TEST_F(Layout, LayoutGroupsLineUpChildrenAndFitTheirContent) {
  Build(R"([{"name": "Strip", "components": [{"type": "Canvas"}], "children": [
    {"name": "Content", "components": [
      {"type": "RectTransform", "anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 0, "y": 1},
       "pivot": {"x": 0, "y": 1}, "sizeDelta": {"x": 10, "y": 200}},
      {"type": "LayoutGroup", "kind": 0, "paddingLeft": 10, "paddingTop": 20, "spacing": {"x": 5, "y": 0},
       "fitContent": true}],
     "children": [
      {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": {"x": 100, "y": 50}}]},
      {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]},
      {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": {"x": 60, "y": 50}}]}]}]}])");
  // Read at once, with no layout pass in between (cards made by a routine are read so).
  ExpectRect(Get<RectTransform>("Strip/Content/A").ScreenRect(), {10, 1080 - 70, 100, 50});
  ExpectRect(Get<RectTransform>("Strip/Content/B").ScreenRect(), {115, 1080 - 70, 60, 50});
  EXPECT_NEAR(Get<RectTransform>("Strip/Content").Size().x, 10 + 100 + 5 + 60, 1e-4f)
      << "inactive children take no room";
}

TEST_F(Layout, SafeAreaAnchorsFollowTheScreensSafeArea) {
  Build(R"([{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Safe", "components": [{"type": "RectTransform"}, {"type": "SafeArea"}]}]}])");
  systems.ui->SetSafeArea({96, 0, 1728, 1040});
  Frames(1);
  ExpectRect(Get<RectTransform>("Hud/Safe").ScreenRect(), {96, 0, 1728, 1040});
}

}  // namespace
}  // namespace engine::test
