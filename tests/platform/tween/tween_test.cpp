// Single tweens: timing against routines, loops, delays, game against real time, death with the
// target or a callback's owner, kill by target, pause, from-values, rotations, typing, shakes and
// the UI property tweens.

#include <gtest/gtest.h>

#include <functional>

#include "platform/assets/scene_builder.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"
#include "platform/tween/ui_setup.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// Drives single tweens through a World frame by frame and compares the target's properties with
// values worked out by hand. A test starts a tween through Tweens, calls Frames to pass time, and
// reads the target or counters raised by callbacks; the tween system's Count shows whether
// finished tweens were let go. Most checks use linear easing, so progress is simply elapsed time
// over duration. The shake test is apart: it builds its own seeded worlds and uses shorter steps.
constexpr float kStep = 0.25f;  // exact in binary, so times add up exactly

class Tweening : public ::testing::Test {
 public:
  Tweening() { tweens = AddUiSystems(world).tweens; }
  void Frames(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  float X() const { return box.transform().LocalPosition().x; }

  World world;
  Tweens* tweens;
  GameObject& box = world.CreateObject("Box");
};

// Gives the timing test a coroutine to compare with: it records the frame in which a one-second
// wait resumes. The value stays -1 until then.
class Waiter : public Component {
 public:
  long long resumed_frame = -1;
  void Start() override { StartCoroutine(Wait()); }
  Routine Wait() {
    co_await WaitSeconds(1.f);
    resumed_frame = Time::frameCount();
  }
};

TEST_F(Tweening, ATweenEndsInTheFrameAWaitOfTheSameLengthEnds) {
  auto* waiter = world.CreateObject("Waiter").AddComponent<Waiter>();
  Frames(1);  // the waiter starts its routine in this frame, with its clock at 0.25
  long long completed_frame = -1;
  // Created between frames, when the waiter has already begun its wait at 0.25 s. Four more steps
  // bring the tween to 1 s and the clock to 1.25 s, which is also when the wait ends.
  Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear).OnComplete([&] {
    completed_frame = Time::frameCount();
  });
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 5.f);
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 10.f);
  EXPECT_EQ(completed_frame, waiter->resumed_frame);
  EXPECT_EQ(tweens->Count(), 0) << "killed once complete";
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  // Expected x after each half second. The last entry lies past the end, to show that the final
  // value holds.
  std::vector<float> x_each_half_second;
  int step_completes;
};

TEST_F(Tweening, LoopsRestartGoBackAndForthOrAddUp) {
  // With a 1 s move of 10, restart reads 0 at 1 s because the next loop has begun, but 10 at 2 s
  // because none follows. Incremental adds 10 per loop, so three loops end at 30.
  const LoopCase cases[] = {
      {"restart", 2, LoopType::Restart, {5, 0, 5, 10, 10}, 2},
      {"back and forth", 2, LoopType::Yoyo, {5, 10, 5, 0, 0}, 2},
      {"incremental", 3, LoopType::Incremental, {5, 10, 15, 20, 25, 30, 30}, 3},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The moves start from wherever the box stands, so without this reset the second case would
    // begin at the 10 left by the first.
    box.transform().SetLocalPosition(glm::vec3(0.f));
    int steps = 0;
    Tweens::LocalMoveX(box, 10, 1)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; });
    std::vector<float> seen;
    for (std::size_t i = 0; i < c.x_each_half_second.size(); ++i) {
      Frames(2);
      seen.push_back(X());
    }
    // At an exact loop boundary a restart shows the next loop's start.
    EXPECT_EQ(seen, c.x_each_half_second);
    EXPECT_EQ(steps, c.step_completes);
    EXPECT_EQ(tweens->Count(), 0);
  }
}

TEST_F(Tweening, EndlessLoopsNeverComplete) {
  bool completed = false;
  // Relative and incremental together keep the turn going in one direction. After 0.75 s of a 3 s
  // turn the angle is 360 * 0.25 = 90.
  Tween t = Tweens::LocalRotate(box, {360, 0, 0}, 3, RotateMode::Beyond360)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental)
                .OnComplete([&] { completed = true; });
  Frames(3);  // a quarter of a turn
  const glm::vec3 e = box.transform().LocalEulerAngles();
  EXPECT_NEAR(e.x, 90.f, 1e-2f);
  // Another 100 s, more than 33 further loops, and still no completion.
  Frames(400);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FALSE(completed);
  t.Kill(true);
  EXPECT_FALSE(completed) << "an endless tween has no end to complete";
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
  int starts = 0;
  Tween t = Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
    ++starts;
  });
  Frames(1);
  box.transform().SetLocalPosition({4, 0, 0});  // moved while the tween waits
  EXPECT_EQ(starts, 0);
  Frames(1);
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(X(), 4.f);
  // Half of the 1 s move has now run from 4 towards 10: 4 + 6 * 0.5 = 7. Elapsed leaves out the
  // delay, so it reads 0.5 although 1 s has passed.
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 7.f) << "half way from where it was when the delay ended";
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
  Frames(2);
  EXPECT_EQ(starts, 1);
}

TEST_F(Tweening, RealTimeTweensRunWhileTheGameIsPaused) {
  GameObject& other = world.CreateObject("Other");
  Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear);
  Tweens::LocalMoveX(other, 10, 1).SetEase(Ease::Linear).SetRealTime();
  Frames(1);
  world.clock().SetTimeScale(0);
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 2.5f) << "game time stands still";
  EXPECT_FLOAT_EQ(other.transform().LocalPosition().x, 7.5f);
  world.clock().SetTimeScale(2);
  // At scale 2 a 0.25 s step counts as 0.5 s of game time, taking the box from 2.5 to 7.5.
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 7.5f) << "game time runs at the scale";
}

TEST_F(Tweening, ATweenOfADestroyedTargetIsGoneAndItsCallbacksNeverRun) {
  int updates = 0, completes = 0;
  Tween t =
      Tweens::Scale(box, 2.f, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  Frames(1);
  const int seen = updates;
  Object::Destroy(box);
  // Two seconds, well past the tween's length, so a completion that was merely late would show up
  // here.
  Frames(8);
  EXPECT_EQ(updates, seen);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens->Count(), 0);
  t.Kill(true);  // a handle to a dead tween is harmless
  EXPECT_EQ(completes, 0);
}

TEST_F(Tweening, ACallbackDiesWithItsOwnerWhileTheTweenGoesOn) {
  GameObject& owner = world.CreateObject("Owner");
  int owned = 0, free = 0;
  // Only the completion callback is tied to the owner. The update callback is not, and it runs in
  // all four frames, the finishing one included.
  Tweens::LocalMoveX(box, 10, 1).OnComplete(&owner, [&] { ++owned; }).OnUpdate([&] { ++free; });
  Object::Destroy(owner);
  Frames(4);
  EXPECT_FLOAT_EQ(X(), 10.f);
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(free, 4);
}

TEST_F(Tweening, KillByTargetStopsOrCompletesOnlyThatTargetsTweens) {
  GameObject& other = world.CreateObject("Other");
  int completes = 0;
  Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  Tweens::Scale(box, 3.f, 1).SetEase(Ease::Linear);
  Tween kept = Tweens::LocalMoveX(other, 10, 1);
  Frames(2);
  EXPECT_TRUE(Tweens::IsTweening(box));
  // The count covers the move and the scale, both aimed at the box; the move on the other object
  // is left running.
  EXPECT_EQ(Tweens::Kill(box), 2);
  EXPECT_FLOAT_EQ(X(), 5.f) << "stopped where it stood";
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(Tweens::IsTweening(box));
  EXPECT_TRUE(kept.IsActive());

  Tweens::LocalMoveX(box, 20, 1).OnComplete([&] { ++completes; });
  // No frame has passed since this tween was made, so the kill itself must write the end value and
  // run the completion callback.
  EXPECT_EQ(Tweens::Kill(box, true), 1);
  EXPECT_FLOAT_EQ(X(), 20.f) << "jumped to its end";
  EXPECT_EQ(completes, 1);
}

TEST_F(Tweening, PausedTweensHoldAndResume) {
  Tween t = Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear);
  Frames(1);
  t.Pause();
  Frames(3);
  EXPECT_FLOAT_EQ(X(), 2.5f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 5.f);
  // The start value 0 is kept, not read again: one step later x is 2.5, where a fresh start from 5
  // would give 6.25.
  t.Restart();
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 2.5f) << "restart goes back to the start values";
}

TEST_F(Tweening, FromShowsTheStartAtOnceAndComesBack) {
  box.transform().SetLocalPosition({0, 100, 0});
  // Relative to the current y of 100, the start becomes 100 + 800 = 900 and the end is the 100 it
  // had. Half way is therefore 500.
  Tweens::LocalMoveY(box, 800, 1).From(true).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 900.f) << "applied at once";
  Frames(2);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 500.f);
  Frames(2);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 100.f);
}

TEST_F(Tweening, RotationsTakeTheShortWayUnlessToldOtherwise) {
  box.transform().SetLocalEulerAngles({0, 350, 0});
  // From 350 to 10 is 20 degrees forward through 360, so half way is 0. Blending the plain numbers
  // would pass through 180.
  Tweens::LocalRotate(box, {0, 10, 0}, 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_NEAR(box.transform().LocalEulerAngles().y, 0.f, 1e-2f) << "through 0, not 180";
}

TEST_F(Tweening, TypingRevealsTheTextOverTheOldOne) {
  Text* t = box.AddComponent<Text>();
  t->text = "3";
  // Six characters in 1 s, so half a second reveals three, the space included, and the old "3" is
  // already covered.
  Tweens::TypeText(*t, "GO !!!", 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_EQ(t->text, "GO ");
  Frames(2);
  EXPECT_EQ(t->text, "GO !!!");

  t->text = "";
  // Tags do not count as characters: three visible ones are typed here, and the half-way 1.5 is
  // rounded down to one.
  Tweens::TypeText(*t, "<color=#FEC301>AB</color>C", 1).SetEase(Ease::Linear);
  Frames(1);  // 0.75 of a character: nothing yet
  EXPECT_EQ(t->PlainText(), "");
  Frames(1);
  EXPECT_EQ(t->text, "<color=#FEC301>A") << "a tag comes with the first character it wraps";
  Frames(2);
  EXPECT_EQ(t->text, "<color=#FEC301>AB</color>C");

  t->text = "";
  Tweens::TypeText(*t, EscapeRichText("<b>"), 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_EQ(t->text, "&lt;") << "an escaped character is typed whole";
  Frames(2);
  EXPECT_EQ(t->PlainText(), "<b>");

  // Half of the eight characters are settled after 0.5 s. The rest are filled with digits, even
  // where a space or letter will come, so the length is already the final one.
  Tweens::TypeText(*t, "12.34 km", 1, true, ScrambleMode::Numerals).SetEase(Ease::Linear);
  Frames(2);
  // Has to stop the test on failure, because substr(4) throws on a text shorter than four
  // characters.
  ASSERT_EQ(t->text.size(), 8u);
  EXPECT_EQ(t->text.substr(0, 4), "12.3");
  for (char c : t->text.substr(4)) EXPECT_TRUE(c >= '0' && c <= '9') << t->text;
}

TEST_F(Tweening, ShakesStayWithinTheirStrengthEndAtRestAndRepeatWithTheSeed) {
  // Each run has a world of its own with the same seed, so nothing carries over from the first to
  // the second. Seventy frames at 1/60 s outlast the 1 s shake and include the rest after it.
  auto run = [](std::vector<glm::vec3>& path) {
    World w(7);
    AddUiSystems(w);
    GameObject& cam = w.CreateObject("Camera");
    cam.transform().SetLocalPosition({1, 2, 3});
    Tweens::ShakePosition(cam, 1, {0.05f, 0.005f, 0.05f}, 10);
    for (int i = 0; i < 70; ++i) {
      w.Frame(1.f / 60.f);
      path.push_back(cam.transform().LocalPosition());
    }
  };
  std::vector<glm::vec3> a, b;
  run(a);
  run(b);
  EXPECT_EQ(a, b) << "the same seed gives the same shake";
  bool moved = false;
  for (const glm::vec3& p : a) {
    const glm::vec3 d = glm::abs(p - glm::vec3(1, 2, 3));
    EXPECT_LE(d.x, 0.05f + 1e-5f);
    EXPECT_LE(d.y, 0.005f + 1e-5f);
    EXPECT_LE(d.z, 0.05f + 1e-5f);
    // Without this a camera that never moved would pass all the limits above.
    moved = moved || d.x > 0.01f;
  }
  EXPECT_TRUE(moved);
  // Compared without tolerance, so the end must restore the position exactly and leave no
  // remainder of the shake.
  EXPECT_EQ(a.back(), glm::vec3(1, 2, 3)) << "back at rest";
}

// One row of the property test: start makes a 1 s tween, read fetches the value it drives, and
// half is what read must give after 0.5 s.
struct PropertyCase {
  const char* name;
  std::function<Tween(GameObject&)> start;
  std::function<float(GameObject&)> read;
  float half;
};

TEST_F(Tweening, UiPropertiesAndNumbersTweenThroughTheirSetters) {
  SceneBuilder builder(world, "test");
  builder.BuildList(
      Json::parse(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "W", "components": [{"type": "RectTransform"}, {"type": "Image", "fillAmount": 0},
                                 {"type": "CanvasGroup"}]}]}])"),
      nullptr);
  GameObject& w = *world.Find("Canvas/W");
  float number = 0;
  const PropertyCase cases[] = {
      {"image fade", [](GameObject& g) { return Tweens::Fade(*g.GetComponent<Image>(), 0.f, 1); },
       [](GameObject& g) { return g.GetComponent<Image>()->color.a; }, 0.5f},
      {"fill", [](GameObject& g) { return Tweens::Fill(*g.GetComponent<Image>(), 1.f, 1); },
       [](GameObject& g) { return g.GetComponent<Image>()->FillAmount(); }, 0.5f},
      {"canvas group fade",
       [](GameObject& g) { return Tweens::Fade(*g.GetComponent<CanvasGroup>(), 0.f, 1); },
       [](GameObject& g) { return g.GetComponent<CanvasGroup>()->alpha; }, 0.5f},
      {"anchored move",
       [](GameObject& g) {
         return Tweens::AnchorPosX(*g.GetComponent<RectTransform>(), -250.f, 1);
       },
       [](GameObject& g) { return g.GetComponent<RectTransform>()->AnchoredPosition().x; }, -125.f},
      {"uniform scale", [](GameObject& g) { return Tweens::Scale(g, 0.f, 1); },
       [](GameObject& g) { return g.transform().LocalScale().y; }, 0.5f},
      {"number through a setter",
       [&number, this](GameObject&) {
         // Drives a plain local through a getter and a setter, with the box passed as the object.
         // Going from 0 to 100 gives 50 half way.
         return Tweens::To(
             &box, [&] { return number; }, [&](float v) { number = v; }, 100.f, 1);
       },
       [&number](GameObject&) { return number; }, 50.f},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.start(w).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(c.read(w), c.half, 1e-4f);
    // Lets the tween finish before the next case starts, so two never run at once. Each case
    // drives a different property, so end values left behind do not disturb later ones.
    Frames(2);
  }
}

}  // namespace
}  // namespace engine
