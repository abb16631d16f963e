// The automation commands against a small tree: taps that reach a button or say what stops them,
// press and release, drag, expect-text; and the input commands.

#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_world.h"

namespace engine::test {
namespace {

// clicks counts calls of the button's onClick, so a test sees the effect of a command and not just
// its status. The listener sits on the button built here; a test that rebuilds the scene gets a
// button without it.
class Commands : public UiWorld {
 public:
  Commands() {
    Build(kButtonScene);
    Get<Button>("Canvas/Panel/Button").onClick.AddListener(&At("Canvas"), [this] { ++clicks; });
  }
  int clicks = 0;
};

// Run steps the world while the command is pending, so by the time it reports done the click has
// already been counted and no further frame is needed.
TEST_F(Commands, TapClicksTheButtonThroughTheInputPath) {
  const ScriptStatus s = Run({"tap", "Canvas/Panel/Button"});
  EXPECT_EQ(s.kind, ScriptStatus::kDone) << s.message;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Run({"tap", "Canvas/Panel/Button/Label"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(clicks, 2) << "a tap on the label reaches its button";
}

// The whole message is compared, so a change of wording in the tap command has to be made here
// too.
struct TapFailure {
  const char* name;
  std::function<void(Commands&)> setup;
  const char* path;
  const char* message;
};

TEST_F(Commands, TapSaysWhatStopsIt) {
  const TapFailure cases[] = {
      {"missing", [](Commands&) {}, "Canvas/Panel/Nope", "no object at Canvas/Panel/Nope"},
      {"inactive", [](Commands& t) { t.At("Canvas/Panel/Button").SetActive(false); },
       "Canvas/Panel/Button", "Canvas/Panel/Button is inactive"},
      {"parent inactive", [](Commands& t) { t.At("Canvas/Panel").SetActive(false); },
       "Canvas/Panel/Button", "Canvas/Panel/Button is inactive (a parent is inactive)"},
      {"covered", [](Commands& t) { t.At("Overlay/Blocker").SetActive(true); },
       "Canvas/Panel/Button", "Canvas/Panel/Button is covered by Overlay/Blocker at (960, 540)"},
      {"switched off", [](Commands& t) { t.Get<Canvas>("Canvas").raycastsEnabled = false; },
       "Canvas/Panel/Button", "the canvas Canvas has raycasts switched off"},
      {"group lets taps through",
       [](Commands& t) {
         t.At("Canvas/Panel").AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       "Canvas/Panel/Button",
       "a canvas group on or above Canvas/Panel/Button lets taps through (blocksRaycasts off)"},
      {"no raycast target",
       [](Commands& t) {
         // The panel is switched off as well, so nothing behind the button takes the hit in its
         // place.
         t.Get<Image>("Canvas/Panel/Button").raycastTarget = false;
         t.Get<Text>("Canvas/Panel/Button/Label").raycastTarget = false;
         t.Get<Image>("Canvas/Panel").raycastTarget = false;
       },
       "Canvas/Panel/Button",
       "Canvas/Panel/Button has no graphic that takes hits (raycastTarget off)"},
      {"off screen",
       [](Commands& t) {
         // The button's centre lands at x = 960 + 5000 = 5960, far past the right edge at 1920.
         t.At("Canvas/Panel/Button").transform().SetLocalPosition({5000, 0, 0});
       },
       "Canvas/Panel/Button", "Canvas/Panel/Button has no area on screen"},
      {"not on a canvas", [](Commands& t) { t.world.CreateObject("Loose"); }, "Loose",
       "Loose is not on a canvas"},
  };
  for (const TapFailure& c : cases) {
    SCOPED_TRACE(c.name);
    world.DestroySceneObjects();
    Frames(1);
    Build(kButtonScene);
    c.setup(*this);
    const ScriptStatus s = Run({"tap", c.path});
    EXPECT_EQ(s.kind, ScriptStatus::kFailed);
    // Run also returns a failure when a command stays pending too long, so the status alone would
    // not show that tap found the right reason.
    EXPECT_EQ(s.message, c.message);
  }
}

// PointerEvents sits on the same object as the Button, and both receive the pointer. Thirty frames
// of holding bring no second down and no up; the release then brings the up and the click
// together.
TEST_F(Commands, PressHoldsUntilRelease) {
  auto* events = At("Canvas/Panel/Button").AddComponent<PointerEvents>();
  int downs = 0, ups = 0;
  events->Add(PointerEventKind::Down, events, [&](const PointerData&) { ++downs; });
  events->Add(PointerEventKind::Up, events, [&](const PointerData&) { ++ups; });
  EXPECT_EQ(Run({"press", "Canvas/Panel/Button"}).kind, ScriptStatus::kDone);
  Frames(30);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 0);
  // A second press is refused and leaves the first one held, which is why the release below still
  // succeeds.
  EXPECT_EQ(Run({"press", "Canvas/Panel/Button"}).message,
            "Canvas/Panel/Button is already pressed");
  EXPECT_EQ(Run({"release", "Canvas/Panel/Button"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Run({"release", "Canvas/Panel/Button"}).message,
            "Canvas/Panel/Button is not pressed (press it first)");
}

// Sorting order 20 puts the slider above the button scene, whose centre it shares. The slider is
// 400 wide, so a drag of -120 pixels changes its value by -120 / 400 = -0.3, from 0.5 to 0.2.
TEST_F(Commands, DragMovesASlider) {
  Build(
      R"([{"name": "Settings", "components": [{"type": "Canvas", "sortingOrder": 20}], "children": [
    {"name": "Music", "components": [{"type": "RectTransform", "sizeDelta": {"x": 400, "y": 40}},
                                     {"type": "Image"}, {"type": "Slider", "value": 0.5}]}]}])");
  EXPECT_EQ(Run({"drag", "Settings/Music", "-120", "0"}).kind, ScriptStatus::kDone);
  EXPECT_NEAR(Get<Slider>("Settings/Music").Value(), 0.2f, 1e-4f);
  // An offset that is not a number fails the command.
  EXPECT_EQ(Run({"drag", "Settings/Music", "left", "0"}).kind, ScriptStatus::kFailed);
}

// Either form of the text is accepted: what the player reads, without tags, or the source string
// with them. A mismatch reports both.
TEST_F(Commands, ExpectTextComparesWhatIsReadAndWhatIsWritten) {
  EXPECT_EQ(Run({"expect-text", "Canvas/Panel/Button/Label", "PLAY"}).kind, ScriptStatus::kDone);
  // The button has no Text of its own, so the command looks below it and finds the label.
  EXPECT_EQ(Run({"expect-text", "Canvas/Panel/Button", "<color=#FEC301>PLAY</color>"}).kind,
            ScriptStatus::kDone)
      << "the text of a child, as written";
  EXPECT_EQ(Run({"expect-text", "Canvas/Panel/Button/Label", "STOP"}).message,
            "expected \"STOP\", saw \"PLAY\" (as written: \"<color=#FEC301>PLAY</color>\")");
  // The overlay holds just an image, so the failure says there is no text instead of comparing
  // with an empty one.
  EXPECT_EQ(Run({"expect-text", "Overlay", "x"}).message, "Overlay has no text");
}

// The commands report done as soon as the input is queued, and the state shows it after the next
// frame. in is a reference to the live state, so it can be read again after each frame.
TEST_F(Commands, InputCommandsQueueKeysAxesAndTilt) {
  const InputState& in = systems.input->state();
  EXPECT_EQ(Run({"key-down", "E"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(Run({"axis", "Horizontal", "-1"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(Run({"tilt", "0.3"}).kind, ScriptStatus::kDone);
  Frames(1);
  // The key was sent as "E" and is asked for as "e", so the case of the name does not matter.
  EXPECT_TRUE(in.GetKeyDown("e"));
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -1.f);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.3f);
  EXPECT_EQ(Run({"key-up", "E"}).kind, ScriptStatus::kDone);
  // The word off gives the axis up, and it reads 0 after the next frame.
  EXPECT_EQ(Run({"axis", "Horizontal", "off"}).kind, ScriptStatus::kDone);
  Frames(1);
  EXPECT_TRUE(in.GetKeyUp("e"));
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.f);

  // Bad arguments fail at once: an axis name that is not accepted, a value beyond the range of an
  // axis, and a tilt that is not a number.
  EXPECT_EQ(Run({"axis", "Steer", "1"}).kind, ScriptStatus::kFailed);
  EXPECT_EQ(Run({"axis", "Horizontal", "2"}).kind, ScriptStatus::kFailed);
  EXPECT_EQ(Run({"tilt", "sideways"}).kind, ScriptStatus::kFailed);
}

}  // namespace
}  // namespace engine::test
