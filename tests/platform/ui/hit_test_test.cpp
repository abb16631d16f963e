// What lies under a screen point: active state, raycast targets, canvas groups, overlays by sort
// order, the per-canvas switch, masks and zero scale; and where rectangles land on screen.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_world.h"

namespace engine::test {
namespace {

// At the centre of the screen the panel, the button and its label lie on top of one another, and
// so does the overlay's blocker once it is active. One point can therefore tell which of them
// wins.
class HitTest : public UiWorld {
 protected:
  HitTest() { Build(kButtonScene); }
  std::string TopAt(glm::vec2 p) {
    GameObject* g = systems.ui->Raycast(p);
    // A miss becomes the word "nothing", so hits and misses compare as plain strings and a failure
    // prints the path that was found.
    return g ? g->transform().Path() : "nothing";
  }
  const glm::vec2 centre{960, 540};
};

struct HitCase {
  const char* name;
  // A row can use At and Get because they are public in UiWorld. TopAt is protected, and C++ does
  // not let a derived test class reach it through a HitTest reference.
  std::function<void(HitTest&)> setup;
  const char* top;
};

// The raycast comes straight after setup with no frame in between, so a change of state, order or
// transform has to count at once.
TEST_F(HitTest, TopmostHitFollowsStateGroupsOverlaysAndSwitches) {
  const HitCase cases[] = {
      {"plain: the label on the button", [](HitTest&) {}, "Canvas/Panel/Button/Label"},
      {"label ignores hits",
       [](HitTest& t) { t.Get<Text>("Canvas/Panel/Button/Label").raycastTarget = false; },
       "Canvas/Panel/Button"},
      {"button inactive", [](HitTest& t) { t.At("Canvas/Panel/Button").SetActive(false); },
       "Canvas/Panel"},
      {"button and label take no hits",
       [](HitTest& t) {
         // Both have to be switched off: the label takes hits on its own, so it would still answer
         // for the point if just the button were changed.
         t.Get<Image>("Canvas/Panel/Button").raycastTarget = false;
         t.Get<Text>("Canvas/Panel/Button/Label").raycastTarget = false;
       },
       "Canvas/Panel"},
      {"graphic component disabled",
       [](HitTest& t) {
         t.Get<Text>("Canvas/Panel/Button/Label").SetEnabled(false);
         t.Get<Image>("Canvas/Panel/Button").SetEnabled(false);
       },
       "Canvas/Panel"},
      {"group lets hits through",
       [](HitTest& t) { t.At("Canvas/Panel").AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       "nothing"},
      {"inner group ignoring its parents blocks again",
       [](HitTest& t) {
         // The panel's group lets hits through for everything below it. The button's own group
         // ignores that and keeps its default of blocking, so the button's subtree is hit again
         // while the panel itself stays open.
         t.At("Canvas/Panel").AddComponent<CanvasGroup>()->blocksRaycasts = false;
         t.At("Canvas/Panel/Button").AddComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       "Canvas/Panel/Button/Label"},
      {"group alpha 0 still blocks",
       [](HitTest& t) { t.At("Canvas/Panel").AddComponent<CanvasGroup>()->alpha = 0; },
       "Canvas/Panel/Button/Label"},
      {"overlay above", [](HitTest& t) { t.At("Overlay/Blocker").SetActive(true); },
       "Overlay/Blocker"},
      {"overlay sorted below",
       [](HitTest& t) {
         // The blocker starts inactive. Without waking it, this row would pass whatever the
         // sorting order did.
         t.At("Overlay/Blocker").SetActive(true);
         t.Get<Canvas>("Overlay").sortingOrder = -1;
       },
       "Canvas/Panel/Button/Label"},
      {"overlay canvas switched off",
       [](HitTest& t) {
         t.At("Overlay/Blocker").SetActive(true);
         t.Get<Canvas>("Overlay").raycastsEnabled = false;
       },
       "Canvas/Panel/Button/Label"},
      {"main canvas switched off",
       [](HitTest& t) { t.Get<Canvas>("Canvas").raycastsEnabled = false; }, "nothing"},
      {"main canvas disabled", [](HitTest& t) { t.Get<Canvas>("Canvas").SetEnabled(false); },
       "nothing"},
      {"button scaled to nothing",
       [](HitTest& t) { t.At("Canvas/Panel/Button").transform().SetLocalScale(glm::vec3(0.f)); },
       "Canvas/Panel"},
      {"button clipped by a small mask on the panel",
       [](HitTest& t) {
         t.At("Canvas/Panel").AddComponent<Mask>();
         auto& panel = t.Get<RectTransform>("Canvas/Panel");
         panel.SetAnchors({0, 0}, {0, 0});
         panel.pivot = {0, 0};
         panel.sizeDelta = {100, 100};
         panel.SetAnchoredPosition({0, 0});
       },
       "nothing"},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    world.DestroySceneObjects();
    // A frame runs between teardown and rebuild, so the old tree is finished with before objects
    // with the same paths are built. The first pass clears the tree made by the constructor.
    Frames(1);
    Build(kButtonScene);
    c.setup(*this);
    EXPECT_EQ(TopAt(centre), c.top);
  }
}

// The new canvas is built on top of the existing scene and covers it at the centre. The list of
// hits runs from the topmost down: B, then A, then what lies on the older canvas.
TEST_F(HitTest, TopmostIsTheLastDrawnAmongSiblings) {
  Build(R"([{"name": "Second", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}])");
  EXPECT_EQ(TopAt(centre), "Second/B") << "a later sibling draws over an earlier one";
  const auto hits = systems.ui->RaycastAll(centre);
  // An assertion that stops the test is needed here, because the next line reads hits[1].
  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(hits[1].object->transform().Path(), "Second/A");
  At("Second/B").transform().SetSiblingIndex(0);
  EXPECT_EQ(TopAt(centre), "Second/A");
}

// Moved by 400, the button is centred at (1360, 540) and spans x 1260 to 1460, so the screen
// centre falls on the panel.
TEST_F(HitTest, RotatedAndOffCentreRectanglesAreHitWhereTheyAre) {
  auto& button = Get<RectTransform>("Canvas/Panel/Button");
  button.SetAnchoredPosition({400, 0});
  EXPECT_EQ(TopAt({1360, 540}), "Canvas/Panel/Button/Label");
  EXPECT_EQ(TopAt(centre), "Canvas/Panel");
  // 200x100 turned a quarter: now 100 wide and 200 tall.
  button.transform().SetLocalEulerAngles({0, 0, 90});
  // This point is 90 above the button's centre: outside the unturned half height of 50, inside the
  // turned one of 100. The next point is 80 to the right: inside the old half width of 100,
  // outside the new one of 50.
  EXPECT_EQ(TopAt({1360, 630}), "Canvas/Panel/Button/Label");
  EXPECT_EQ(TopAt({1440, 540}), "Canvas/Panel");
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The ring's own image takes no hits, so what is found is either the cut-out or whatever lies
// below the Tutorial canvas. The ring is 220x120 against the button's 200x100, which leaves the
// whole button inside the hole.
TEST_F(HitTest, ACutOutOverlayLetsTapsThroughItsHoleOnly) {
  // A tutorial highlight: a ring with a mask over the button, and under it a full-screen
  // cut-out overlay that is there only outside the ring.
  Build(
      R"([{"name": "Tutorial", "components": [{"type": "Canvas", "sortingOrder": 30}], "children": [
    {"name": "Circle", "components": [
      {"type": "RectTransform", "sizeDelta": {"x": 220, "y": 120}},
      {"type": "Image", "raycastTarget": false}, {"type": "Mask"}],
     "children": [{"name": "Cutout", "components": [
       {"type": "RectTransform", "sizeDelta": {"x": 1920, "y": 1080}},
       {"type": "Image", "cutout": true}]}]}]}])");
  EXPECT_EQ(TopAt(centre), "Canvas/Panel/Button/Label") << "through the hole";
  EXPECT_EQ(TopAt({200, 200}), "Tutorial/Circle/Cutout") << "the rest of the menu is blocked";
  // The hole comes from the enabled mask. With it off, the cut-out image covers its full
  // rectangle, the centre included.
  At("Tutorial/Circle").GetComponent<Mask>()->SetEnabled(false);
  EXPECT_EQ(TopAt(centre), "Tutorial/Circle/Cutout") << "no mask, no hole";
}

}  // namespace
}  // namespace engine::test
