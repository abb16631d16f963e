// Widgets driven by pointer input: buttons with authored and run-time listeners, interactable
// switches, sliders, run-time pointer entries, scroll views, animator end events, input fields.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_handlers.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_world.h"

namespace engine::test {

// Drives UI widgets the way a player would and checks what they report. A recording component sits
// in a JSON scene, and widget listeners, both those written in the scene and those added by a
// test, append to its list or to a test's local variables. The fixture builds the scene, queues
// touch events and runs a frame after each, so a test can look at widget state between press, move
// and release. Some tests build a second scene next to the first and still use the same recorder.
// The last test checks only how an image's fill settings are read.
class WidgetProbe : public Component {
 public:
  // Holds one string per call in call order, so a comparison with the whole vector checks order,
  // arguments and the absence of extra calls at once.
  std::vector<std::string> calls;
  void OpenPanel(std::string name) { calls.push_back("OpenPanel:" + name); }
  // fmt prints the shortest form of the float, so 0.25f is recorded as SetVolume:0.25.
  void SetVolume(float v) { calls.push_back(fmt::format("SetVolume:{}", v)); }
  void SelectLevel(int i) { calls.push_back(fmt::format("SelectLevel:{}", i)); }
  void Close() { calls.push_back("Close"); }
  INVOKABLE(WidgetProbe, Close)
};
// The scenes name this type and its methods by string, so renaming either here means changing the
// JSON too.
REGISTER_COMPONENT(WidgetProbe)
UI_HANDLER(WidgetProbe, OpenPanel)
UI_HANDLER(WidgetProbe, SetVolume)
UI_HANDLER(WidgetProbe, SelectLevel)

namespace {

// The Play list mixes good entries with two bad ones: a method that does not exist and the
// argument "third" for an int parameter. "3" is a string as well but converts to the int 3. The
// slider's entry has no argument, so it receives the slider's own value.
const char* kScene = R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Manager", "components": [{"type": "WidgetProbe"}]},
  {"name": "Popup", "components": [{"type": "RectTransform"}]},
  {"name": "Play", "components": [
     {"type": "RectTransform", "sizeDelta": {"x": 200, "y": 100}},
     {"type": "Image"},
     {"type": "Button", "onClick": [
        {"target": "Canvas/Manager", "component": "WidgetProbe", "method": "OpenPanel", "argument": "Garage"},
        {"target": "Canvas/Manager", "component": "WidgetProbe", "method": "Missing"},
        {"target": "Canvas/Manager", "component": "WidgetProbe", "method": "Close"},
        {"target": "Canvas/Manager", "component": "WidgetProbe", "method": "SelectLevel", "argument": "3"},
        {"target": "Canvas/Manager", "component": "WidgetProbe", "method": "SelectLevel", "argument": "third"},
        {"target": "Canvas/Popup", "component": "GameObject", "method": "SetActive", "argument": false}]}]},
  {"name": "Volume", "components": [
     {"type": "RectTransform", "anchoredPosition": {"x": 0, "y": -300}, "sizeDelta": {"x": 400, "y": 40}},
     {"type": "Image"},
     {"type": "Slider", "onValueChanged": [
        {"target": "Canvas/Manager", "component": "WidgetProbe", "method": "SetVolume"}]}]}]}])";

class Widgets : public UiWorld {
 public:
  Widgets() {
    Build(kScene);
    // Has to follow Build, which creates the object. Tests that call Build again keep using this
    // pointer and the path Canvas/Manager, so they rely on the first scene staying alive.
    probe = &Get<WidgetProbe>("Canvas/Manager");
  }
  // Runs one frame per event, so a press and its release are never handled in the same frame. The
  // default finger id stays the same, which makes later moves and releases belong to the earlier
  // press.
  void Touch(InputEvent::Kind kind, glm::vec2 p, int finger = 1) {
    systems.input->Push(InputEvent::Touch(kind, finger, p));
    Frames(1);
  }
  void TapAt(glm::vec2 p) {
    Touch(InputEvent::Kind::TouchDown, p);
    Touch(InputEvent::Kind::TouchUp, p);
  }
  WidgetProbe* probe;
  // Centre of the Play button in screen coordinates with y pointing up. At 200 x 100 the button
  // covers x 860..1060 and y 490..590.
  const glm::vec2 play{960, 540};
};

TEST_F(Widgets, TapRunsAuthoredListenersThenRunTimeOnesAndReportsBadOnes) {
  // Must exist before the tap, since the bad entries are reported while the click is being
  // handled.
  LogCapture log;
  Get<Button>("Canvas/Play").onClick.AddListener(probe, [this] {
    probe->calls.push_back("run-time");
  });
  TapAt(play);
  // Of the six authored entries three record a call here. The two bad ones leave only log
  // messages, and SetActive shows its effect on Popup instead.
  EXPECT_EQ(probe->calls,
            (std::vector<std::string>{"OpenPanel:Garage", "Close", "SelectLevel:3", "run-time"}));
  // SetActive is the last authored entry, after both bad ones, so an inactive Popup also shows
  // that the list was run to its end.
  EXPECT_FALSE(At("Canvas/Popup").ActiveSelf()) << "GameObject.SetActive(false)";
  EXPECT_EQ(log.Count("Canvas/Play Button.onClick: listener WidgetProbe.Missing"), 1)
      << "a broken listener is reported with the button's path and the others still run";
  // A bad argument is reported with the target's path, while the missing method above is reported
  // with the button's.
  EXPECT_EQ(log.Count("WidgetProbe.SelectLevel on Canvas/Manager: cannot use string \"third\""), 1);
}

TEST_F(Widgets, OnlyAnInteractableButtonReleasedOverItselfClicks) {
  Button& b = Get<Button>("Canvas/Play");
  // Leaves the counter below as the only listener, so these taps neither hide Popup nor log the
  // bad entries.
  b.onClick.ClearAuthoredListeners();
  int clicks = 0;
  b.onClick.AddListener(probe, [&] { ++clicks; });

  b.SetInteractable(false);
  TapAt(play);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b.State(), SelectableState::Disabled);
  EXPECT_EQ(Get<Image>("Canvas/Play").Tint(), b.colors.disabledColor);

  b.SetInteractable(true);
  // The button's own flag is true again here, so only the group on its ancestor can hold the click
  // back. The flag is set back below, or the press checks would fail too.
  At("Canvas").AddComponent<CanvasGroup>()->interactable = false;
  TapAt(play);
  EXPECT_EQ(clicks, 0) << "a non-interactable canvas group above locks the button";
  At("Canvas").GetComponent<CanvasGroup>()->interactable = true;

  // Press and release are sent separately so that the Pressed state can be seen in between. The
  // release point {100, 100} lies far outside the button's 860..1060 by 490..590.
  Touch(InputEvent::Kind::TouchDown, play);
  EXPECT_EQ(b.State(), SelectableState::Pressed);
  Touch(InputEvent::Kind::TouchUp, {100, 100});
  EXPECT_EQ(clicks, 0) << "released away from the button";
  EXPECT_EQ(b.State(), SelectableState::Normal);

  // The same listener now counts a click, which shows that the zeros above came from the blocking
  // conditions and not from a listener that never runs.
  TapAt(play);
  EXPECT_EQ(clicks, 1);
  b.onClick.RemoveAllListeners();
  TapAt(play);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, SliderNotifiesOnlyRealChangesAndFollowsTheFinger) {
  Slider& s = Get<Slider>("Canvas/Volume");
  std::vector<float> seen;
  // Runs alongside the authored SetVolume entry, so both kinds of listener are checked for each
  // change.
  s.onValueChanged.AddListener(probe, [&](float v) { seen.push_back(v); });

  s.SetValueWithoutNotify(0.5f);
  EXPECT_FLOAT_EQ(s.Value(), 0.5f);
  EXPECT_TRUE(probe->calls.empty() && seen.empty()) << "filling from stored prefs stays quiet";

  s.SetValue(0.25f);
  // Repeats the current value on purpose: the two lists below must hold a single entry each.
  s.SetValue(0.25f);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"SetVolume:0.25"})
      << "the authored listener gets the slider's value";
  EXPECT_EQ(seen, std::vector<float>{0.25f});

  // Out of range for a maximum of 1, so it is clamped and not refused.
  s.SetValue(7.f);
  EXPECT_FLOAT_EQ(s.Value(), 1.f);
  s.wholeNumbers = true;
  s.maxValue = 10;
  // With whole numbers on and a maximum of 10, 3.6 is rounded to the nearest integer, 4, not cut
  // down to 3.
  s.SetValue(3.6f);
  EXPECT_FLOAT_EQ(s.Value(), 4.f);

  // Puts the range back to 0..1 without steps, otherwise the drag below would give rounded values
  // out of 10.
  s.wholeNumbers = false;
  s.maxValue = 1;
  // Press at its left end, drag to three quarters (the slider spans x 760..1160).
  Touch(InputEvent::Kind::TouchDown, {760, 240});
  // The press alone moves the value, before any drag: (760 - 760) / 400 = 0. The y of 240 is the
  // canvas centre 540 minus the slider's offset of 300.
  EXPECT_NEAR(s.Value(), 0.f, 1e-4f);
  Touch(InputEvent::Kind::TouchMove, {1060, 240});
  // (1060 - 760) / 400 = 0.75.
  EXPECT_NEAR(s.Value(), 0.75f, 1e-4f);
  Touch(InputEvent::Kind::TouchUp, {1060, 240});
}

TEST_F(Widgets, RunTimePointerEntriesFireUntilRemovedOrTheirOwnerIsGone) {
  GameObject& play_object = At("Canvas/Play");
  // With the Button off, the object must still receive pointer events through the component added
  // below.
  Get<Button>("Canvas/Play").SetEnabled(false);
  auto* events = play_object.AddComponent<PointerEvents>();
  std::vector<std::string> got;
  events->Add(PointerEventKind::Down, probe, [&](const PointerData&) { got.push_back("down"); });
  // Keeps the handle that Add returns, because Remove takes it further down.
  const auto up =
      events->Add(PointerEventKind::Up, probe, [&](const PointerData&) { got.push_back("up"); });
  GameObject& other = world.CreateObject("Owner");
  // The owner is a separate object, so the entry's lifetime can be ended without touching the
  // button or the probe.
  events->Add(PointerEventKind::Click, &other, [&](const PointerData&) { got.push_back("click"); });
  events->Add(PointerEventKind::Drag, probe, [&](const PointerData& d) {
    got.push_back(fmt::format("drag {}", d.position.x - d.pressPosition.x));
  });

  Touch(InputEvent::Kind::TouchDown, play);
  Touch(InputEvent::Kind::TouchMove, play + glm::vec2(40, 0));
  Touch(InputEvent::Kind::TouchUp, play + glm::vec2(40, 0));
  // The drag reports 1000 - 960 = 40. The release at x 1000 is still within the button, so a click
  // follows the up event even though the finger moved.
  EXPECT_EQ(got, (std::vector<std::string>{"down", "drag 40", "up", "click"}));

  got.clear();
  events->Remove(up);
  // Nobody removes the click entry by hand: destroying its owner and running a frame has to be
  // enough to silence it.
  Object::Destroy(other);
  Frames(1);
  TapAt(play);
  // The drag entry is still registered, but a tap has no move event, so it adds nothing.
  EXPECT_EQ(got, std::vector<std::string>{"down"}) << "removed entry and dead owner stay quiet";

  got.clear();
  // Bypasses the input queue: no touch is pushed and no frame is run, so the handler must have run
  // by the time Send returns.
  UiSystem::Send(play_object, PointerEventKind::Down, PointerData{});
  EXPECT_EQ(got, std::vector<std::string>{"down"}) << "game code pressing for the player";
}

TEST_F(Widgets, DraggingAScrollViewScrollsItAndCancelsTheButtonUnderTheFinger) {
  // View is centred at 960 and 600 wide, so it spans x 660..1260. Content is 1800 wide and starts
  // at the left edge, which leaves 1800 - 600 = 1200 to scroll. Card0 is centred at 660 + 150 =
  // 810. The higher sorting order puts this canvas above the first scene's, whose Play button lies
  // in the same area.
  Build(R"([{"name": "Levels", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "View", "components": [
      {"type": "RectTransform", "sizeDelta": {"x": 600, "y": 200}},
      {"type": "Image"}, {"type": "Mask"},
      {"type": "ScrollRect", "content": "Levels/View/Content", "vertical": false}],
     "children": [{"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 1},
         "pivot": {"x": 0, "y": 0.5}, "sizeDelta": {"x": 1800, "y": 0}}],
       "children": [
        {"name": "Card0", "components": [
          {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0.5}, "anchorMax": {"x": 0, "y": 0.5},
           "anchoredPosition": {"x": 150, "y": 0}, "sizeDelta": {"x": 200, "y": 150}},
          {"type": "Image"}, {"type": "Button"}]},
        {"name": "Card5", "components": [
          {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0.5}, "anchorMax": {"x": 0, "y": 0.5},
           "anchoredPosition": {"x": 1650, "y": 0}, "sizeDelta": {"x": 200, "y": 150}},
          {"type": "Image"}, {"type": "Button"}]}]}]}]}])");
  ScrollRect& scroll = Get<ScrollRect>("Levels/View");
  int clicks = 0;
  Get<Button>("Levels/View/Content/Card0").onClick.AddListener(probe, [&] { ++clicks; });
  EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0.f, 1e-4f);
  EXPECT_EQ(systems.ui->Raycast({810, 540})->Name(), "Card0");
  EXPECT_EQ(systems.ui->Raycast({1260 + 400, 540}), nullptr) << "cards outside the view are masked";

  Touch(InputEvent::Kind::TouchDown, {810, 540});
  Touch(InputEvent::Kind::TouchMove, {610, 540});
  // The finger is now left of the view's edge at 660, yet the drag goes on, because it belongs to
  // the object where the press began.
  Touch(InputEvent::Kind::TouchUp, {510, 540});
  EXPECT_EQ(clicks, 0) << "the drag took over from the card's press";
  // The content follows the full 810 - 510 = 300 from the press point, with nothing taken off for
  // a drag threshold.
  EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 300.f / 1200.f, 1e-4f);

  scroll.SetHorizontalNormalizedPosition(1.f);
  // At position 1 the content's right edge meets the view's right edge, 960 + 300. Card5 then sits
  // at 660 + 1650 - 1200 = 1110.
  EXPECT_NEAR(Get<RectTransform>("Levels/View/Content").ScreenRect().Max().x, 1260, 1e-3f);
  EXPECT_EQ(systems.ui->Raycast({1110, 540})->Name(), "Card5");

  Touch(InputEvent::Kind::TouchDown, {1110, 540});
  // Drags 1390 to the right, more than the 1200 there is to scroll, so the position must stop at
  // 0.
  Touch(InputEvent::Kind::TouchMove, {2500, 540});
  Touch(InputEvent::Kind::TouchUp, {2500, 540});
  EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0.f, 1e-4f) << "clamped to the content";
}

TEST_F(Widgets, AnimatorTriggerRunsTheClipsEndEventsAfterItsDuration) {
  // The clip announces its end in two ways: the name in endEvent goes to onAnimationEvent, and the
  // endEvents entries are called like a button's authored listeners.
  Build(R"([{"name": "Panel", "components": [{"type": "UiAnimator", "clips": [
    {"name": "Close", "trigger": "Off", "duration": 0.5, "endEvent": "Closed", "endEvents": [
      {"target": "Canvas/Manager", "component": "WidgetProbe", "method": "Close"}]}]}]}])");
  UiAnimator& anim = Get<UiAnimator>("Panel");
  std::vector<std::string> events;
  anim.onAnimationEvent.Add(probe, [&](const std::string& e) { events.push_back(e); });

  anim.SetEnabled(false);
  anim.SetTrigger("Off");
  // One second passes, twice the clip's length, so a clip that ran while disabled would have
  // finished and recorded Close.
  Frames(4, 0.25f);
  EXPECT_TRUE(probe->calls.empty()) << "a disabled animator keeps the trigger";
  anim.SetEnabled(true);
  // No frame has run since enabling, so SetEnabled itself must act on the kept trigger.
  EXPECT_EQ(anim.CurrentState(), "Close");
  Frames(1, 0.25f);
  EXPECT_TRUE(probe->calls.empty());
  // Brings the playing time to 0.25 + 0.25 = 0.5, exactly the duration, and the end events must
  // fire in this very frame.
  Frames(1, 0.25f);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Close"});
  EXPECT_EQ(events, std::vector<std::string>{"Closed"});
  EXPECT_EQ(anim.CurrentState(), "Idle");

  world.clock().SetTimeScale(0);
  anim.SetTrigger("Off");
  // These frames add up to 2.5 seconds, five times the clip's length, but scaled by 0 they never
  // bring it to its end.
  Frames(10, 0.25f);
  EXPECT_EQ(probe->calls.size(), 1u) << "game time stands still at time scale 0";
}

TEST_F(Widgets, InputFieldTakesTypedTextWhileSelected) {
  Build(R"([{"name": "Name", "components": [{"type": "Canvas"}], "children": [
    {"name": "Field", "components": [
      {"type": "RectTransform", "anchoredPosition": {"x": 0, "y": 300}, "sizeDelta": {"x": 300, "y": 60}},
      {"type": "Image"},
      {"type": "InputField", "text": "Racer42", "characterLimit": 8, "textComponent": "Name/Field/Label",
       "onSelect": [{"target": "Canvas/Manager", "component": "WidgetProbe", "method": "Close"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}])");
  InputField& f = Get<InputField>("Name/Field");
  std::vector<std::string> ended;
  f.onEndEdit.AddListener(probe, [&](const std::string& s) { ended.push_back(s); });
  // The label shows the authored text straight after Build, before the field has ever been
  // focused.
  EXPECT_EQ(Get<Text>("Name/Field/Label").text, "Racer42");

  // The field's centre: 540 plus its offset of 300.
  TapAt({960, 840});
  EXPECT_TRUE(f.IsFocused());
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Close"});
  systems.input->Push(InputEvent::Key("backspace", true));
  // Queued in the same frame as the backspace, so the order of the queue matters: "Racer42"
  // shrinks to the 6 characters "Racer4", then "Ac" fills it to 8 and the "e" is dropped.
  systems.input->Push(InputEvent::Typed("Ace"));
  Frames(1);
  EXPECT_EQ(f.text, "Racer4Ac") << "backspace, then typing up to the limit of 8";
  systems.input->Push(InputEvent::Key("backspace", false));
  // Return ends the edit: the field loses focus and onEndEdit passes on the final text once.
  systems.input->Push(InputEvent::Key("Return", true));
  Frames(1);
  EXPECT_FALSE(f.IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Racer4Ac"});
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Scene files store both enums as plain numbers, so 3 must keep reading as Filled and 4 as
// Radial360. Renumbering either enum would change what existing scenes show.
TEST_F(UiWorld, AFilledImageIsAuthoredInAScene) {
  Build(R"([{"name": "Bar", "components": [
      {"type": "Image", "imageType": 3, "fillMethod": 4, "fillAmount": 0.25}]}])");
  const Image& bar = Get<Image>("Bar");
  EXPECT_EQ(bar.imageType, ImageType::Filled);
  EXPECT_EQ(bar.fillMethod, FillMethod::Radial360);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.25f);
}

}  // namespace
}  // namespace engine::test
